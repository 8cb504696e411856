/*
 * Makes a passport profile from a photo, from typed zone lines or by hand, and makes it the active
 * one. Photo readings are stored through onProfileCreated; on the desktop the editor then opens on
 * the stored profile, given a window and router. Lines and hand entry go the other way round: the
 * editor opens first, and its result becomes active. A failed image read can lead back into
 * onAddProfilePressed or createProfile, so one outer task may span several attempts.
 */
#include "passport_import.h"

#include "app/router.h"
#include "features/profiles/profile_editor_screen.h"
#include "features/profiles/profiles_controller.h"
#include "mrz_paste_dialog.h"
#include "mrz_scan_screen.h"
#include "photo_refused_dialog.h"
#include "platform/target_platform.h"
#include "ui/image_file_picker.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

PassportImport::PassportImport(ProfilesController &profiles, ActiveProfileId &activeProfileId,
    PreferencesStore *preferences, QObject *parent)
    : QObject(parent)
    , m_profiles(profiles)
    , m_activeProfileId(activeProfileId)
    , m_imagePicker([preferences](QWidget *parent) {
        // Only the pointer is captured, so a given preferences store has to live as long as this
        // picker is in use.
        return pickImageFile(parent, QStringLiteral("passportImageDialog"), QString(),
            tr("images (*.jpg *.jpeg *.png *.heic)"), preferences);
    })
{
}

void PassportImport::setRunning(int running)
{
    // A count rather than a flag, because a second image can arrive while the first is being read:
    // 0, 1, 2, then 1 when one ends, and 0 only after both.
    m_running = running;
    Q_EMIT runningChanged(running);
}

QCoro::Task<std::optional<PassportProfile>> PassportImport::onAddProfilePressed(
    QWidget *window, Router &router)
{
    const TargetPlatform platform = currentTargetPlatform();
    if (isApplePlatform(platform) || platform == TargetPlatform::Android) {
        const std::optional<PassportProfile> scanned = co_await captureWithScanScreen(router);
        if (!scanned)
            co_return std::nullopt;
        // The scan screen's profile is not stored yet; this step stores and activates it, with no
        // review afterwards.
        co_return co_await onProfileCreated(*scanned);
    }
    // The copy lives in the coroutine's frame, so calling setImagePicker while the picker is open
    // cannot destroy the function being run.
    const ImagePicker picker = m_imagePicker;
    const std::optional<QString> path = co_await picker(window);
    if (!path)
        co_return std::nullopt;
    co_return co_await importImageFile(*path, window, &router);
}

QCoro::Task<std::optional<PassportProfile>> PassportImport::importImageFile(
    QString path, QWidget *window, Router *router)
{
    Q_EMIT toastRequested(tr("Reading passport image..."));
    setRunning(m_running + 1);
    std::optional<PassportProfile> created;
    QStringList zoneLines;
    QString failure;
    QString refusal;
    // C++ forbids co_await inside a catch handler, so the handlers only copy the texts out and the
    // dialog follows below. PassportNotRead comes first because the std::exception handler would
    // otherwise take it and lose the refusal. A failure to store the profile also lands here, with
    // refusal left empty.
    try {
        const PassportReading read = co_await m_ocrService.readPassport(path);
        zoneLines = read.zoneLines;
        created = co_await onProfileCreated(read.profile);
    } catch (const PassportNotRead &e) {
        failure = QString::fromUtf8(e.what());
        refusal = e.refusal();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // Reached after success and failure alike, and before the editor or dialog opens, so waiting
    // for the user does not count as reading.
    setRunning(m_running - 1);
    if (created && window && router)
        co_return co_await reviewReading(*created, path, zoneLines, *router);
    if (created)
        co_return created;
    Q_EMIT toastRequested(tr("Profile creation failed"));
    Q_EMIT messageQueued(tr("Could not parse passport image: %1").arg(failure));

    if (!window || !router)
        co_return std::nullopt;
    // The toasts go by; the way on stays until the traveller takes it or closes it.
    QPointer<QWidget> over(window);
    const PhotoRefusedDialog::WayOn way = co_await askWayOnAfterRefusal(refusal, window);
    // The window may be destroyed while the question is open; the QPointer is then null and the
    // chosen way is dropped.
    if (!over)
        co_return std::nullopt;
    switch (way) {
    case PhotoRefusedDialog::AnotherPhoto:
        co_return co_await onAddProfilePressed(over, *router);
    case PhotoRefusedDialog::PasteLines:
        co_return co_await createProfile(ProfileSource::MrzLines, over, *router);
    case PhotoRefusedDialog::ByHand:
        co_return co_await enterByHand(*router);
    case PhotoRefusedDialog::Closed:
        break;
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<PassportProfile>> PassportImport::createProfile(
    ProfileSource source, QWidget *window, Router &router)
{
    switch (source) {
    case ProfileSource::PassportPhoto:
        co_return co_await onAddProfilePressed(window, router);
    case ProfileSource::ByHand:
        co_return co_await enterByHand(router);
    case ProfileSource::MrzLines:
        break;
    }
    // The lines only prefill the editor; closing it without saving makes no profile.
    const std::optional<PassportProfile> lines = co_await askForMrzLines(window);
    if (!lines)
        co_return std::nullopt;
    co_return co_await enterByHand(router, *lines);
}

QCoro::Task<std::optional<PassportProfile>> PassportImport::enterByHand(Router &router, PassportProfile start)
{
    start.id.clear();
    auto *editor = new ProfileEditorScreen(m_profiles, std::move(start));
    const QVariant result = co_await router.open(editor);
    // The type is checked because value() on an unrelated type gives a default-constructed
    // profile, which would then be made active.
    if (!result.isValid() || result.metaType() != QMetaType::fromType<PassportProfile>())
        co_return std::nullopt;
    const PassportProfile stored = result.value<PassportProfile>();
    m_activeProfileId.set(stored.id);
    co_return stored;
}

QCoro::Task<std::optional<PassportProfile>> PassportImport::reviewReading(
    PassportProfile stored, QString photoPath, QStringList zoneLines, Router &router)
{
    // The profile is stored and active already: Cancel keeps it as read, Save its corrections.
    auto *editor = new ProfileEditorScreen(m_profiles, stored);
    // The picture is loaded again from disk, and is a null QImage when Qt cannot decode it.
    editor->showSource(tr("Check the details read from the photo"), QImage(photoPath), zoneLines);
    const QVariant result = co_await router.open(editor);
    if (result.isValid() && result.metaType() == QMetaType::fromType<PassportProfile>())
        co_return result.value<PassportProfile>();
    co_return stored;
}

QCoro::Task<PassportProfile> PassportImport::onProfileCreated(PassportProfile profile)
{
    // Activation waits for add and uses the id of the stored copy; if add throws, the active
    // profile stays as it was.
    const PassportProfile stored = co_await m_profiles.add(std::move(profile));
    m_activeProfileId.set(stored.id);
    co_return stored;
}

// The capture path of iOS, macOS and Android: the scan screen returns a profile, or nothing when
// the user went back.
QCoro::Task<std::optional<PassportProfile>> PassportImport::captureWithScanScreen(Router &router)
{
    auto *scanScreen = new MrzScanScreen(router);
    const QVariant result = co_await router.open(scanScreen);
    if (!result.isValid() || result.metaType() != QMetaType::fromType<PassportProfile>())
        co_return std::nullopt;
    co_return result.value<PassportProfile>();
}
