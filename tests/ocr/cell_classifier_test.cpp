#include "cell_classifier.h"
#include "cell_network.h"
#include "cell_patch.h"
#include "test_main.h"

#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <limits>
#include <numeric>

namespace {

GrayImage grayOf(const QImage &image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    GrayImage out(grey.width(), grey.height());
    for (int y = 0; y < grey.height(); ++y)
        std::copy_n(grey.constScanLine(y), grey.width(), out.row(y));
    return out;
}

// A separable Gaussian blur, enough to soften a rendered line like a phone's lens.
GrayImage blurred(const GrayImage &src, double sigma)
{
    const int r = int(std::ceil(3 * sigma));
    std::vector<float> kernel(size_t(2 * r + 1));
    for (int k = -r; k <= r; ++k)
        kernel[size_t(k + r)] = float(std::exp(-k * k / (2 * sigma * sigma)));
    const float total = std::accumulate(kernel.begin(), kernel.end(), 0.0f);
    auto pass = [&](const GrayImage &in, int dx, int dy) {
        GrayImage out(in.width, in.height);
        for (int y = 0; y < in.height; ++y) {
            for (int x = 0; x < in.width; ++x) {
                float sum = 0;
                for (int k = -r; k <= r; ++k) {
                    const int xx = std::clamp(x + k * dx, 0, in.width - 1);
                    const int yy = std::clamp(y + k * dy, 0, in.height - 1);
                    sum += kernel[size_t(k + r)] * in.at(xx, yy);
                }
                out.at(x, y) = uint8_t(std::lround(sum / total));
            }
        }
        return out;
    };
    return pass(pass(src, 1, 0), 0, 1);
}

// A straightened line of OCR-B, drawn by Qt (not the renderer the network was trained on), and the
// true box of each of its cells.
struct RenderedLine
{
    GrayImage strip;
    std::vector<CellBox> cells;
};

RenderedLine renderLine(const QString &text, double glyphHeight)
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(KELMOR_OCRB_FONT));
        return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    // Drawn four times larger, then reduced: the print as a camera samples it.
    constexpr int kOversampling = 4;
    QFont font(family);
    font.setPixelSize(100);
    const double capAt100 = QFontMetricsF(font).tightBoundingRect(QStringLiteral("H")).height();
    font.setPixelSize(int(std::lround(100 * glyphHeight * kOversampling / capAt100)));
    const QFontMetricsF metrics(font);
    const double pitch = metrics.horizontalAdvance(QLatin1Char('H'));
    const double cap = metrics.tightBoundingRect(QStringLiteral("H")).height();
    const int margin = int(2 * pitch);
    QImage image(int(2 * margin + pitch * text.size()), int(cap * 3), QImage::Format_RGB32);
    image.fill(QColor(225, 225, 220));
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor(25, 25, 30));
    const double baseline = image.height() / 2.0 + cap / 2;
    for (int i = 0; i < text.size(); ++i)
        painter.drawText(QPointF(margin + i * pitch, baseline), text.mid(i, 1));
    painter.end();
    const QImage reduced = image.scaled(image.width() / kOversampling, image.height() / kOversampling,
        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    RenderedLine line {grayOf(reduced), {}};
    const double s = double(reduced.width()) / image.width();
    for (int i = 0; i < text.size(); ++i) {
        // Pixel centres on whole numbers: a pixel's area starts half a pixel before its index.
        line.cells.push_back({float((margin + (i + 0.5) * pitch) * s - 0.5),
            float((image.height() / 2.0) * s - 0.5), float(pitch * s), float(cap * s)});
    }
    return line;
}

double total(const GlyphPosterior &p)
{
    return std::accumulate(p.begin(), p.end(), 0.0);
}

} // namespace

Q_DECLARE_METATYPE(CellBox)

class CellClassifierTest : public QObject
{
    Q_OBJECT

private slots:
    // The training script cuts its examples with its own copy of the patch arithmetic; a patch cut
    // here from the same strip must be the same, or the network sees other pictures than it learnt.
    void patchAgreesWithTrainingScript()
    {
        QFile file(QStringLiteral(KELMOR_TEST_FIXTURES_DIR "/ocr/cell_patches.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTextStream in(&file);
        QString word;
        int width = 0, height = 0;
        in >> word >> width >> height;
        QCOMPARE(word, QStringLiteral("strip"));
        GrayImage strip(width, height);
        for (uint8_t &v : strip.pixels) {
            int level = 0;
            in >> level;
            v = uint8_t(level);
        }
        int cells = 0;
        for (in >> word; word == QLatin1String("cell"); in >> word) {
            CellBox cell;
            in >> cell.cx >> cell.cy >> cell.pitch >> cell.height;
            const CellPatch patch = cutCellPatch(strip, cell);
            for (size_t k = 0; k < patch.size(); ++k) {
                float expected = 0;
                in >> expected;
                if (std::abs(patch[k] - expected) > 1e-3f)
                    QFAIL(qPrintable(QStringLiteral("cell %1, value %2: %3, the script cut %4")
                                         .arg(cells)
                                         .arg(k)
                                         .arg(patch[k])
                                         .arg(expected)));
            }
            ++cells;
        }
        QVERIFY(cells >= 5);
    }

    void classifiesRenderedCells_data()
    {
        QTest::addColumn<QChar>("glyph");
        QTest::addColumn<double>("height"); // glyph height in pixels
        QTest::addColumn<double>("blur"); // Gaussian sigma in pixels, 0 for none
        QTest::addColumn<QPointF>("offset"); // box centre off, in pitches and heights
        QTest::addColumn<double>("sizeError"); // box pitch and height over the true ones
        QTest::addColumn<double>("minimum"); // least probability of the glyph found

        struct Condition
        {
            const char *name;
            double height, blur;
            QPointF offset;
            double sizeError, minimum;
        };
        const Condition conditions[] = {
            {"clean", 24, 0, {}, 1, 0.9},
            {"photo blur", 16, 1.2, {}, 1, 0.9},
            {"small scan", 7, 0, {}, 1, 0.75},
            {"off centre", 14, 0.6, {0.14, -0.09}, 1, 0.9},
            // A box too wide: both neighbours cut in at its sides.
            {"neighbours cut in", 14, 0.6, {-0.08, 0.05}, 1.12, 0.75},
        };
        // Look-alikes the zone's check digits cannot always tell apart, and the filler.
        const QString glyphs = QStringLiteral("0OD8B1I5S2ZMW<KX");
        for (const Condition &c : conditions) {
            for (const QChar glyph : glyphs) {
                QTest::addRow("%s %c", c.name, glyph.toLatin1())
                    << glyph << c.height << c.blur << c.offset << c.sizeError << c.minimum;
            }
        }
    }

    void classifiesRenderedCells()
    {
        QFETCH(QChar, glyph);
        QFETCH(double, height);
        QFETCH(double, blur);
        QFETCH(QPointF, offset);
        QFETCH(double, sizeError);
        QFETCH(double, minimum);

        // Wide glyphs either side, so whatever the box takes in beside the glyph is ink.
        RenderedLine line = renderLine(QStringLiteral("M%1W").arg(glyph), height);
        if (blur > 0)
            line.strip = blurred(line.strip, blur);
        CellBox cell = line.cells[1];
        cell.cx += float(offset.x()) * cell.pitch;
        cell.cy += float(offset.y()) * cell.height;
        cell.pitch *= float(sizeError);
        cell.height *= float(sizeError);

        const GlyphPosterior p = CellClassifier().classify(line.strip, cell);
        QVERIFY(std::abs(total(p) - 1) < 1e-4);
        QVERIFY(std::all_of(p.begin(), p.end(), [](float v) { return v >= 0; }));
        const auto best = int(std::max_element(p.begin(), p.end()) - p.begin());
        QCOMPARE(QChar::fromLatin1(kMrzGlyphs[best]), glyph);
        QVERIFY2(p[size_t(best)] >= minimum, qPrintable(QString::number(p[size_t(best)])));
    }

    // A box on which nothing is printed (past a line's end, or a segmenter's mistake) is not a
    // filler: the filler is a printed glyph. Such a cell must favour no glyph, so that a reading
    // built on it stands or falls by the others.
    void cellWithoutAGlyphIsNotConfident_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("blank paper") << QStringLiteral("blank");
        QTest::newRow("paper under a light gradient") << QStringLiteral("gradient");
        QTest::newRow("grain") << QStringLiteral("noise");
        QTest::newRow("coarse blotches") << QStringLiteral("blotches");
    }

    void cellWithoutAGlyphIsNotConfident()
    {
        QFETCH(QString, kind);
        QRandomGenerator random(43);
        GrayImage strip(60, 40, 210);
        for (int y = 0; y < strip.height; ++y) {
            for (int x = 0; x < strip.width; ++x) {
                int v = 210;
                if (kind == QLatin1String("gradient"))
                    v = 150 + x;
                else if (kind == QLatin1String("noise"))
                    v = 40 + random.bounded(200);
                else if (kind == QLatin1String("blotches"))
                    v = ((x / 5 + y / 6) % 3) ? 200 : 90 + random.bounded(40);
                strip.at(x, y) = uint8_t(std::clamp(v, 0, 255));
            }
        }
        const GlyphPosterior p = CellClassifier().classify(strip, CellBox {30, 20, 14, 15});
        QVERIFY(std::abs(total(p) - 1) < 1e-4);
        const float top = *std::max_element(p.begin(), p.end());
        QVERIFY2(top < 0.5f,
            qPrintable(
                QStringLiteral("'%1' at %2")
                    .arg(QChar::fromLatin1(kMrzGlyphs[std::max_element(p.begin(), p.end()) - p.begin()]))
                    .arg(top)));
    }

    // Boxes a segmenter may compute from degenerate geometry: read as nothing, never out of bounds.
    void unusableBoxReadsAsNoGlyph_data()
    {
        QTest::addColumn<CellBox>("cell");
        const float nan = std::numeric_limits<float>::quiet_NaN(),
                    inf = std::numeric_limits<float>::infinity();
        QTest::newRow("centre not a number") << CellBox {nan, 10, 12, 12};
        QTest::newRow("endless pitch") << CellBox {20, 10, inf, 12};
        QTest::newRow("no height") << CellBox {20, 10, 12, 0};
        QTest::newRow("negative pitch") << CellBox {20, 10, -12, 12};
    }

    void unusableBoxReadsAsNoGlyph()
    {
        QFETCH(CellBox, cell);
        const RenderedLine line = renderLine(QStringLiteral("MKW"), 12);
        const GlyphPosterior p = CellClassifier().classify(line.strip, cell);
        QVERIFY(std::abs(total(p) - 1) < 1e-4);
        QVERIFY(*std::max_element(p.begin(), p.end()) < 0.5f);
    }

    void classifiesAWholeLineInOrder()
    {
        const QString text = QStringLiteral("P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<");
        const RenderedLine line = renderLine(text, 12);
        const std::vector<GlyphPosterior> posteriors = CellClassifier().classify(line.strip, line.cells);
        QCOMPARE(posteriors.size(), line.cells.size());
        QString read;
        for (const GlyphPosterior &p : posteriors)
            read += QChar::fromLatin1(kMrzGlyphs[std::max_element(p.begin(), p.end()) - p.begin()]);
        QCOMPARE(read, text);
    }

    // A damaged blob must be refused whole, never read past its end.
    void damagedNetworkIsRefused_data()
    {
        QTest::addColumn<int>("cut"); // bytes taken off the end, or -1 for one added
        QTest::addColumn<int>("flipped"); // offset of a byte inverted, or -1
        QTest::newRow("truncated") << 5 << -1;
        QTest::newRow("trailing byte") << -1 << -1;
        QTest::newRow("bad magic") << 0 << 0;
        QTest::newRow("wrong patch size") << 0 << 8;
        QTest::newRow("wrong layer kind") << 0 << 24;
    }

    void damagedNetworkIsRefused()
    {
        QFETCH(int, cut);
        QFETCH(int, flipped);
        const std::span<const uint8_t> embedded = embeddedCellNetwork();
        QVERIFY(CellNetwork(embedded).isValid());
        std::vector<uint8_t> blob(embedded.begin(), embedded.end());
        if (cut > 0)
            blob.resize(blob.size() - size_t(cut));
        if (cut < 0)
            blob.push_back(0);
        if (flipped >= 0)
            blob[size_t(flipped)] = uint8_t(~blob[size_t(flipped)]);
        QVERIFY(!CellNetwork(blob).isValid());
    }
};

KELMOR_TEST_MAIN(CellClassifierTest)
#include "cell_classifier_test.moc"
