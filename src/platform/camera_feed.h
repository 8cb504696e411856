#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

// The rear camera: a preview widget and the pictures it shows. It comes from the kelmor-camera
// module: Qt Multimedia and the sound and codec libraries it links are loaded when the scan screen
// first opens, never at start.
class CameraFeed
{
public:
    virtual ~CameraFeed() = default;

    // The preview, a child of the parent given at creation, which owns it.
    virtual QWidget *preview() const = 0;
    virtual void start() = 0;
    // For each frame the preview shows, asks wanted and, when it says so, hands the frame over as
    // a picture (made only then: converting every frame would cost more than reading a few).
    virtual void setFrameHandler(std::function<bool()> wanted, std::function<void(const QImage &)> handler)
        = 0;
};

// Whether a camera is present; false when the module cannot be loaded (reported on the console).
bool cameraAvailable();
// The rear camera's feed with its preview in parent; none without a camera or the module.
std::unique_ptr<CameraFeed> openCameraFeed(QWidget *parent);

// The module's entry points, exported unmangled under these names.
using CameraAvailableEntry = bool (*)();
using CameraFeedEntry = CameraFeed *(*)(QWidget *parent);
inline constexpr char kCameraAvailableSymbol[] = "kelmorCameraAvailable";
inline constexpr char kCameraFeedSymbol[] = "kelmorOpenCameraFeed";
