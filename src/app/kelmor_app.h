#pragma once

#include <QMainWindow>

class Router;
class AppContext;

// The root of the program: the main window titled "Kelmor", with the router and the route table.
class KelmorApp : public QMainWindow
{
    Q_OBJECT
public:
    explicit KelmorApp(AppContext &context, QWidget *parent = nullptr);

    Router &router() const { return *m_router; }

    // The indigo-seeded palette the whole program uses.
    static void applyTheme();

private:
    AppContext &m_context;
    Router *m_router;
};
