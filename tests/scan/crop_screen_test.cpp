#include "test_main.h"

#include "app/router.h"
#include "features/passport_capture/passport_crop_screen.h"
#include "platform/blocking_wait.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// The colour expected wherever the photo does not cover the frame.
const QColor kGrey(0x2b, 0x2b, 0x2b);

// A photo of four coloured quarters, so any placement shows in a few pixels.
QString writeQuarters(const QTemporaryDir &dir, QSize size)
{
    QImage photo(size, QImage::Format_RGB32);
    QPainter p(&photo);
    // Halves are rounded down and the right and lower quarters take the rest, so an odd size
    // leaves no unpainted strip: a width of 101 splits into 50 and 51.
    const int w = size.width() / 2, h = size.height() / 2;
    p.fillRect(0, 0, w, h, Qt::red);
    p.fillRect(w, 0, size.width() - w, h, Qt::blue);
    p.fillRect(0, h, w, size.height() - h, Qt::green);
    p.fillRect(w, h, size.width() - w, size.height() - h, Qt::yellow);
    // The painter has to let go of the image before it is saved.
    p.end();
    // The size is part of the name, so photos of different sizes do not overwrite each other in
    // the shared folder.
    const QString path
        = dir.filePath(QStringLiteral("quarters_%1x%2.png").arg(size.width()).arg(size.height()));
    photo.save(path);
    return path;
}

// Allows for blending when the photo is scaled. The colours in use stay distinct, as any two of
// them differ by at least 212 in some channel.
bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24
        && std::abs(a.blue() - b.blue()) < 24;
}

// A window with the router, as the program has it, and a stand-in at "/".
struct CropHarness
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // Owned by the window as its child, so it is not deleted here.
    Router *router = nullptr;

    CropHarness()
    {
        window->resize(316 + 0, 520);
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        router = new Router({{QStringLiteral("/"), [] { return new Screen; }}}, window.get());
        column->addWidget(router);
        router->start();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("The test window was not exposed.");
    }

    // Searches only the screen now on top, so call it after the crop screen is opened. The result
    // is null when there is no such button.
    QToolButton *scanButton() const
    {
        return router->currentWidget()->findChild<QToolButton *>(QStringLiteral("scanAction"));
    }
};

} // namespace

class CropScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests; if it fails, Qt Test runs none of them, as they need the folder
    // for their photos.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The frame as first shown: the whole photo, centred, scaled down only when larger than the frame.
    void untouchedFrameShowsWholePhoto_data()
    {
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<QPoint>("at"); // a point of the 284x200 frame
        QTest::addColumn<QColor>("colour");
        // 800x400 fits as 284x142, from y 29 to 171.
        QTest::newRow("large: grey above") << QSize(800, 400) << QPoint(142, 20) << kGrey;
        // The points lie 3 or 4 pixels inside the photo, away from blended edges: (3, 32) is 3 in
        // from the corner at (0, 29), and (280, 167) is 4 in from (284, 171).
        QTest::newRow("large: top-left corner") << QSize(800, 400) << QPoint(3, 32) << QColor(Qt::red);
        QTest::newRow("large: top-right corner") << QSize(800, 400) << QPoint(280, 32) << QColor(Qt::blue);
        QTest::newRow("large: bottom-left corner") << QSize(800, 400) << QPoint(3, 167) << QColor(Qt::green);
        QTest::newRow("large: bottom-right corner")
            << QSize(800, 400) << QPoint(280, 167) << QColor(Qt::yellow);
        QTest::newRow("large: grey below") << QSize(800, 400) << QPoint(142, 180) << kGrey;
        // 100x50 stays 100x50, centred: x 92..192, y 75..125.
        QTest::newRow("small: not enlarged") << QSize(100, 50) << QPoint(85, 100) << kGrey;
        // (95, 78) is 3 pixels inside the corner at (92, 75). Enlarged to fill the frame, the
        // photo would also cover the grey points at x 85 and 198.
        QTest::newRow("small: left edge") << QSize(100, 50) << QPoint(95, 78) << QColor(Qt::red);
        QTest::newRow("small: right edge") << QSize(100, 50) << QPoint(189, 122) << QColor(Qt::yellow);
        QTest::newRow("small: grey right") << QSize(100, 50) << QPoint(198, 100) << kGrey;
        // The captured corners are not rounded off.
        QTest::newRow("corner kept") << QSize(100, 50) << QPoint(0, 0) << kGrey;
    }

    void untouchedFrameShowsWholePhoto()
    {
        QFETCH(QSize, photo);
        QFETCH(QPoint, at);
        QFETCH(QColor, colour);
        QWidget window;
        // Declared after its parent, so it is destroyed first and the window does not try to
        // delete an object on the stack.
        PassportCropScreen screen(writeQuarters(m_dir, photo), &window);
        screen.captureArea()->resize(284, 200);
        const QImage image = screen.renderCaptureArea(1);
        QCOMPARE(image.size(), QSize(284, 200));
        QVERIFY2(near(image.pixelColor(at), colour),
            qPrintable(QStringLiteral("pixel is %1").arg(image.pixelColor(at).name())));
    }

    void scanReturnsThePhotoAsShown()
    {
        CropHarness h;
        auto *screen = new PassportCropScreen(writeQuarters(m_dir, QSize(800, 400)));
        auto opened = h.router->open(screen);
        QTRY_VERIFY(screen->captureArea()->width() > 0);
        screen->captureArea()->resize(284, 200);
        QToolButton *scan = h.scanButton();
        QVERIFY(scan);
        QVERIFY(scan->isEnabled());
        QCOMPARE(scan->text(), QStringLiteral("Scan"));

        QSignalSpy busy(screen, &PassportCropScreen::busyChanged);
        scan->click();
        // While the capture runs "Scan" cannot be pressed again.
        QCOMPARE(busy.count(), 1);
        QVERIFY(screen->busy());
        QVERIFY(!scan->isEnabled());

        const QVariant result = waitForTask(std::move(opened));
        QCOMPARE(result.metaType(), QMetaType::fromType<QByteArray>());
        QImage png;
        QVERIFY(png.loadFromData(result.toByteArray(), "PNG"));
        // Left as it opened, the frame shows the whole photo: "Scan" gives its own pixels, not the
        // frame's grey around it nor a resampled copy.
        QImage photo(screen->imagePath());
        QCOMPARE(png.convertToFormat(QImage::Format_RGB32), photo.convertToFormat(QImage::Format_RGB32));
        QCOMPARE(h.router->depth(), 1);
    }

    // Zoomed in, the part of the photo the frame shows is captured at the photo's own pitch; zoomed
    // far out of a large photo, at no more than four times the frame.
    void captureKeepsThePhotosPitch()
    {
        QWidget window;
        PassportCropScreen screen(writeQuarters(m_dir, QSize(800, 400)), &window);
        screen.captureArea()->resize(284, 200);
        screen.zoomBy(2, QPointF(142, 100));
        const QImage zoomed = screen.capture();
        QVERIFY2(std::abs(zoomed.width() - 400) <= 1 && std::abs(zoomed.height() - 282) <= 1,
            qPrintable(QStringLiteral("%1x%2").arg(zoomed.width()).arg(zoomed.height())));
        QVERIFY(near(zoomed.pixelColor(2, 2), Qt::red));
        QVERIFY(near(zoomed.pixelColor(zoomed.width() - 3, zoomed.height() - 3), Qt::yellow));

        PassportCropScreen large(writeQuarters(m_dir, QSize(4000, 2000)), &window);
        large.captureArea()->resize(284, 200);
        QCOMPARE(large.capture().size(), QSize(1136, 568));
    }

    // The capture's PNG stores its rows in deflate blocks of at most 64 KiB: rows that end exactly
    // at, or straddle, a block's end must come back pixel for pixel.
    void encodedCaptureIsLossless_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("one pixel") << QSize(1, 1);
        QTest::newRow("row fills a block") << QSize(21845, 2); // 1 + 3 * 21845 = 65536 bytes a row
        // A row takes 1 + 3 * 1001 = 3004 bytes, so 64 KiB hold 21 whole rows and a part of the
        // next.
        QTest::newRow("rows straddle blocks") << QSize(1001, 97);
    }

    void encodedCaptureIsLossless()
    {
        QFETCH(QSize, size);
        QImage capture(size, QImage::Format_RGB32);
        // A fixed start value gives the same noise on every run, so a failure can be repeated.
        quint32 state = 12345;
        for (int y = 0; y < size.height(); ++y) {
            // The shift leaves 24 bits of colour, and the top byte is set to 0xFF as Format_RGB32
            // expects. Noise makes a lost or shifted byte visible, which a plain area would hide.
            QRgb *row = reinterpret_cast<QRgb *>(capture.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                row[x] = 0xFF000000u | ((state = state * 1664525u + 1013904223u) >> 8);
        }
        QImage back;
        QVERIFY(back.loadFromData(PassportCropScreen::encodeCapture(capture), "PNG"));
        // QImage's comparison includes the format, and the PNG reader may choose another one.
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32), capture);
    }

    void backReturnsNothing()
    {
        CropHarness h;
        auto *screen = new PassportCropScreen(writeQuarters(m_dir, QSize(800, 400)));
        auto opened = h.router->open(screen);
        h.router->pop();
        // Leaving without a scan still completes the task, with an invalid QVariant, so the caller
        // is not left waiting.
        QVERIFY(!waitForTask(std::move(opened)).isValid());
    }

    void twoFingerRotationAccumulates()
    {
        QWidget window;
        PassportCropScreen screen(writeQuarters(m_dir, QSize(800, 400)), &window);
        screen.captureArea()->resize(284, 200);
        const QPointF centre(142, 100);
        screen.onScaleStart();
        screen.onScaleUpdate(1, 0.2, centre);
        screen.onScaleUpdate(1, 0.3, centre); // angles count from the gesture's start
        QCOMPARE(screen.rotation(), 0.3);
        screen.onScaleUpdate(1.5, 0, centre); // a zoom without turning leaves the rotation
        QCOMPARE(screen.rotation(), 0.3);
        screen.onScaleStart();
        // A new gesture starts from the rotation reached so far, so the next update gives 0.3 -
        // 0.1 = 0.2.
        QCOMPARE(screen.baseRotation(), 0.3);
        screen.onScaleUpdate(1, -0.1, centre);
        QCOMPARE(screen.rotation(), 0.2);

        // A quarter turn stands the wide photo upright: grey left and right of it, colour above.
        QWidget again;
        PassportCropScreen turned(writeQuarters(m_dir, QSize(800, 400)), &again);
        turned.captureArea()->resize(284, 200);
        turned.onScaleStart();
        turned.onScaleUpdate(1, M_PI / 2, centre);
        const QImage image = turned.renderCaptureArea(1);
        // A clockwise turn brings the photo's left half to the top, with green left of x 142 and
        // red right of it. The point lies on that border, so either may show; a turn the other way
        // would give blue or yellow.
        QVERIFY(near(image.pixelColor(142, 40), QColor(Qt::green))
            || near(image.pixelColor(142, 40), QColor(Qt::red)));
        QVERIFY(!near(image.pixelColor(142, 40), kGrey));
    }

    void zoomStaysWithinLimitsAndDragPans()
    {
        QWidget window;
        window.resize(400, 400);
        PassportCropScreen screen(writeQuarters(m_dir, QSize(800, 400)), &window);
        screen.captureArea()->resize(284, 200);
        screen.zoomBy(1000, QPointF(142, 100));
        QCOMPARE(screen.zoom(), PassportCropScreen::kMaxZoom);
        // Factors multiply the current zoom and the result is held within the limits. The factor
        // 10 below leads from kMinZoom to 1.0 only if that limit is 0.1.
        screen.zoomBy(0.00001, QPointF(142, 100));
        QCOMPARE(screen.zoom(), PassportCropScreen::kMinZoom);
        screen.zoomBy(10, QPointF(142, 100)); // back to 1
        QCOMPARE(screen.zoom(), 1.0);

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget *frame = screen.captureArea();
        // Set again after the window is shown, since showing may lay the frame out anew; the mouse
        // positions below are relative to it.
        frame->setGeometry(0, 0, 284, 200);
        QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(frame, QPoint(130, 90));
        QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(130, 90));
        // 130 - 100 = 30 and 90 - 100 = -10: at zoom 1 the photo follows the pointer pixel for
        // pixel.
        QCOMPARE(screen.pan(), QPointF(30, -10));
        QCOMPARE(screen.rotation(), 0.0);
    }

private:
    // Shared by all tests and deleted with its photos when the test object goes.
    QTemporaryDir m_dir;
};

KELMOR_TEST_MAIN(CropScreenTest)
#include "crop_screen_test.moc"
