#include "cell_classifier.h"
#include "locate/zone_locator.h"
#include "rectify/line_rectifier.h"
#include "segment/zone_cells.h"
#include "test_main.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

#include <cmath>

// The reader's geometric stages on pages drawn here in OCR-B: where each glyph lies is known exactly.

namespace {

const QStringList kPassportZone = {
    "P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<",
    "L898902C36UTO7408122F1204159ZE184226B<<<<<10",
};
const QStringList kCardZone = {
    "I<UTOD231458907<<<<<<<<<<<<<<<",
    "7408122F1204159UTO<<<<<<<<<<<6",
    "ERIKSSON<<ANNA<MARIA<<<<<<<<<<",
};

QFont ocrb(double capHeight)
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(":/fonts/OCRB.otf");
        return QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    QFont font(family);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPixelSize(100);
    const double cap = QFontMetricsF(font).capHeight();
    font.setPixelSize(int(std::lround(100 * capHeight / cap)));
    return font;
}

// The centre line of one printed line, from the middle of its first glyph's cell to its last one's.
struct DrawnLine
{
    QPointF left, right;
    double height = 0;
};

// Draws a zone as a passport prints it: cells of one pitch, lines 1.7 glyph heights apart. Returns
// where each line lies.
QList<DrawnLine> drawZone(QPainter &p, QPointF topLeft, const QStringList &lines, double capHeight)
{
    const QFont font = ocrb(capHeight);
    p.setFont(font);
    p.setPen(QColor(25, 25, 30));
    const QFontMetricsF metrics(font);
    const double pitch = metrics.horizontalAdvance(QLatin1Char('0'));
    QList<DrawnLine> drawn;
    for (int l = 0; l < lines.size(); ++l) {
        const double baseline = topLeft.y() + capHeight + l * 1.7 * capHeight;
        for (int i = 0; i < lines[l].size(); ++i)
            p.drawText(QPointF(topLeft.x() + i * pitch, baseline), QString(lines[l][i]));
        const double mid = baseline - capHeight / 2;
        drawn.append({QPointF(topLeft.x() + pitch / 2, mid),
            QPointF(topLeft.x() + (lines[l].size() - 0.5) * pitch, mid), capHeight});
    }
    return drawn;
}

// Text set in a proportional face, as a page's captions and printed fields are.
void drawCaption(QPainter &p, QRectF box, double capHeight)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(int(capHeight * 1.4));
    p.setFont(font);
    p.setPen(QColor(40, 40, 60));
    p.drawRect(box);
    const QStringList words
        = {"Surname / Nom / Apellidos", "Given names / Prenoms", "Nationality / Nationalite"};
    for (int i = 0; i < words.size(); ++i)
        p.drawText(QPointF(box.left() + capHeight, box.top() + (i + 1.2) * capHeight * 2.2), words[i]);
}

QImage blankPage(QSize size, QColor paper = QColor(235, 232, 225))
{
    QImage page(size, QImage::Format_RGB32);
    page.fill(paper);
    return page;
}

// The page turned by `degrees` about its centre onto a canvas that holds all of it, over a dark
// table; `where` follows the lines.
QImage turned(const QImage &page, double degrees, QList<DrawnLine> &where)
{
    QTransform t;
    t.rotate(degrees);
    const QRectF bounds = t.mapRect(QRectF(page.rect()));
    QTransform placed = t * QTransform::fromTranslate(-bounds.left(), -bounds.top());
    QImage out(bounds.size().toSize() + QSize(2, 2), QImage::Format_RGB32);
    out.fill(QColor(50, 45, 40));
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setTransform(placed);
    p.drawImage(0, 0, page);
    for (DrawnLine &l : where)
        l.left = placed.map(l.left), l.right = placed.map(l.right);
    return out;
}

double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Whether `found` is the line drawn, either way round: on it, and reaching its ends to within the
// margin the rectifier samples beyond them, without running far past them.
bool sameLine(const ZoneLine &found, const DrawnLine &drawn)
{
    const double length = distance(found.left, found.right), h = drawn.height;
    const QPointF u = (found.right - found.left) / length, v(-u.y(), u.x());
    const QPointF middle = (drawn.left + drawn.right) / 2;
    const double across = std::abs(QPointF::dotProduct(middle - found.left, v));
    const double a = QPointF::dotProduct(drawn.left - found.left, u),
                 b = QPointF::dotProduct(drawn.right - found.left, u);
    return across < 0.5 * h && std::min(a, b) > -1.5 * h && std::max(a, b) < length + 1.5 * h
        && length < distance(drawn.left, drawn.right) + 4 * h;
}

bool sameZone(const ZoneCandidate &found, const QList<DrawnLine> &drawn)
{
    if (found.lines.size() != size_t(drawn.size()))
        return false;
    for (const DrawnLine &d : drawn)
        if (std::none_of(
                found.lines.begin(), found.lines.end(), [&](const ZoneLine &f) { return sameLine(f, d); }))
            return false;
    return true;
}

// The rows of a stretch of strip columns that hold print: from the first to the last row darker
// than halfway to the stretch's darkest row.
std::pair<double, double> inkRows(const GrayImage &strip, int from, int to)
{
    std::vector<double> rows(size_t(strip.height), 0);
    for (int y = 0; y < strip.height; ++y)
        for (int x = from; x < to; ++x)
            rows[size_t(y)] += 255 - strip.at(x, y);
    const double peak = *std::max_element(rows.begin(), rows.end());
    int top = 0, bottom = strip.height - 1;
    while (rows[size_t(top)] < peak / 2)
        ++top;
    while (rows[size_t(bottom)] < peak / 2)
        --bottom;
    return {top, bottom};
}

// A straightened line as the rectifier makes it: glyphs 32 pixels high centred on a 64-row strip, at
// `pitch`, growing by `growth` of it from one end to the other. Returns the glyphs' centres.
std::vector<double> drawStrip(LineStrip &strip, const QString &line, double pitch, double growth = 0)
{
    const double margin = 60;
    const int cells = int(line.size());
    std::vector<double> centres;
    for (int i = 0; i < cells; ++i) {
        const double f = double(i) / (cells - 1);
        centres.push_back(margin + pitch * (cells - 1) * (f + growth / 2 * (f * f - f)));
    }
    QImage image(int(centres.back() + margin + pitch), 64, QImage::Format_RGB32);
    image.fill(QColor(230, 230, 225));
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QFont font = ocrb(26);
        p.setFont(font);
        p.setPen(QColor(20, 20, 20));
        const QFontMetricsF metrics(font);
        for (int i = 0; i < cells; ++i) {
            const double w = metrics.horizontalAdvance(line[i]);
            p.drawText(QPointF(centres[size_t(i)] - w / 2, 32 + 13), QString(line[i]));
        }
    }
    strip.image = GrayImage::fromQImage(image);
    strip.glyphHeight = 32;
    strip.centres.clear();
    for (int x = 0; x < image.width(); ++x)
        strip.centres.emplace_back(x, 100);
    return centres;
}

// Paper-white over the columns from `from` to `to`: a glare spot over the print.
void glare(LineStrip &strip, double from, double to)
{
    for (int y = 0; y < strip.image.height; ++y)
        for (int x = std::max(0, int(from)); x < std::min(strip.image.width, int(to)); ++x)
            strip.image.at(x, y) = 250;
}

// Ink over the columns from `from` to `to` across the glyph band: a blot, a stamp's edge, a thick
// frame stroke beside the print.
void blot(LineStrip &strip, double from, double to)
{
    for (int y = 16; y < 48; ++y)
        for (int x = std::max(0, int(from)); x < std::min(strip.image.width, int(to)); ++x)
            strip.image.at(x, y) = 30;
}

// Whether the cells hold the drawn glyphs' places in order, each within `reach` of its glyph's middle:
// the zone's own cells, or, where spare cells were placed past its ends, one run of them.
QString missedCells(const ZoneCells &zone, const std::vector<std::vector<double>> &centres, double reach)
{
    QString miss;
    for (size_t l = 0; l < zone.rows.size(); ++l) {
        const std::vector<CellBox> &row = zone.rows[l];
        const std::vector<double> &drawn = centres[l];
        if (row.size() != drawn.size() + 2 * size_t(zone.spareCells))
            return QStringLiteral("line %1: %2 cells").arg(l + 1).arg(row.size());
        QString worst;
        bool held = false;
        for (size_t offset = 0; offset <= 2 * size_t(zone.spareCells) && !held; ++offset) {
            held = true;
            for (size_t i = 0; i < drawn.size() && held; ++i)
                if (std::abs(row[offset + i].cx - drawn[i]) > reach) {
                    held = false;
                    worst = QStringLiteral("line %1 cell %2 at %3, drawn at %4")
                                .arg(l + 1)
                                .arg(i)
                                .arg(row[offset + i].cx)
                                .arg(drawn[i]);
                }
        }
        if (!held)
            miss += worst + QLatin1Char(' ');
    }
    return miss;
}

} // namespace

class OcrStagesTest : public QObject
{
    Q_OBJECT

private slots:
    void locatesTheZone_data()
    {
        QTest::addColumn<double>("turn");
        QTest::addColumn<bool>("caption");
        QTest::addColumn<bool>("secondCard");
        QTest::addColumn<int>("capHeight");
        QTest::addColumn<int>("guilloche"); // none, pale, dark
        QTest::addColumn<bool>("label"); // a title printed inside the zone's frame, just above it
        QTest::newRow("caption box above the zone") << 0.0 << true << false << 22 << 0 << false;
        QTest::newRow("two cards in one picture") << 0.0 << false << true << 18 << 0 << false;
        QTest::newRow("page a quarter turn clockwise") << 90.0 << true << false << 20 << 0 << false;
        QTest::newRow("page a quarter turn back") << 270.0 << false << false << 20 << 0 << false;
        QTest::newRow("page upside down and tilted") << 192.0 << true << false << 24 << 0 << false;
        QTest::newRow("card tilted, small scan") << -9.0 << false << false << 6 << 0 << false;
        QTest::newRow("guilloche over the page and its zone") << 4.0 << true << false << 20 << 1 << false;
        QTest::newRow("dark guilloche over the page and its zone")
            << 6.0 << false << false << 16 << 2 << false;
        QTest::newRow("zone titled inside its frame") << 3.0 << false << false << 20 << 0 << true;
        QTest::newRow("page tilted 45 degrees") << 45.0 << true << false << 20 << 0 << false;
        QTest::newRow("page turned 135 degrees") << 135.0 << false << false << 18 << 0 << false;
    }
    void locatesTheZone()
    {
        QFETCH(double, turn);
        QFETCH(bool, caption);
        QFETCH(bool, secondCard);
        QFETCH(int, capHeight);
        QFETCH(int, guilloche);
        QFETCH(bool, label);
        const double h = capHeight;
        const bool card = secondCard || capHeight < 10;
        const QStringList zone = card ? kCardZone : kPassportZone;
        // Page proportions of the document type: a passport's data page, or cards side by side.
        const QSize size
            = card ? QSize(int(h * (secondCard ? 80 : 40)), int(h * 21)) : QSize(int(h * 55), int(h * 38));
        QImage page = blankPage(size);
        QList<QList<DrawnLine>> zones;
        {
            QPainter p(&page);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            if (guilloche) {
                // Security print: close waves of coloured line, over the zone as well.
                p.setPen(QPen(guilloche == 1 ? QColor(215, 140, 110) : QColor(120, 50, 150), h / 5));
                for (double y0 = 0; y0 < size.height(); y0 += h / 4) {
                    QPainterPath wave(QPointF(0, y0));
                    for (double x = 0; x < size.width(); x += h / 2)
                        wave.lineTo(x, y0 + h * std::sin(x / (h * 2.3) + y0 / h));
                    p.drawPath(wave);
                }
            }
            if (caption)
                drawCaption(p, QRectF(h * 3, h * 6, h * 40, h * 9), h);
            // A frame ruled around the zone, a line height off its print.
            const QPointF at(h * 2.5, size.height() - h * (card ? 7.5 : 6.0));
            const QRectF frame(
                at - QPointF(h, h), QSizeF(h * (zone[0].size() * 1.15 + 2), h * (1.7 * zone.size() + 1)));
            const double title = label ? 1.6 * h : 0; // the frame reaches up over the title
            for (const double dx :
                secondCard ? std::vector<double> {0, size.width() / 2.0} : std::vector<double> {0}) {
                zones.append(drawZone(p, at + QPointF(dx, 0), zone, h));
                p.setPen(QPen(QColor(190, 40, 40), std::max(1.0, h / 10)));
                p.drawRect(frame.adjusted(dx, -title, dx, 0));
                if (label) {
                    QFont font(QStringLiteral("DejaVu Sans"));
                    font.setBold(true);
                    font.setPixelSize(int(h * 0.9));
                    p.setFont(font);
                    p.setPen(QColor(190, 40, 40));
                    p.drawText(QPointF(at.x() + dx, at.y() - h * 0.45),
                        QStringLiteral("ZONE DE LECTURE AUTOMATIQUE"));
                }
            }
            if (secondCard)
                p.fillRect(QRectF(size.width() / 2.0 - h * 0.5, 0, h, size.height()), QColor(60, 55, 50));
        }
        QList<DrawnLine> where;
        for (const auto &z : zones)
            where += z;
        const QImage picture = turned(page, turn, where);
        GrayImage blackInk;
        const GrayImage gray = GrayImage::fromQImage(picture, &blackInk);
        const std::vector<ZoneCandidate> found = locateZones(gray, {}, &blackInk);
        QVERIFY(!found.empty());
        // The zones drawn are the best candidates, whatever else is on the page (each may come twice,
        // as both searches measured it).
        for (qsizetype z = 0; z < zones.size(); ++z) {
            const QList<DrawnLine> lines = where.mid(z * zone.size(), zone.size());
            const auto best = found.begin() + std::min<qsizetype>(2 * zones.size(), qsizetype(found.size()));
            QVERIFY2(
                std::any_of(found.begin(), best, [&](const ZoneCandidate &c) { return sameZone(c, lines); }),
                qPrintable(QStringLiteral("zone %1 is not among the best %2 of %3 candidates")
                               .arg(z + 1)
                               .arg(2 * zones.size())
                               .arg(found.size())));
        }
    }

    // A line photographed at a slant, on a page that bends: one end taller than the other, the middle
    // sagging. Straightened, the glyphs stand on one level band of one height.
    void straightensASlantedBentLine_data()
    {
        QTest::addColumn<double>("keystone");
        QTest::addColumn<double>("sag");
        QTest::newRow("right end a quarter taller") << 0.25 << 0.0;
        QTest::newRow("middle sagging by a glyph's height") << 0.0 << 1.0;
        QTest::newRow("both") << 0.2 << -0.8;
    }
    void straightensASlantedBentLine()
    {
        QFETCH(double, keystone);
        QFETCH(double, sag);
        const double h = 24;
        const QString line = QStringLiteral("L898902C36UTO7408122F1204159ZE184226B0123410");
        QImage flat = blankPage(QSize(int(h * 54), int(h * 8)));
        QList<DrawnLine> drawn;
        {
            QPainter p(&flat);
            p.setRenderHint(QPainter::TextAntialiasing);
            drawn = drawZone(p, QPointF(h * 3, h * 3.5), {line}, h);
        }
        // Perspective: the right end grows by `keystone` about the line's middle row.
        const double mid = drawn[0].left.y(), x0 = drawn[0].left.x(), x1 = drawn[0].right.x();
        const QPolygonF from(
            {QPointF(x0, mid - h), QPointF(x1, mid - h), QPointF(x1, mid + h), QPointF(x0, mid + h)});
        const double grow = 1 + keystone;
        const double x1s = x0 + (x1 - x0) * (1 + keystone / 2);
        const QPolygonF to({QPointF(x0, mid - h), QPointF(x1s, mid - h * grow), QPointF(x1s, mid + h * grow),
            QPointF(x0, mid + h)});
        QTransform perspective;
        QVERIFY(QTransform::quadToQuad(from, to, perspective));
        QImage slanted = blankPage(QSize(int(x1s + h * 4), flat.height()));
        {
            QPainter p(&slanted);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.setTransform(perspective);
            p.drawImage(0, 0, flat);
        }
        // The bend: each column moved down by a parabola, `sag` glyph heights at the middle.
        QImage bent = slanted.copy();
        const double centre = (x0 + x1s) / 2, half = (x1s - x0) / 2;
        for (int x = 0; x < bent.width(); ++x) {
            const double u = (x - centre) / half;
            const int shift = int(std::lround(sag * h * (1 - u * u)));
            for (int y = 0; y < bent.height(); ++y) {
                const int sy = std::clamp(y - shift, 0, bent.height() - 1);
                bent.setPixel(x, y, slanted.pixel(x, sy));
            }
        }
        // Located roughly, as on a reduced copy: the straight line between the ends, a little short.
        const ZoneLine located {perspective.map(drawn[0].left) + QPointF(h, 0),
            perspective.map(drawn[0].right) - QPointF(h, 0), h * (1 + keystone / 2)};
        const LineStrip strip = rectifyLine(GrayImage::fromQImage(bent), located);
        QVERIFY(!strip.image.isEmpty());
        // Eight stretches along the print: each band centred and as high as the others.
        const int printFrom = int(strip.glyphHeight * 2.5),
                  printTo = strip.image.width - int(strip.glyphHeight * 2.5);
        std::vector<double> heights;
        for (int k = 0; k < 8; ++k) {
            const int a = printFrom + (printTo - printFrom) * k / 8,
                      b = printFrom + (printTo - printFrom) * (k + 1) / 8;
            const auto [top, bottom] = inkRows(strip.image, a, b);
            const double middle = (top + bottom) / 2;
            QVERIFY2(std::abs(middle - (strip.image.height - 1) / 2.0) <= 2.5,
                qPrintable(QStringLiteral("stretch %1: band centred on row %2 of %3")
                               .arg(k)
                               .arg(middle)
                               .arg(strip.image.height)));
            heights.push_back(bottom - top + 1);
        }
        const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
        QVERIFY2(*high - *low <= 0.12 * strip.glyphHeight,
            qPrintable(QStringLiteral("band heights from %1 to %2 pixels").arg(*low).arg(*high)));
    }

    // Cells found where the glyphs were drawn, to a small share of the pitch, whatever hides part of
    // the line.
    void cutsTheCells_data()
    {
        QTest::addColumn<double>("glareFrom");
        QTest::addColumn<double>("glareTo");
        QTest::addColumn<double>("growth");
        QTest::newRow("even print") << 0.0 << 0.0 << 0.0;
        QTest::newRow("glare over seven cells in the middle") << 17.0 << 24.0 << 0.0;
        QTest::newRow("pitch growing along a slanted line") << 0.0 << 0.0 << 0.09;
        QTest::newRow("glare, slanted") << 5.0 << 11.0 << -0.07;
    }
    void cutsTheCells()
    {
        QFETCH(double, glareFrom);
        QFETCH(double, glareTo);
        QFETCH(double, growth);
        LineStrip strip;
        const double pitch = 30;
        const std::vector<double> centres = drawStrip(strip, kPassportZone[1], pitch, growth);
        if (glareTo > glareFrom)
            glare(strip, centres[size_t(glareFrom)] - pitch / 2, centres[size_t(glareTo)] + pitch / 2);
        const std::vector<CellBox> cells = segmentLine(strip, 44);
        QCOMPARE(cells.size(), size_t(44));
        for (size_t i = 0; i < cells.size(); ++i)
            QVERIFY2(std::abs(cells[i].cx - centres[i]) < 0.15 * pitch,
                qPrintable(
                    QStringLiteral("cell %1 at %2, drawn at %3").arg(i).arg(cells[i].cx).arg(centres[i])));
    }

    // A glare spot over the end of one line: that line's cells follow the other line's ends, not the
    // print it has left.
    void cutsALineMissingItsEnd_data()
    {
        QTest::addColumn<bool>("rightEnd");
        QTest::newRow("right end gone") << true;
        QTest::newRow("left end gone") << false;
    }
    void cutsALineMissingItsEnd()
    {
        QFETCH(bool, rightEnd);
        const double pitch = 28;
        std::vector<LineStrip> strips(2);
        std::vector<double> centres;
        for (int l = 0; l < 2; ++l)
            centres = drawStrip(strips[size_t(l)], kPassportZone[size_t(l)], pitch);
        if (rightEnd)
            glare(strips[1], centres[38] - pitch / 2, strips[1].image.width);
        else
            glare(strips[1], 0, centres[6] + pitch / 2);
        const std::vector<ZoneCells> ways = segmentZone(strips);
        QVERIFY(!ways.empty());
        const ZoneCells *zone = &ways.front();
        QCOMPARE(zone->rows.size(), size_t(2));
        for (const auto &row : zone->rows) {
            QCOMPARE(row.size(), size_t(44));
            for (size_t i = 0; i < row.size(); ++i)
                QVERIFY2(std::abs(row[i].cx - centres[i]) < 0.15 * pitch,
                    qPrintable(
                        QStringLiteral("cell %1 at %2, drawn at %3").arg(i).arg(row[i].cx).arg(centres[i])));
        }
    }

    // The cells fitted to the classifier's evidence of glyphs, as the reader cuts a zone: each drawn
    // glyph inside its cell, whatever hides or crowds the print.
    void fitsTheCellsToTheGlyphs_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<double>("growth");
        QTest::newRow("one line lost its right end") << "right end of line 2" << 0.0;
        QTest::newRow("one line lost its left end") << "left end of line 2" << 0.0;
        QTest::newRow("glare gap over both lines") << "middle of both" << 0.0;
        QTest::newRow("keystone: the pitch grows a fifth along the lines") << "" << 0.2;
        QTest::newRow("keystone, a line lost its right end") << "right end of line 2" << -0.18;
        QTest::newRow("a glyph-wide blot beside the zone") << "blot left of both" << 0.0;
        QTest::newRow("blots beside both ends") << "blots at both ends" << 0.0;
    }
    void fitsTheCellsToTheGlyphs()
    {
        QFETCH(QString, damage);
        QFETCH(double, growth);
        const double pitch = 28;
        std::vector<LineStrip> strips(2);
        std::vector<std::vector<double>> centres;
        for (int l = 0; l < 2; ++l)
            centres.push_back(drawStrip(strips[size_t(l)], kPassportZone[l], pitch, growth));
        const std::vector<double> &c = centres[1];
        if (damage == QLatin1String("right end of line 2"))
            glare(strips[1], c[37] - pitch / 2, strips[1].image.width);
        else if (damage == QLatin1String("left end of line 2"))
            glare(strips[1], 0, c[6] + pitch / 2);
        for (size_t l = 0; l < 2; ++l) {
            const std::vector<double> &d = centres[l];
            if (damage == QLatin1String("middle of both"))
                glare(strips[l], d[15] - pitch / 2, d[26] + pitch / 2);
            if (damage.startsWith(QLatin1String("blot")))
                blot(strips[l], d[0] - 1.45 * pitch, d[0] - 0.8 * pitch);
            if (damage == QLatin1String("blots at both ends"))
                blot(strips[l], d[43] + 0.8 * pitch, d[43] + 1.45 * pitch);
        }
        const CellClassifier classifier;
        // The grid itself, without each cell's last move to where the classifier is surest.
        SegmentSettings settings;
        settings.jitter = 0;
        const std::vector<ZoneCells> ways
            = segmentZone(strips, settings, [&](const GrayImage &strip, const std::vector<CellBox> &cells) {
                  return classifier.classify(strip, cells);
              });
        QCOMPARE(ways.size(), size_t(1));
        const QString missed = missedCells(ways.front(), centres, 0.15 * pitch);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
    }
};

KELMOR_TEST_MAIN(OcrStagesTest)
#include "ocr_stages_test.moc"
