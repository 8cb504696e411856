#pragma once

#include "ui/screen.h"

#include <QCoro/QCoroTask>

#include <QImage>
#include <QPointF>
#include <QTimer>

class QLabel;
class QToolButton;
class PassportCropFrame;

// Lets the user place a passport photo in a fixed frame, MRZ at the bottom, and returns the part of
// the photo the frame shows as PNG bytes (a QByteArray), or nothing when the user goes back.
class PassportCropScreen : public Screen
{
    Q_OBJECT
public:
    // The frame's width to height ratio.
    static constexpr qreal kFrameRatio = 1.42;
    static constexpr qreal kMinZoom = 0.1;
    static constexpr qreal kMaxZoom = 10;
    // Image pixels per logical pixel of the captured frame, at most.
    static constexpr qreal kCaptureRatio = 4;

    explicit PassportCropScreen(QString imagePath, QWidget *parent = nullptr);
    ~PassportCropScreen() override;

    QString title() const override;
    void decorateTitleBar(TitleBar &bar) override;

    QString imagePath() const { return m_imagePath; }
    bool busy() const { return m_busy; }
    qreal rotation() const { return m_rotation; }
    qreal baseRotation() const { return m_baseRotation; }
    qreal zoom() const { return m_zoom; }
    QPointF pan() const { return m_pan; }

    // The capture area: the frame with its background and the photo inside it.
    QWidget *captureArea() const;

    // A two-finger gesture: its start, then updates with the zoom factor since the previous update,
    // the rotation (radians) since the gesture's start and the point between the fingers.
    void onScaleStart();
    void onScaleUpdate(qreal scaleDelta, qreal rotationSinceStart, QPointF focalPoint);
    // Zooms by factor about a point of the frame, within the zoom limits.
    void zoomBy(qreal factor, QPointF focalPoint);
    void panBy(QPointF delta);

    // Renders the capture area and closes the screen with its PNG bytes. Bound to "Scan".
    QCoro::Task<> onConfirm();

    // The ratio "Scan" captures at: the photo's own pixels one for one, within 1 and
    // `kCaptureRatio`.
    qreal captureRatio() const;
    // What "Scan" captures: the part of the frame the photo covers, at `captureRatio()`.
    QImage capture() const;
    // The capture area drawn at `ratio` image pixels per logical pixel, corners not clipped.
    QImage renderCaptureArea(qreal ratio) const;
    // The PNG bytes "Scan" gives for a capture: lossless, and quick to write and to read rather
    // than small (the image data is stored uncompressed). Empty when it cannot be encoded.
    static QByteArray encodeCapture(const QImage &capture);

Q_SIGNALS:
    void busyChanged(bool busy);

private:
    friend class PassportCropFrame;

    void setBusy(bool busy);
    void updateScanAction();
    void showToast(const QString &text);
    void layoutFrame();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QString m_imagePath;
    QImage m_photo;
    bool m_busy = false;
    // The viewer's transform: frame point = pan + zoom * (child point).
    qreal m_zoom = 1;
    QPointF m_pan;
    qreal m_rotation = 0; // radians, about the photo's centre, beneath the viewer's transform
    qreal m_baseRotation = 0;

    QWidget *m_body = nullptr;
    QLabel *m_hint = nullptr;
    QLabel *m_note = nullptr;
    PassportCropFrame *m_frame = nullptr;
    QToolButton *m_scanButton = nullptr;
    QTimer m_spinnerTimer;
    int m_spinnerStep = 0;
};
