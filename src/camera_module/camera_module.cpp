// The kelmor-camera module: the rear camera through Qt Multimedia, loaded by the scan screen.
#include "platform/camera_feed.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include <type_traits>

namespace {

class MultimediaCameraFeed : public CameraFeed
{
public:
    explicit MultimediaCameraFeed(QWidget *parent)
        : m_preview(new QVideoWidget(parent))
        , m_frames(new QObject)
    {
        // The camera and its session go with the preview, which the screen owns.
        m_camera = new QCamera(QCameraDevice::BackFace, m_preview);
        auto *session = new QMediaCaptureSession(m_preview);
        session->setCamera(m_camera);
        session->setVideoOutput(m_preview);
        QObject::connect(m_preview->videoSink(), &QVideoSink::videoFrameChanged, m_frames.get(),
            [this](const QVideoFrame &frame) {
                if (m_handler && frame.isValid() && m_wanted && m_wanted())
                    m_handler(frame.toImage());
            });
    }

    QWidget *preview() const override { return m_preview; }

    void start() override
    {
        if (m_camera)
            m_camera->start();
    }

    void setFrameHandler(std::function<bool()> wanted, std::function<void(const QImage &)> handler) override
    {
        m_wanted = std::move(wanted);
        m_handler = std::move(handler);
    }

private:
    QPointer<QVideoWidget> m_preview;
    QPointer<QCamera> m_camera;
    // The frames' connection ends with this object, whichever of it and the preview goes first.
    std::unique_ptr<QObject> m_frames;
    std::function<bool()> m_wanted;
    std::function<void(const QImage &)> m_handler;
};

} // namespace

extern "C" __attribute__((visibility("default"))) bool kelmorCameraAvailable()
{
    return !QMediaDevices::videoInputs().isEmpty();
}

extern "C" __attribute__((visibility("default"))) CameraFeed *kelmorOpenCameraFeed(QWidget *parent)
{
    return new MultimediaCameraFeed(parent);
}

static_assert(std::is_same_v<decltype(&kelmorCameraAvailable), CameraAvailableEntry>);
static_assert(std::is_same_v<decltype(&kelmorOpenCameraFeed), CameraFeedEntry>);
