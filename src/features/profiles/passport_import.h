#pragma once

#include "passport_ocr_service.h"
#include "profile.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class ActiveProfileId;
class ProfilesController;
class QWidget;
class Router;

// "Create profile": a passport picture becomes a profile, stored and made active. On the desktop
// the user picks an image file and the passport reader reads it; on iOS, macOS and Android the scan
// screen reads the passport.
class PassportImport : public QObject
{
    Q_OBJECT
public:
    PassportImport(ProfilesController &profiles, ActiveProfileId &activeProfileId, QObject *parent = nullptr);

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

Q_SIGNALS:
    void runningChanged(int running);
    void toastRequested(const QString &text);
    void messageQueued(const QString &text);

private:
    QCoro::Task<std::optional<PassportProfile>> captureWithScanScreen(Router &router);
    void setRunning(int running);

    ProfilesController &m_profiles;
    ActiveProfileId &m_activeProfileId;
    PassportOcrService m_ocrService;
    ImagePicker m_imagePicker;
    int m_running = 0;
};
