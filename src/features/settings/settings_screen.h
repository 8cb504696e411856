#pragma once

#include "kelmor_version.h"
#include "ui/screen.h"

#include <QCoro/QCoroTask>

class ListTile;
class QDialog;
class QLabel;
class QVBoxLayout;
class Router;
class AppContext;
class UrlLauncher;

// The outside addresses of the settings screen, kept together so they change in one place.
namespace KelmorLinks {
inline const QString telegramHandle = QStringLiteral("@kelmor_travel");
inline const QString telegramGroup = QStringLiteral("https://t.me/kelmor_travel");
inline const QString website = QStringLiteral("https://kelmor.app");
inline const QString privacyPolicy = website + QStringLiteral("/privacy");
} // namespace KelmorLinks

// "/settings": the stored profiles, the community links and the version.
class SettingsScreen : public Screen
{
    Q_OBJECT
public:
    // launcher: opens the links outside the program; the desktop's own when null.
    SettingsScreen(
        AppContext &context, Router &router, UrlLauncher *launcher = nullptr, QWidget *parent = nullptr);

    QString title() const override { return tr("Settings"); }
    bool centredTitle() const override { return true; }

    QLabel *buildSectionHeader(const QString &title);
    // Opens address in an outside application when the platform can; otherwise does nothing.
    QCoro::Task<> launchUrl(QString address);
    // The QR code of the WeChat group in a dialog that closes on "Close" or a click outside it.
    // Returns at once; the dialog deletes itself when closed.
    QDialog *showWeChatQR();

private:
    void rebuildProfiles();
    // "Language": the interface language, applied as soon as it is picked.
    ListTile *buildLanguageItem(const QColor &iconColour);
    // The ways to add a traveller, in a menu under `under`.
    void showAddMenu(QWidget *under);
    ListTile *linkItem(const QString &title, const QString &subtitle, QIcon leading, QIcon trailing);

    AppContext &m_context;
    Router &m_router;
    UrlLauncher *m_launcher;
    QVBoxLayout *m_profiles;
};
