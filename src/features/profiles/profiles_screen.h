#pragma once

#include "ui/screen.h"

class QPushButton;
class QVBoxLayout;
class Router;
class AppContext;

// The stored profiles: tap one to make it active, delete one at once, or go to the browser.
class ProfilesScreen : public Screen
{
    Q_OBJECT
public:
    explicit ProfilesScreen(AppContext &context, Router &router, QWidget *parent = nullptr);

    QString title() const override { return tr("Kelmor \u2022 Profiles"); }

    QPushButton *openBrowserButton() const { return m_openBrowser; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void placeOpenBrowserButton();

    AppContext &m_context;
    Router &m_router;
    QVBoxLayout *m_list;
    QPushButton *m_openBrowser;
};
