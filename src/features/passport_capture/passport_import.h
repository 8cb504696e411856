#pragma once

#include "features/profiles/profile.h"
#include "passport_ocr_service.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class ActiveProfileId;
class PreferencesStore;
class ProfilesController;
class QWidget;
class Router;

// The ways "Create profile" offers to make a profile.
enum class ProfileSource {
    PassportPhoto, // the passport reader reads a picture (the scan screen on iOS, macOS, Android)
    ByHand, // the profile editor, empty
    MrzLines, // the lines of the machine-readable zone, typed or pasted, fill the editor
};

// "Create profile": a new profile, stored and made active. From a passport picture: on the desktop
// the user picks an image file (or drops one on the window) and the passport reader reads it; on
// iOS, macOS and Android the scan screen reads the passport. Or typed into the profile editor,
// empty or filled from the lines of the machine-readable zone.
class PassportImport : public QObject
{
    Q_OBJECT
public:
    // preferences: where the image picker keeps the folder it was last used in.
    PassportImport(ProfilesController &profiles, ActiveProfileId &activeProfileId,
        PreferencesStore *preferences = nullptr, QObject *parent = nullptr);

    // Asks for a passport image over parent; none when cancelled. A file dialog unless replaced.
    using ImagePicker = std::function<QCoro::Task<std::optional<QString>>(QWidget *parent)>;
    void setImagePicker(ImagePicker picker) { m_imagePicker = std::move(picker); }

    // How many reads are going on; the "Create profile" button shows that it is busy.
    int running() const { return m_running; }

    // The whole import, over window (and through router for the scan screen). Completes with the
    // stored and active profile, or none when the user cancelled or reading failed (then said so).
    QCoro::Task<std::optional<PassportProfile>> onAddProfilePressed(QWidget *window, Router &router);
    // Stores a read profile and makes it active; completes with the stored copy.
    QCoro::Task<PassportProfile> onProfileCreated(PassportProfile profile);

    // "Create profile" with the way the user chose; completes as onAddProfilePressed does.
    QCoro::Task<std::optional<PassportProfile>> createProfile(
        ProfileSource source, QWidget *window, Router &router);
    // Reads the passport image at path (one picked or dropped) into a stored, active profile; none
    // when reading failed, which it says. Given the window and router, a failure also asks over
    // the window how to go on (another photo, the zone's lines, by hand) and completes with the
    // profile that way made, if any.
    QCoro::Task<std::optional<PassportProfile>> importImageFile(
        QString path, QWidget *window = nullptr, Router *router = nullptr);
    // The profile editor over router, starting from start (no id); its saved profile is made
    // active. None when the user left it without saving.
    QCoro::Task<std::optional<PassportProfile>> enterByHand(Router &router, PassportProfile start = {});

Q_SIGNALS:
    void runningChanged(int running);
    void toastRequested(const QString &text);
    void messageQueued(const QString &text);

private:
    QCoro::Task<std::optional<PassportProfile>> captureWithScanScreen(Router &router);
    // The editor over router on a profile just read from the photo at photoPath, beside the photo.
    QCoro::Task<std::optional<PassportProfile>> reviewReading(
        PassportProfile stored, QString photoPath, QStringList zoneLines, Router &router);
    void setRunning(int running);

    ProfilesController &m_profiles;
    ActiveProfileId &m_activeProfileId;
    PassportOcrService m_ocrService;
    ImagePicker m_imagePicker;
    int m_running = 0;
};
