#pragma once

#include <QMainWindow>

class Router;
class SharedState;

// The root of the program: the main window titled "Kelmor", with the router and the route table.
class KelmorApp : public QMainWindow
{
    Q_OBJECT
public:
    explicit KelmorApp(SharedState &state, QWidget *parent = nullptr);

    Router &router() const { return *m_router; }

    // The indigo-seeded palette the whole program uses.
    static void applyTheme();

private:
    SharedState &m_state;
    Router *m_router;
};
