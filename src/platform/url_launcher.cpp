#include "url_launcher.h"

#include <QDesktopServices>

UrlLauncher &UrlLauncher::system()
{
    static DesktopUrlLauncher launcher;
    return launcher;
}

QCoro::Task<bool> DesktopUrlLauncher::canLaunch(QUrl url)
{
    // QDesktopServices cannot tell beforehand whether a handler exists; these schemes always have
    // one on a desktop, and anything else (file:, javascript:, custom schemes) is not opened.
    static const QStringList schemes {
        QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")};
    co_return url.isValid() && !url.isRelative() && schemes.contains(url.scheme().toLower());
}

QCoro::Task<bool> DesktopUrlLauncher::launch(QUrl url)
{
    co_return QDesktopServices::openUrl(url);
}
