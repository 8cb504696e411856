/*
 * Reaches the camera through two entry points looked up by name in a separate module, so a failed
 * lookup means no camera rather than an error.
 */
#include "camera_feed.h"

#include "debug_console.h"
#include "program_module.h"

namespace {

constexpr auto kCameraModule = "kelmor-camera.so";

template<typename Entry> Entry cameraEntry(const char *symbol)
{
    QString why;
    const auto entry
        = reinterpret_cast<Entry>(programModuleEntry(QLatin1String(kCameraModule), symbol, &why));
    if (!entry) {
        // Each Entry type has its own flag, as this is a template, so the message appears at most
        // once per entry point.
        static bool told = false;
        if (!told)
            DebugConsole::print(QStringLiteral("Kelmor: no camera: ") + why);
        told = true;
    }
    return entry;
}

} // namespace

bool cameraAvailable()
{
    const auto available = cameraEntry<CameraAvailableEntry>(kCameraAvailableSymbol);
    return available && available();
}

std::unique_ptr<CameraFeed> openCameraFeed(QWidget *parent)
{
    if (!cameraAvailable())
        return nullptr;
    const auto open = cameraEntry<CameraFeedEntry>(kCameraFeedSymbol);
    return std::unique_ptr<CameraFeed>(open ? open(parent) : nullptr);
}
