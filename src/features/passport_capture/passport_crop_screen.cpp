/*
 * Lets the user place a photo under a fixed frame and closes with a PNG of what the frame holds.
 * PassportCropFrame turns touch, trackpad, mouse and wheel input into calls that change the
 * screen's m_pan, m_zoom and m_rotation; photoTransform combines these with the photo's placement,
 * and both painting and capture go through it, so the capture shows what the user saw. onConfirm
 * renders the frame on the UI thread, cuts off the grey margin and has storedPng build the PNG on
 * a worker thread, with m_busy barring a second run meanwhile.
 */
#include "passport_crop_screen.h"

#include "capture_icons.h"
#include "platform/toaster.h"
#include "platform/worker_thread.h"

#include <QGestureEvent>
#include <QImageReader>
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
#include <optional>
#include <stdexcept>

namespace {

const QColor kFrameGrey(0x2b, 0x2b, 0x2b);
constexpr qreal kCornerRadius = 10;
constexpr int kSideMargin = 16;

// CRC-32 of PNG chunks (ISO 3309), eight bytes a step.
class Crc32
{
public:
    // Table 0 is the usual byte-at-a-time table. Table t gives the effect of a byte with t zero
    // bytes after it, built from table t - 1 by pushing one more zero byte through.
    Crc32()
    {
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            m_table[0][i] = c;
        }
        for (quint32 i = 0; i < 256; ++i)
            for (int t = 1; t < 8; ++t)
                m_table[t][i] = (m_table[t - 1][i] >> 8) ^ m_table[0][m_table[t - 1][i] & 0xFF];
    }
    // The inversion at both ends lets calls be chained: feeding a result back in with the next
    // bytes gives the CRC of the whole. In a step p[0] has seven bytes after it and so uses table
    // 7, while p[7] uses table 0; the up to seven bytes left over go one at a time.
    quint32 update(quint32 crc, const uchar *p, qsizetype n) const
    {
        crc = ~crc;
        for (; n >= 8; n -= 8, p += 8) {
            const quint32 a
                = crc ^ (quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24);
            crc = m_table[7][a & 0xFF] ^ m_table[6][(a >> 8) & 0xFF] ^ m_table[5][(a >> 16) & 0xFF]
                ^ m_table[4][a >> 24] ^ m_table[3][p[4]] ^ m_table[2][p[5]] ^ m_table[1][p[6]]
                ^ m_table[0][p[7]];
        }
        while (n-- > 0)
            crc = m_table[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
        return ~crc;
    }

private:
    quint32 m_table[8][256];
};

// PNG numbers and the Adler-32 go most significant byte first: 640 becomes 00 00 02 80.
void putBigEndian(QByteArray &out, quint32 v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

// The capture as an RGB PNG whose image data is stored, not deflated. It only travels to a
// temporary file and the passport reader, which reads it once: deflating the eleven megapixels of a
// capture took seconds (three with Qt's writer at its default level), storing them takes a copy.
QByteArray storedPng(const QImage &capture)
{
    const QImage image
        = capture.format() == QImage::Format_RGB32 ? capture : capture.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    const qsizetype rowBytes = 1 + 3 * qsizetype(w); // filter byte "none", then RGB
    const qsizetype raw = rowBytes * h;
    constexpr qsizetype kBlock = 65535; // the largest stored deflate block
    const qsizetype blocks = std::max<qsizetype>(1, (raw + kBlock - 1) / kBlock);
    // Two bytes of zlib header, five of header per block, four of Adler-32. A 2 by 2 image has
    // rows of 7 bytes, so 14 raw bytes in one block and a length of 25.
    const qsizetype idatLength = 2 + raw + 5 * blocks + 4;
    // A PNG chunk length may not pass 2^31 - 1. Images that are null or too large give an empty
    // array, which onConfirm reports.
    if (w <= 0 || h <= 0 || idatLength > 0x7FFFFFFF)
        return {};
    // Built once, on first use; C++ guards that against two threads arriving together.
    static const Crc32 crc;

    QByteArray out;
    out.reserve(8 + 25 + 12 + idatLength + 12);
    out.append("\x89PNG\r\n\x1A\n", 8);
    auto chunk = [&out](const char *type, const QByteArray &data) {
        putBigEndian(out, quint32(data.size()));
        const qsizetype start = out.size();
        out.append(type, 4);
        out.append(data);
        putBigEndian(
            out, crc.update(0, reinterpret_cast<const uchar *>(out.constData()) + start, 4 + data.size()));
    };
    QByteArray header;
    putBigEndian(header, quint32(w));
    putBigEndian(header, quint32(h));
    header.append("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, standard filters, no interlace
    chunk("IHDR", header);

    // IDAT: a zlib stream of stored blocks over the filtered rows, then their Adler-32.
    putBigEndian(out, quint32(idatLength));
    // IDAT is written in place instead of through chunk, which would need the pixels in a second
    // array first. The length already stands in front, so the bytes below must add up to
    // idatLength exactly.
    const qsizetype idatStart = out.size();
    out.append("IDAT", 4);
    out.append("\x78\x01", 2);
    QByteArray row(rowBytes, Qt::Uninitialized);
    quint32 a = 1, b = 0;
    // left counts raw bytes still to write, inBlock the room in the open block; both run on across
    // rows, as blocks do not end with them.
    qsizetype left = raw, inBlock = 0;
    for (int y = 0; y < h; ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *r = reinterpret_cast<uchar *>(row.data());
        *r++ = 0;
        for (int x = 0; x < w; ++x) {
            *r++ = uchar(qRed(in[x]));
            *r++ = uchar(qGreen(in[x]));
            *r++ = uchar(qBlue(in[x]));
        }
        // Adler-32 sums, reduced often enough not to overflow.
        const uchar *p = reinterpret_cast<const uchar *>(row.constData());
        // 5552 is the longest run for which b still fits 32 bits. A row 4000 pixels wide, 12001
        // bytes, is summed in runs of 5552, 5552 and 897.
        for (qsizetype done = 0; done < rowBytes;) {
            const qsizetype n = std::min<qsizetype>(rowBytes - done, 5552);
            for (qsizetype i = 0; i < n; ++i) {
                a += p[done + i];
                b += a;
            }
            a %= 65521;
            b %= 65521;
            done += n;
        }
        // A row may straddle blocks. With rows of 12001 bytes, five fill 60005 of the first block;
        // the sixth puts 5530 bytes there, opens the next block and puts its other 6471 in that.
        for (qsizetype done = 0; done < rowBytes;) {
            if (inBlock == 0) {
                const qsizetype len = std::min(kBlock, left);
                // The first byte marks the last block, the one that takes all that is left. Then
                // come the length and its complement, low byte first: 14 bytes give 01 0E 00 F1
                // FF.
                const char head[5] = {char(len == left ? 1 : 0), char(len & 0xFF), char(len >> 8),
                    char(~len & 0xFF), char((~len >> 8) & 0xFF)};
                out.append(head, 5);
                inBlock = len;
            }
            const qsizetype n = std::min(inBlock, rowBytes - done);
            out.append(row.constData() + done, n);
            done += n;
            inBlock -= n;
            left -= n;
        }
    }
    putBigEndian(out, (b << 16) | a);
    putBigEndian(out,
        crc.update(0, reinterpret_cast<const uchar *>(out.constData()) + idatStart, out.size() - idatStart));
    chunk("IEND", {});
    return out;
}

// Off the UI thread: a full-size capture is eleven megapixels.
QCoro::Task<QByteArray> encodePng(QImage image)
{
    // image and bytes live in the coroutine's frame, which stays in place while it is suspended,
    // so the worker may hold references to them.
    QByteArray bytes;
    std::function<void()> encode = [&image, &bytes] { bytes = PassportCropScreen::encodeCapture(image); };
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
        // Qt then skips clearing the background, so paintEvent has to cover the whole widget
        // itself.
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
        if (clipCorners) {
            QPainterPath rounded;
            rounded.addRoundedRect(area, kCornerRadius, kCornerRadius);
            p.setClipPath(rounded);
        }
        p.fillRect(area, kFrameGrey);
        const QImage &photo = m_screen.m_photo;
        if (photo.isNull())
            return;
        // Combined with what the painter already has, such as the scale set by renderCaptureArea,
        // so the test below sees the transform down to the image's pixels. On an exact fit it is
        // replaced by a whole-pixel shift.
        p.setWorldTransform(photoTransform(), true);
        if (const auto origin = wholePixelOrigin(p.worldTransform()))
            p.setWorldTransform(QTransform::fromTranslate(origin->x(), origin->y()));
        p.drawImage(QPointF(0, 0), photo);
    }

    // From the photo's pixels to the frame's logical pixels: the viewer's transform above, the
    // photo's placement and rotation beneath it.
    QTransform photoTransform() const
    {
        const QImage &photo = m_screen.m_photo;
        const QRectF area(QPointF(0, 0), QSizeF(size()));
        // QTransform applies the last added step first, so read upwards: centre on the origin,
        // fit, rotate, move to the frame's centre, zoom, pan. A 3000 by 1500 photo in a 600 by 400
        // frame fits at 0.2; unrotated, with zoom 2 and pan (-300, -200), its corner goes from
        // (-300, -150) after the fit to (0, 50), (0, 100) and lastly (-300, -100).
        QTransform t;
        if (photo.isNull())
            return t;
        t.translate(m_screen.m_pan.x(), m_screen.m_pan.y());
        t.scale(m_screen.m_zoom, m_screen.m_zoom);
        t.translate(area.center().x(), area.center().y());
        t.rotate(qRadiansToDegrees(m_screen.m_rotation));
        // Capped at 1, so a photo smaller than the frame is not enlarged. captureRatio repeats
        // this expression and must stay equal to it.
        const qreal fit = std::min({1.0, area.width() / photo.width(), area.height() / photo.height()});
        t.scale(fit, fit);
        t.translate(-photo.width() / 2.0, -photo.height() / 2.0);
        return t;
    }

    // Where the photo drawn through `device` lands one for one and upright, the whole pixel its
    // corner goes to: half a pixel off, every pixel would be blurred into its neighbours.
    static std::optional<QPoint> wholePixelOrigin(const QTransform &device)
    {
        constexpr qreal kExact = 1e-9;
        if (device.type() > QTransform::TxScale || std::abs(device.m11() - 1) > kExact
            || std::abs(device.m22() - 1) > kExact)
            return std::nullopt;
        return QPoint(int(std::lround(device.dx())), int(std::lround(device.dy())));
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
                    // Panning comes first, then scaling about the new centre, so the photo point
                    // between the fingers stays between them.
                    m_screen.panBy(centre - m_lastCentre);
                    m_lastCentre = centre;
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
                m_screen.onScaleUpdate(
                    1 + native->value(), qDegreesToRadians(m_nativeAngle), native->position());
                break;
            case Qt::RotateNativeGesture:
                // onScaleUpdate wants the angle since the start, so the deltas are summed: two of
                // 3 degrees leave -6.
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
        // A wheel notch is 120 units. The power makes steps multiply: two notches give 1.3225, a
        // touchpad's 30 units about 1.036, and the same way back undoes them unless a zoom limit
        // cut in.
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
    reader.setAutoTransform(true); // phone photos carry their orientation in EXIF
    // Megabytes, and a static setting in Qt, so it holds for all image readers in the process. A
    // photo that needs more, or cannot be read, leaves m_photo null; the frame then shows plain
    // grey.
    reader.setAllocationLimit(1024);
    m_photo = reader.read();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(24);
    m_hint = new QLabel(tr("USE TWO FINGERS TO ROTATE AND ZOOM"), this);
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
    // The frame is placed by hand in layoutFrame, once the column has given m_body its size; the
    // filter catches that moment.
    m_body->installEventFilter(this);
    column->addWidget(m_body, 1);
    m_note = new QLabel(tr("Important: Align the 2 MRZ lines to the bottom of the frame"), this);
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
    m_frame->setParent(m_body);

    m_spinnerTimer.setInterval(80);
    connect(&m_spinnerTimer, &QTimer::timeout, this, [this] {
        m_spinnerStep = (m_spinnerStep + 1) % 12;
        updateScanAction();
    });
}

PassportCropScreen::~PassportCropScreen() = default;

QString PassportCropScreen::title() const
{
    return tr("Align Passport");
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
    m_scanButton->setText(tr("Scan"));
    m_scanButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_scanButton->setIconSize(QSize(20, 20));
    m_scanButton->setAutoRaise(true);
    connect(m_scanButton, &QToolButton::clicked, this, [this] { onConfirm(); });
    bar.addAction(m_scanButton);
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
    m_baseRotation = m_rotation;
}

// scaleDelta is relative to the last call and multiplies up: 1.1 twice gives 1.21. The rotation is
// relative to onScaleStart, so 0.1 and then 0.15 leave m_baseRotation plus 0.15. focalPoint steers
// the zoom alone; the photo turns about its own centre.
void PassportCropScreen::onScaleUpdate(qreal scaleDelta, qreal rotationSinceStart, QPointF focalPoint)
{
    if (scaleDelta > 0 && scaleDelta != 1)
        zoomBy(scaleDelta, focalPoint);
    if (rotationSinceStart != 0) {
        m_rotation = m_baseRotation + rotationSinceStart;
        m_frame->update();
    }
}

void PassportCropScreen::zoomBy(qreal factor, QPointF focalPoint)
{
    const qreal zoom = std::clamp(m_zoom * factor, kMinZoom, kMaxZoom);
    // The factor left after clamping; at a limit it is 1 and the pan stays put. The next line
    // keeps the point under focalPoint still: with pan 0, zoom 1, focus 100 and factor 1.5 the pan
    // becomes -50, and 100 * 1.5 - 50 is 100 again.
    const qreal applied = zoom / m_zoom;
    m_pan = focalPoint - (focalPoint - m_pan) * applied;
    m_zoom = zoom;
    // A zero move brings the pan within the limits for the new zoom and repaints.
    panBy({});
}

void PassportCropScreen::panBy(QPointF delta)
{
    // The viewer's child (the frame's rectangle, zoomed) keeps a fifth of itself inside the frame.
    const QSizeF frame = m_frame->size();
    const QSizeF child = frame * m_zoom;
    const QPointF pan = m_pan + delta;
    // For a frame 500 wide at zoom 2 the child is 1000 wide and x stays between -900 and 400: at
    // either end 100 of it are still in view.
    m_pan = QPointF(std::clamp(pan.x(), -child.width() + frame.width() * 0.2, frame.width() * 0.8),
        std::clamp(pan.y(), -child.height() + frame.height() * 0.2, frame.height() * 0.8));
    m_frame->update();
}

QByteArray PassportCropScreen::encodeCapture(const QImage &capture)
{
    return storedPng(capture);
}

qreal PassportCropScreen::captureRatio() const
{
    // Drawn larger than the photo, the capture only blurs its pixels over more of them: the reader
    // then finds the zone's lines from a resampled copy (security print beside a line joined it at
    // one and a half times the photo's own pitch) and Tesseract has more to read for nothing.
    const QSizeF area(m_frame->size());
    if (m_photo.isNull() || area.isEmpty())
        return kCaptureRatio;
    const qreal fit = std::min({1.0, area.width() / m_photo.width(), area.height() / m_photo.height()});
    // fit * m_zoom is the frame's pixels per photo pixel; its inverse draws the photo one for one.
    // A 1500 by 1000 photo in a 750 by 500 frame asks for 2 at zoom 1 and for 1 at zoom 2; at zoom
    // 4 it would ask for 0.5, which is raised to 1. kCaptureRatio caps the other end.
    return std::clamp(1 / (fit * m_zoom), 1.0, kCaptureRatio);
}

QImage PassportCropScreen::capture() const
{
    const qreal ratio = captureRatio();
    const QImage frame = renderCaptureArea(ratio);
    if (frame.isNull() || m_photo.isNull())
        return frame;
    // The frame's grey around the photo tells the reader nothing.
    const QTransform device = m_frame->photoTransform() * QTransform::fromScale(ratio, ratio);
    const auto origin = PassportCropFrame::wholePixelOrigin(device);
    // An exact fit is cut just where paintContent drew it, because both use wholePixelOrigin.
    // Otherwise the bounding box is widened to whole pixels, and a turned photo can keep some grey
    // in its corners.
    const QRect shown
        = (origin ? QRect(*origin, m_photo.size()) : device.mapRect(QRectF(m_photo.rect())).toAlignedRect())
              .intersected(frame.rect());
    // With the photo outside the frame the whole grey frame is returned, not a null image, which
    // onConfirm would report as lack of memory.
    return shown.isEmpty() ? frame : frame.copy(shown);
}

QImage PassportCropScreen::renderCaptureArea(qreal ratio) const
{
    const QSize logical = m_frame->size();
    // Rounded up so a part pixel is kept: 501 at 1.5 gives 752. A failed allocation gives a null
    // image.
    QImage image(int(std::ceil(logical.width() * ratio)), int(std::ceil(logical.height() * ratio)),
        QImage::Format_RGB32);
    if (image.isNull())
        return image;
    QPainter p(&image);
    p.scale(ratio, ratio);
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
    QPointer<PassportCropScreen> self(this);
    setBusy(true);
    try {
        QWidget *area = findChild<QWidget *>(QStringLiteral("captureArea"));
        if (!area) {
            showToast(tr("Could not capture image"));
        } else {
            const QImage image = capture();
            if (image.isNull())
                throw std::runtime_error(tr("There is not enough memory to draw the frame.").toStdString());

            const QByteArray png = co_await encodePng(image);
            if (png.isEmpty()) {
                if (self)
                    showToast(tr("Could not encode image"));
            } else if (self && isShown()) {
                closeWithResult(png);
            }
        }
    } catch (const std::exception &e) {
        if (self)
            showToast(tr("Crop failed: %1").arg(QString::fromUtf8(e.what())));
    }
    // Reached on success as well: a closed screen is left alone, one still shown can scan again.
    if (self && isShown())
        setBusy(false);
}

void PassportCropScreen::layoutFrame()
{
    const QSize space = m_body->size();
    // The smaller of two limits: the width left by the side margins, and the width whose matching
    // height leaves 16 pixels over. A body too small for that leaves the frame as it was.
    const qreal width = std::min<qreal>(space.width() - 2 * kSideMargin, (space.height() - 16) * kFrameRatio);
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
    return Screen::eventFilter(watched, event);
}
