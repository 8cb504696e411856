/*
 * Shows a photo in a frame of fixed proportions, lets the user pan, zoom and rotate it, and
 * returns what the frame shows as PNG bytes. PassportCropFrame turns pinch, trackpad, mouse and
 * wheel input into calls on the screen, which holds pan, zoom and rotation; the frame reads them
 * back when painting. One paintContent draws both the widget and the captured image, so they agree
 * but for the rounded corners. onConfirm renders, encodes in a worker thread and closes with the
 * result, while the busy state blocks a second scan.
 */
#include "passport_crop_screen.h"

#include "capture_icons.h"
#include "platform/toaster.h"
#include "platform/worker_thread.h"

#include <QBuffer>
#include <QGestureEvent>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPinchGesture>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

const QColor kFrameGrey(0x2b, 0x2b, 0x2b);
constexpr qreal kCornerRadius = 10;
constexpr int kSideMargin = 16;

// PNG encoding of a capture takes a few hundred milliseconds at full size: off the UI thread.
QCoro::Task<QByteArray> encodePng(QImage image)
{
    QByteArray bytes;
    // The lambda refers to variables of the coroutine frame, so the frame has to live until the
    // worker is done; the co_await below sees to that. A failed write leaves the bytes empty,
    // which onConfirm reads as an encoding failure.
    std::function<void()> encode = [&image, &bytes] {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(image)) {
            bytes.clear();
        }
    };
    co_await runInWorkerThread(std::move(encode));
    co_return bytes;
}

} // namespace

// The frame: dark grey, rounded, with the pan-and-zoom viewer of the rotated photo inside.
class PassportCropFrame : public QWidget
{
public:
    explicit PassportCropFrame(PassportCropScreen &screen)
        : QWidget(&screen)
        , m_screen(screen)
    {
        setObjectName(QStringLiteral("captureArea"));
        setAttribute(Qt::WA_AcceptTouchEvents);
        // Qt does not clear the background under this attribute, so paintEvent has to cover every
        // pixel, corners included.
        setAttribute(Qt::WA_OpaquePaintEvent);
        grabGesture(Qt::PinchGesture);
        setCursor(Qt::OpenHandCursor);
    }

    // Draws the frame's content into a painter whose coordinates are the frame's logical pixels.
    void paintContent(QPainter &p, bool clipCorners) const
    {
        const QRectF area(QPointF(0, 0), QSizeF(size()));
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The widget clips to rounded corners; a capture passes false and gets the full rectangle.
        if (clipCorners) {
            QPainterPath rounded;
            rounded.addRoundedRect(area, kCornerRadius, kCornerRadius);
            p.setClipPath(rounded);
        }
        p.fillRect(area, kFrameGrey);
        const QImage &photo = m_screen.m_photo;
        if (photo.isNull())
            return;
        // The viewer's transform above, the photo's placement and rotation beneath it.
        p.translate(m_screen.m_pan);
        p.scale(m_screen.m_zoom, m_screen.m_zoom);
        // Painter transforms act on the photo in reverse order: it is centred on the origin,
        // scaled to fit, rotated about its own centre, moved to the middle of the frame, then
        // zoomed and panned.
        p.translate(area.center());
        p.rotate(qRadiansToDegrees(m_screen.m_rotation));
        // The cap of 1.0 keeps small photos from being enlarged. In a 400 by 280 frame a 4000 by
        // 3000 photo gets min(1, 0.1, 0.093), about 0.093, while a 200 by 100 photo stays at 1.
        // Rotation does not enter into it.
        const qreal fit = std::min({1.0, area.width() / photo.width(), area.height() / photo.height()});
        p.scale(fit, fit);
        p.drawImage(QPointF(-photo.width() / 2.0, -photo.height() / 2.0), photo);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black); // the screen behind the rounded corners
        paintContent(p, true);
    }

    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::Gesture) {
            auto *gestures = static_cast<QGestureEvent *>(e);
            if (auto *pinch = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture))) {
                const QPointF centre = mapFromGlobal(pinch->centerPoint());
                if (pinch->state() == Qt::GestureStarted) {
                    m_screen.onScaleStart();
                    m_lastCentre = centre;
                } else if (pinch->state() == Qt::GestureUpdated) {
                    // The movement of the fingers' centre is applied first, so that the zoom then
                    // works around the point where the fingers are now.
                    m_screen.panBy(centre - m_lastCentre);
                    m_lastCentre = centre;
                    // scaleFactor is the change since the last update, but totalRotationAngle
                    // counts from the start of the pinch; onScaleUpdate expects exactly this mix.
                    m_screen.onScaleUpdate(
                        pinch->scaleFactor(), qDegreesToRadians(pinch->totalRotationAngle()), centre);
                }
                gestures->accept(pinch);
            }
            return true;
        }
        if (e->type() == QEvent::NativeGesture) {
            // Trackpad gestures (macOS): zoom and rotation arrive as deltas between begin and end.
            auto *native = static_cast<QNativeGestureEvent *>(e);
            switch (native->gestureType()) {
            case Qt::BeginNativeGesture:
                m_nativeAngle = 0;
                m_screen.onScaleStart();
                break;
            case Qt::ZoomNativeGesture:
                // The value is a change around zero, so 0.02 means a factor of 1.02.
                m_screen.onScaleUpdate(
                    1 + native->value(), qDegreesToRadians(m_nativeAngle), native->position());
                break;
            case Qt::RotateNativeGesture:
                // Rotation deltas are summed because onScaleUpdate wants the angle since the
                // start. The sign is reversed; painter angles grow clockwise.
                m_nativeAngle -= native->value();
                m_screen.onScaleUpdate(1, qDegreesToRadians(m_nativeAngle), native->position());
                break;
            default:
                break;
            }
            return true;
        }
        return QWidget::event(e);
    }

    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        m_dragFrom = e->position();
        m_dragging = true;
        setCursor(Qt::ClosedHandCursor);
        // A drag is a one-finger scale gesture without rotation.
        m_screen.onScaleStart();
    }

    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!m_dragging)
            return;
        // Each move pans by the step since the last event, so the reference point has to advance
        // with it.
        m_screen.panBy(e->position() - m_dragFrom);
        m_dragFrom = e->position();
        m_screen.onScaleUpdate(1, 0, e->position());
    }

    void mouseReleaseEvent(QMouseEvent *) override
    {
        m_dragging = false;
        setCursor(Qt::OpenHandCursor);
    }

    void wheelEvent(QWheelEvent *e) override
    {
        // A usual wheel notch is 120 units. Two notches zoom by 1.15 squared, about 1.32, and two
        // notches back divide by the same amount; finer devices give fractions of a step.
        const qreal steps = e->angleDelta().y() / 120.0;
        if (steps != 0)
            m_screen.zoomBy(std::pow(1.15, steps), e->position());
        e->accept();
    }

private:
    PassportCropScreen &m_screen;
    QPointF m_lastCentre;
    QPointF m_dragFrom;
    bool m_dragging = false;
    // Degrees turned since the current trackpad gesture began.
    qreal m_nativeAngle = 0;
};

PassportCropScreen::PassportCropScreen(QString imagePath, QWidget *parent)
    : Screen(parent)
    , m_imagePath(std::move(imagePath))
{
    setObjectName(QStringLiteral("passportCropScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#passportCropScreen { background: black; }"));

    QImageReader reader(m_imagePath);
    // Has to be set before read(), or the orientation is not applied.
    reader.setAutoTransform(true); // phone photos carry their orientation in EXIF
    // The limit is in megabytes and is a static setting of QImageReader, so it holds for the whole
    // process.
    reader.setAllocationLimit(1024);
    m_photo = reader.read();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(24);
    m_hint = new QLabel(QStringLiteral("USE TWO FINGERS TO ROTATE AND ZOOM"), this);
    m_hint->setObjectName(QStringLiteral("cropHint"));
    m_hint->setAlignment(Qt::AlignCenter);
    QFont hintFont = m_hint->font();
    hintFont.setPointSizeF(hintFont.pointSizeF() * 0.85);
    hintFont.setBold(true);
    hintFont.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    m_hint->setFont(hintFont);
    m_hint->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 0.6);"));
    column->addWidget(m_hint);
    column->addSpacing(16);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("cropBody"));
    // The frame is placed by hand rather than by a layout, so eventFilter watches this widget for
    // size changes.
    m_body->installEventFilter(this);
    column->addWidget(m_body, 1);
    m_note = new QLabel(QStringLiteral("Important: Align the 2 MRZ lines to the bottom of the frame"), this);
    m_note->setObjectName(QStringLiteral("cropNote"));
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setWordWrap(true);
    QFont noteFont = m_note->font();
    noteFont.setPointSizeF(noteFont.pointSizeF() * 0.9);
    m_note->setFont(noteFont);
    m_note->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 0.7);"));
    column->addWidget(m_note);
    column->addSpacing(24);

    m_frame = new PassportCropFrame(*this);
    // Moved into the body because layoutFrame computes the position in the body's coordinates.
    m_frame->setParent(m_body);

    // Twelve steps of 80 ms make one turn of the spinner in just under a second.
    m_spinnerTimer.setInterval(80);
    connect(&m_spinnerTimer, &QTimer::timeout, this, [this] {
        m_spinnerStep = (m_spinnerStep + 1) % 12;
        updateScanAction();
    });
}

PassportCropScreen::~PassportCropScreen() = default;

QString PassportCropScreen::title() const
{
    return QStringLiteral("Align Passport");
}

void PassportCropScreen::decorateTitleBar(TitleBar &bar)
{
    bar.setStyleSheet(QStringLiteral("#titleBar { background: black; }"
                                     " #titleLabel { color: white; }"
                                     " QToolButton { color: white; border: none; padding: 4px 8px; }"
                                     " QToolButton:disabled { color: rgba(255, 255, 255, 0.6); }"));
    bar.backButton()->setIcon(captureIcons::backArrow(Qt::white));
    m_scanButton = new QToolButton(&bar);
    m_scanButton->setObjectName(QStringLiteral("scanAction"));
    m_scanButton->setText(QStringLiteral("Scan"));
    m_scanButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_scanButton->setIconSize(QSize(20, 20));
    m_scanButton->setAutoRaise(true);
    connect(m_scanButton, &QToolButton::clicked, this, [this] { onConfirm(); });
    bar.addAction(m_scanButton);
    // Gives the new button its icon and enabled state, which also fits if a scan is already
    // running.
    updateScanAction();
}

void PassportCropScreen::updateScanAction()
{
    if (!m_scanButton)
        return;
    m_scanButton->setEnabled(!m_busy);
    m_scanButton->setIcon(
        m_busy ? captureIcons::spinner(Qt::white, m_spinnerStep) : captureIcons::checkMark(Qt::white));
}

void PassportCropScreen::setBusy(bool busy)
{
    m_busy = busy;
    if (busy)
        m_spinnerTimer.start();
    else
        m_spinnerTimer.stop();
    updateScanAction();
    Q_EMIT busyChanged(busy);
}

QWidget *PassportCropScreen::captureArea() const
{
    return m_frame;
}

void PassportCropScreen::onScaleStart()
{
    // Only rotation needs a starting value; zoom and pan arrive as steps and are applied to their
    // current values.
    m_baseRotation = m_rotation;
}

void PassportCropScreen::onScaleUpdate(qreal scaleDelta, qreal rotationSinceStart, QPointF focalPoint)
{
    if (scaleDelta > 0 && scaleDelta != 1)
        zoomBy(scaleDelta, focalPoint);
    if (rotationSinceStart != 0) {
        // Set from the base, not added to the current angle: from a base of 0.5, updates of 0.2
        // and 0.3 give 0.7 and then 0.8.
        m_rotation = m_baseRotation + rotationSinceStart;
        m_frame->update();
    }
}

void PassportCropScreen::zoomBy(qreal factor, QPointF focalPoint)
{
    const qreal zoom = std::clamp(m_zoom * factor, kMinZoom, kMaxZoom);
    // The factor left after clamping. At a zoom limit it is 1, so the pan does not drift while the
    // zoom stands still.
    const qreal applied = zoom / m_zoom;
    // Keeps the content under the focal point in place. Doubling from zoom 1 and pan 0 around x =
    // 100 gives pan -100, and the content at 100 lands on 100 * 2 - 100 = 100 again.
    m_pan = focalPoint - (focalPoint - m_pan) * applied;
    m_zoom = zoom;
    // A zero move brings the pan back within the limits for the new zoom and repaints, so m_zoom
    // must be set before it.
    panBy({});
}

void PassportCropScreen::panBy(QPointF delta)
{
    // The viewer's child (the frame's rectangle, zoomed) keeps a fifth of itself inside the frame.
    const QSizeF frame = m_frame->size();
    const QSizeF child = frame * m_zoom;
    const QPointF pan = m_pan + delta;
    // The margin is a fifth of the frame's size, whatever the zoom. For a 400 pixel wide frame at
    // zoom 2 the child is 800 wide and x stays between -720 and 320, leaving at least 80 pixels
    // covered.
    m_pan = QPointF(std::clamp(pan.x(), -child.width() + frame.width() * 0.2, frame.width() * 0.8),
        std::clamp(pan.y(), -child.height() + frame.height() * 0.2, frame.height() * 0.8));
    m_frame->update();
}

QImage PassportCropScreen::renderCaptureArea(qreal ratio) const
{
    const QSize logical = m_frame->size();
    // Rounding up keeps a partly covered last row or column: 333 logical pixels at a ratio of 1.5
    // need 500.
    QImage image(int(std::ceil(logical.width() * ratio)), int(std::ceil(logical.height() * ratio)),
        QImage::Format_RGB32);
    if (image.isNull())
        return image;
    // Lets paintContent work in logical pixels as on screen, while the photo is drawn at the
    // higher resolution.
    image.setDevicePixelRatio(ratio);
    QPainter p(&image);
    m_frame->paintContent(p, false);
    p.end();
    return image;
}

void PassportCropScreen::showToast(const QString &text)
{
    if (isShown())
        Toaster::of(this).enqueue(text);
}

QCoro::Task<> PassportCropScreen::onConfirm()
{
    if (!isShown() || m_busy)
        co_return;
    // The screen can be destroyed while encoding is awaited, so after the co_await members are
    // touched only once `self` has been checked.
    QPointer<PassportCropScreen> self(this);
    setBusy(true);
    try {
        // Found by the object name that the frame's constructor sets; renaming it there alone
        // would end every scan with this toast.
        QWidget *area = findChild<QWidget *>(QStringLiteral("captureArea"));
        if (!area) {
            showToast(QStringLiteral("Could not capture image"));
        } else {
            const QImage image = renderCaptureArea(kCaptureRatio);
            if (image.isNull())
                throw std::runtime_error("There is not enough memory to draw the frame.");
            const QByteArray png = co_await encodePng(image);
            if (png.isEmpty()) {
                if (self)
                    showToast(QStringLiteral("Could not encode image"));
            } else if (self && isShown()) {
                closeWithResult(png);
            }
        }
    } catch (const std::exception &e) {
        if (self)
            showToast(QStringLiteral("Crop failed: ") + QString::fromUtf8(e.what()));
    }
    // Reached after failures too, so a screen that is still shown can be scanned again.
    if (self && isShown())
        setBusy(false);
}

void PassportCropScreen::layoutFrame()
{
    const QSize space = m_body->size();
    // The largest width that fits both ways: the body's width less 16 pixels on each side, or the
    // width that its height less 16 allows at the frame's ratio. A 432 pixel wide body offers at
    // most 400.
    const qreal width = std::min<qreal>(space.width() - 2 * kSideMargin, (space.height() - 16) * kFrameRatio);
    // A body too small for the margins leaves the previous geometry in place.
    if (width <= 0)
        return;
    const QSize frame(int(std::round(width)), int(std::round(width / kFrameRatio)));
    m_frame->setGeometry(
        QRect(QPoint((space.width() - frame.width()) / 2, (space.height() - frame.height()) / 2), frame));
}

bool PassportCropScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_body && event->type() == QEvent::Resize)
        layoutFrame();
    // The resize is only observed; the base class still decides whether the event goes on to the
    // body.
    return Screen::eventFilter(watched, event);
}
