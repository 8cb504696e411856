#pragma once

#include <QUrl>

#include <QCoro/QCoroTask>

// Opens addresses in an outside application (for a web address, the system's default browser),
// never in the program's own web view.
class UrlLauncher
{
public:
    virtual ~UrlLauncher() = default;

    // Whether some outside application can open url.
    virtual QCoro::Task<bool> canLaunch(QUrl url) = 0;
    // Hands url to that application; false when the system refused it.
    virtual QCoro::Task<bool> launch(QUrl url) = 0;

    // The launcher of the desktop the program runs on.
    static UrlLauncher &system();
};

// The desktop's launcher: QDesktopServices, for web and mail addresses.
class DesktopUrlLauncher : public UrlLauncher
{
public:
    QCoro::Task<bool> canLaunch(QUrl url) override;
    QCoro::Task<bool> launch(QUrl url) override;
};
