#pragma once

#include "app/screen.h"

class QPushButton;
class QVBoxLayout;
class Router;
class SharedState;

// The stored profiles: tap one to make it active, delete one at once, or go to the browser.
class ProfilesScreen : public Screen
{
    Q_OBJECT
public:
    explicit ProfilesScreen(SharedState &state, Router &router, QWidget *parent = nullptr);

    QString title() const override { return QStringLiteral("Kelmor \u2022 Profiles"); }

    QPushButton *openBrowserButton() const { return m_openBrowser; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void placeOpenBrowserButton();

    SharedState &m_state;
    Router &m_router;
    QVBoxLayout *m_list;
    QPushButton *m_openBrowser;
};
