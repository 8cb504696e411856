// kelmor-cell-bench: how fast the cell classifier is, and whether its probabilities mean what they
// say on print it was not trained on.
//
//   kelmor-cell-bench [--lines N] [--photos DIR]
//
// Speed: a TD3 zone (2 x 44 cells) on one core. Calibration: lines drawn by Qt (another renderer
// than the training script's) under blur, noise, JPEG and boxes placed a little off; with --photos,
// also the zone lines of a folder of pictures with truth.jsonl giving each line's geometry (p0, p1,
// height), cut straight along that geometry. Per source: accuracy and a reliability table
// (confidence bins against accuracy, with the expected calibration error).

#include "cell_classifier.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

// Converting to RGB32 first lets each row be read as QRgb values, whatever format the picture came
// in.
GrayImage lumaOf(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    GrayImage out(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            out.at(x, y) = GrayImage::luma(qRed(line[x]), qGreen(line[x]), qBlue(line[x]));
    }
    return out;
}

// Copied row by row because QImage pads its scan lines to four bytes: a row 45 pixels wide takes
// 48 bytes.
QImage toImage(const GrayImage &g)
{
    QImage image(g.width, g.height, QImage::Format_Grayscale8);
    for (int y = 0; y < g.height; ++y)
        std::copy_n(g.row(y), g.width, image.scanLine(y));
    return image;
}

// Confidence of the top glyph against whether it is right.
class Reliability
{
public:
    // Records one cell under the confidence of its top glyph; on a tie the first glyph in
    // kMrzGlyphs order wins. The posterior's positions and kMrzGlyphs must share that order.
    void add(const GlyphPosterior &p, char truth)
    {
        const auto best = std::max_element(p.begin(), p.end()) - p.begin();
        const double confidence = p[size_t(best)];
        const bool right = kMrzGlyphs[best] == truth;
        size_t bin = 0;
        // Climbs while the next edge is reached, so a value on an edge belongs to the upper bin.
        // 0.93 passes 0.5, 0.7, 0.8 and 0.9, stops before 0.95 and lands in bin 4. The bound on
        // bin keeps even 1.0 in the last bin.
        while (bin + 1 < kEdges.size() - 1 && confidence >= kEdges[bin + 1])
            ++bin;
        m_bins[bin].cells += 1;
        m_bins[bin].right += right;
        m_bins[bin].confidence += confidence;
        m_cells += 1;
        m_right += right;
    }
    // Adds up sums and not rates, so figures taken from the merged table weigh every cell equally,
    // however unequal the parts were.
    void merge(const Reliability &other)
    {
        for (size_t b = 0; b < m_bins.size(); ++b) {
            m_bins[b].cells += other.m_bins[b].cells;
            m_bins[b].right += other.m_bins[b].right;
            m_bins[b].confidence += other.m_bins[b].confidence;
        }
        m_cells += other.m_cells;
        m_right += other.m_right;
    }
    double accuracy() const { return m_cells ? double(m_right) / m_cells : 0; }
    long cells() const { return m_cells; }
    // The gap between accuracy and mean confidence per bin, weighted by the bin's share of cells.
    // With 80 cells at 95% right and 90% confident, and 20 at 50% right and 60% confident, it is
    // 0.05 * 0.8 + 0.1 * 0.2 = 0.06. Without any cells all bins are skipped and the result is 0,
    // with no division by zero.
    double ece() const
    {
        double e = 0;
        for (const Bin &b : m_bins) {
            if (b.cells)
                e += std::abs(double(b.right) / b.cells - b.confidence / b.cells) * b.cells / m_cells;
        }
        return e;
    }
    void print(const char *title) const
    {
        std::printf("\n%s: %ld glyph cells, accuracy %.2f%%, ECE %.2f%%\n", title, m_cells, 100 * accuracy(),
            100 * ece());
        std::printf("  %-15s %8s %9s %10s\n", "confidence", "cells", "accuracy", "mean conf");
        for (size_t b = 0; b < m_bins.size(); ++b) {
            // An empty bin has no rates to print, and the divisions below need a count above zero.
            if (!m_bins[b].cells)
                continue;
            // The last edge lies slightly above 1 and is shown as 1.
            std::printf("  [%.3f, %.3f) %8ld %8.2f%% %9.2f%%\n", kEdges[b], std::min(kEdges[b + 1], 1.0),
                m_bins[b].cells, 100.0 * m_bins[b].right / m_bins[b].cells,
                100.0 * m_bins[b].confidence / m_bins[b].cells);
        }
    }

private:
    // Ascending edges of half-open bins, nine edges for eight bins, closer together near 1. The
    // last one exceeds 1 so that a confidence of exactly 1 still falls inside the last bin.
    static constexpr std::array<double, 9> kEdges {0, 0.5, 0.7, 0.8, 0.9, 0.95, 0.99, 0.999, 1.0001};
    struct Bin
    {
        // Running totals: confidence is the sum over the bin's cells and becomes a mean only when
        // divided by cells.
        long cells = 0, right = 0;
        double confidence = 0;
    };
    std::array<Bin, kEdges.size() - 1> m_bins {};
    long m_cells = 0, m_right = 0;
};

struct Line
{
    // The boxes below are in this strip's pixels, one per character and in reading order, which is
    // how results are matched to the text.
    GrayImage strip;
    std::vector<CellBox> cells;
};

class QtLineRenderer
{
public:
    // Fonts need a running QGuiApplication, so main constructs the renderer after it.
    QtLineRenderer()
    {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(KELMOR_OCRB_FONT));
        m_family = id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
    }

    // A line drawn four times larger and reduced, its cells where Qt put the glyphs.
    Line render(const QString &text, double glyphHeight, QColor paper = QColor(228, 226, 220),
        QColor ink = QColor(20, 20, 30)) const
    {
        constexpr int kOversampling = 4;
        QFont font(m_family);
        // The font size is found by measuring a capital H at 100 px and scaling. If H were 70 px
        // high there, glyphs of 16 px drawn four times larger would need 100 * 64 / 70, rounded to
        // 91 px.
        font.setPixelSize(100);
        const double capAt100 = QFontMetricsF(font).tightBoundingRect(QStringLiteral("H")).height();
        font.setPixelSize(std::max(4, int(std::lround(100 * glyphHeight * kOversampling / capAt100))));
        const QFontMetricsF metrics(font);
        const double pitch = metrics.horizontalAdvance(QLatin1Char('H'));
        const double cap = metrics.tightBoundingRect(QStringLiteral("H")).height();
        const int margin = int(2 * pitch);
        // Both sides are cut to a multiple of four, so the reduction is exactly fourfold and the
        // boxes can be scaled by the same factor. A width of 1003 becomes 1000, then 250.
        QImage image(int(2 * margin + pitch * text.size()) / kOversampling * kOversampling,
            int(cap * 3) / kOversampling * kOversampling, QImage::Format_RGB32);
        image.fill(paper);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(ink);
        // Puts the baseline half a capital's height below the middle, so capitals are centred on
        // the line where the boxes have their cy.
        const double baseline = image.height() / 2.0 + cap / 2;
        // Each glyph is drawn on its own at a multiple of the pitch, so text layout cannot shift
        // it away from its box.
        for (int i = 0; i < text.size(); ++i)
            painter.drawText(QPointF(margin + i * pitch, baseline), text.mid(i, 1));
        painter.end();
        const QImage reduced = image.scaled(image.width() / kOversampling, image.height() / kOversampling,
            Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        Line line {lumaOf(reduced), {}};
        const double s = 1.0 / kOversampling;
        for (int i = 0; i < text.size(); ++i) {
            // The centre is computed in the large drawing, scaled down, then moved by half a pixel
            // because box coordinates put pixel centres on integers. With a pitch of 40 and a
            // margin of 80, the first cell is at (80 + 20) / 4 - 0.5 = 24.5.
            line.cells.push_back({float((margin + (i + 0.5) * pitch) * s - 0.5),
                float(image.height() / 2.0 * s - 0.5), float(pitch * s), float(cap * s)});
        }
        return line;
    }

private:
    QString m_family;
};

// A square mean done as a horizontal pass and then a vertical one, which costs far less than
// summing the whole square. Beyond the border the edge pixel is repeated, so the divisor stays 2 *
// radius + 1 everywhere. The second pass must read tmp, not src.
GrayImage boxBlurred(const GrayImage &src, int radius)
{
    if (radius <= 0)
        return src;
    GrayImage tmp(src.width, src.height), out(src.width, src.height);
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            int sum = 0;
            for (int k = -radius; k <= radius; ++k)
                sum += src.at(std::clamp(x + k, 0, src.width - 1), y);
            tmp.at(x, y) = uint8_t(sum / (2 * radius + 1));
        }
    }
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            int sum = 0;
            for (int k = -radius; k <= radius; ++k)
                sum += tmp.at(x, std::clamp(y + k, 0, src.height - 1));
            out.at(x, y) = uint8_t(sum / (2 * radius + 1));
        }
    }
    return out;
}

// Adds real compression artefacts by encoding and decoding in memory. The size does not change, so
// the line's cell boxes still fit.
GrayImage jpegRoundTrip(const GrayImage &g, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    toImage(g).save(&buffer, "JPG", quality);
    return lumaOf(QImage::fromData(bytes, "JPG"));
}

// One draw in eight adds a run of 2 to 7 fillers, as the upper bound 8 is excluded; the others add
// one random glyph. A run may overshoot and is cut: 42 characters plus a run of 5 make 47,
// shortened to 44.
QString randomZoneText(QRandomGenerator &random, int n)
{
    QString text;
    while (text.size() < n) {
        if (random.bounded(8) == 0)
            text += QString(random.bounded(2, 8), QLatin1Char('<'));
        else
            text += QLatin1Char(kMrzGlyphs[random.bounded(kMrzGlyphClasses)]);
    }
    return text.left(n);
}

void benchSpeed(const QtLineRenderer &renderer)
{
    // Constructed outside the timed loop, so reading the network does not count towards the
    // classification times.
    const CellClassifier classifier;
    // A fixed seed gives the same texts on each start, so timings can be compared between builds.
    QRandomGenerator random(7);
    // A TD3 zone, two lines of 44: at a phone's usual 16 px glyphs, at 32 px (a strip scaled up for
    // the segmenter: more strip pixels to average per patch pixel), and at 7 px (a small scan).
    for (const int height : {16, 32, 7}) {
        std::vector<Line> zone;
        for (int l = 0; l < 2; ++l)
            zone.push_back(renderer.render(randomZoneText(random, 44), height));
        std::vector<double> ms;
        // One value of each result is added up and used in the printout below, which keeps the
        // optimiser from dropping the work being timed.
        double sink = 0;
        for (int run = 0; run < 300; ++run) {
            QElapsedTimer timer;
            timer.start();
            for (const Line &line : zone) {
                for (const GlyphPosterior &p : classifier.classify(line.strip, line.cells))
                    sink += p[0];
            }
            ms.push_back(timer.nsecsElapsed() / 1e6);
        }
        // After sorting, 300 samples give the least at index 0, the median at 150 and the 95th
        // percentile at 285. The time per cell divides by 88, two lines of 44: 4.4 ms would be 50
        // us.
        std::sort(ms.begin(), ms.end());
        // The least time is what the code costs; the median adds what else the machine was doing.
        std::printf(
            "speed: a TD3 zone (88 cells, %2d px glyphs) in %.2f ms least, %.2f ms median, %.2f ms p95 "
            "(%.1f us a cell least), one core%s\n",
            height, ms.front(), ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.front() * 1000 / 88,
            sink < 0 ? "!" : "");
    }
    // Timed only now, when the classifier above already exists, so this shows the cost of every
    // construction after the first.
    QElapsedTimer timer;
    timer.start();
    const CellClassifier another;
    std::printf("speed: a second classifier constructed in %.3f ms (the network is read once)\n",
        timer.nsecsElapsed() / 1e6);
}

// Draws each line, degrades it, shifts its boxes and scores every cell against the text it was
// drawn from. Results are gathered per glyph height and merged at the end for the full reliability
// table.
void benchQtLines(const QtLineRenderer &renderer, int lines)
{
    const CellClassifier classifier;
    // All the random choices come from this one seeded sequence, so one more draw anywhere in the
    // loop changes every line after it.
    QRandomGenerator random(2027);
    std::map<int, Reliability> byHeight;
    Reliability all;
    for (int n = 0; n < lines; ++n) {
        const QString text = randomZoneText(random, 30);
        // The heights take turns: 1,200 lines give 200 lines, or 6,000 cells, for each.
        const int heights[] = {7, 9, 12, 16, 22, 28};
        const int height = heights[n % 6];
        // Paper is 170 to 239 and ink 0 to 89, so before blur and noise they are at least 81 grey
        // levels apart.
        const int paper = 170 + random.bounded(70), ink = random.bounded(90);
        Line line = renderer.render(text, height, QColor(paper, paper, paper - 5), QColor(ink, ink, ink + 5));
        // The blur radius grows with the glyphs: 0 or 1 at 7 px, 0 to 3 at 28 px. Blur comes
        // before noise, as in a camera, so the noise stays sharp until JPEG acts on it.
        line.strip = boxBlurred(line.strip, random.bounded(std::max(1, height / 8) + 1));
        const int noise = random.bounded(12);
        // Each pixel moves by a whole number from -noise to +noise, clamped because a uint8_t
        // would otherwise wrap from white to black.
        for (uint8_t &v : line.strip.pixels)
            v = uint8_t(std::clamp(int(v) + int(random.bounded(2 * noise + 1)) - noise, 0, 255));
        line.strip = jpegRoundTrip(line.strip, 25 + random.bounded(36));
        // Imitates a segmenter that is slightly off. The centre moves before the pitch and height
        // change, so the shifts are fractions of the true box: with a pitch of 12 px, cx moves by
        // at most 1.44 px.
        for (CellBox &cell : line.cells) {
            cell.cx += float(random.bounded(0.24) - 0.12) * cell.pitch;
            cell.cy += float(random.bounded(0.16) - 0.08) * cell.height;
            cell.pitch *= float(0.93 + random.bounded(0.14));
            cell.height *= float(0.92 + random.bounded(0.16));
        }
        const std::vector<GlyphPosterior> posteriors = classifier.classify(line.strip, line.cells);
        // Posterior i belongs to cell i and so to character i of the text.
        for (size_t i = 0; i < posteriors.size(); ++i)
            byHeight[height].add(posteriors[i], char(text[qsizetype(i)].toLatin1()));
    }
    std::printf("\nQt-drawn OCR-B lines (blur, noise, JPEG 25-60, boxes off by up to 12%% pitch):\n");
    for (const auto &[height, r] : byHeight) {
        std::printf("  glyphs %2d px high: %6ld cells, accuracy %.2f%%, ECE %.2f%%\n", height, r.cells(),
            100 * r.accuracy(), 100 * r.ece());
        all.merge(r);
    }
    all.print("Qt-drawn lines, all heights");
}

// One cell of a picture straightened on its own: a small strip along the line's local direction,
// centred on the cell, so perspective along the line does not carry cells off their glyphs.
Line cutCell(const GrayImage &picture, QPointF centre, QPointF direction, double pitch, double height)
{
    // The direction is reduced to a unit vector, so only its angle matters here; it must not have
    // zero length.
    const double length = std::hypot(direction.x(), direction.y());
    const double ux = direction.x() / length, uy = direction.y() / length;
    // Four pitches by three heights leave surroundings on all sides of the cell. The strip keeps
    // the picture's scale, one pixel for one pixel, and is at least 8 by 8 even for tiny print.
    const int w = std::max(8, int(4 * pitch)), h = std::max(8, int(3 * height));
    Line line {GrayImage(w, h), {}};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Offsets from the strip's centre are turned into the picture along (ux, uy) and its
            // perpendicular (-uy, ux). For a level line, direction (1, 0), this is a plain crop
            // around the centre.
            const double along = x - w / 2.0, across = y - h / 2.0;
            // The truth is in pixel-area coordinates; sampleBilinear puts pixel centres on integers.
            const double px = centre.x() + ux * along - uy * across - 0.5;
            const double py = centre.y() + uy * along + ux * across - 0.5;
            line.strip.at(x, y) = uint8_t(std::lround(sampleBilinear(picture, float(px), float(py))));
        }
    }
    // At x = w / 2 and y = h / 2 both offsets are zero, so this point of the strip shows the
    // cell's true centre.
    line.cells.push_back({float(w / 2.0), float(h / 2.0), float(pitch), float(height)});
    return line;
}

// The cell centres of a truth line: its own list when it has one, else evenly between p0 and p1
// (right only where the picture has little perspective).
std::vector<QPointF> cellCentres(const QJsonObject &g, int n)
{
    std::vector<QPointF> centres;
    for (const QJsonValue &c : g.value(QStringLiteral("cells")).toArray())
        centres.emplace_back(c.toArray()[0].toDouble(), c.toArray()[1].toDouble());
    // A list of the wrong length cannot be matched to the characters, so it is dropped and the
    // centres are interpolated.
    if (int(centres.size()) == n)
        return centres;
    centres.clear();
    const QJsonArray a = g.value(QStringLiteral("p0")).toArray(), b = g.value(QStringLiteral("p1")).toArray();
    const QPointF p0(a[0].toDouble(), a[1].toDouble()), p1(b[0].toDouble(), b[1].toDouble());
    // p0 and p1 are treated as the outer ends of the line, not as the centres of its first and
    // last cells. With 44 cells the centres run from 1/88 to 87/88 of the way.
    for (int i = 0; i < n; ++i)
        centres.push_back(p0 + (p1 - p0) * ((i + 0.5) / n));
    return centres;
}

// Reads truth.jsonl one JSON object per line, cuts every cell out by its known geometry and scores
// it. Cells with exact places are kept apart from interpolated ones, so errors of placement are
// not counted against the classifier.
void benchPhotos(const QString &dir, bool show)
{
    QFile truthFile(QDir(dir).filePath(QStringLiteral("truth.jsonl")));
    if (!truthFile.open(QIODevice::ReadOnly)) {
        std::printf("\n%s: no truth.jsonl\n", qPrintable(dir));
        return;
    }
    const CellClassifier classifier;
    // [placed exactly][held back]
    Reliability sets[2][2];
    std::map<int, Reliability> byHeight;
    int pictures = 0, skipped = 0;
    while (!truthFile.atEnd()) {
        const QJsonObject truth = QJsonDocument::fromJson(truthFile.readLine()).object();
        const QJsonArray texts = truth.value(QStringLiteral("lines")).toArray();
        const QJsonArray geometry = truth.value(QStringLiteral("geometry")).toArray();
        const QImage image(QDir(dir).filePath(truth.value(QStringLiteral("file")).toString()));
        // A line that is not valid JSON gives an empty object and ends up here too, as do pictures
        // that cannot be read and texts without matching geometry.
        if (image.isNull() || texts.size() != geometry.size() || texts.isEmpty()) {
            ++skipped;
            continue;
        }
        ++pictures;
        const GrayImage picture = lumaOf(image);
        const bool held = truth.value(QStringLiteral("held_back")).toBool();
        const QJsonObject conditions = truth.value(QStringLiteral("conditions")).toObject();
        // A condition missing from the truth reads as 0, so a picture without any recorded counts
        // as flat.
        const bool flat = std::abs(conditions.value(QStringLiteral("keystone_deg")).toDouble()) <= 2
            && conditions.value(QStringLiteral("curvature")).toDouble() == 0;
        for (qsizetype l = 0; l < texts.size(); ++l) {
            const QString text = texts[l].toString();
            const QJsonObject g = geometry[l].toObject();
            const int n = int(text.size());
            const std::vector<QPointF> centres = cellCentres(g, n);
            const bool exact = flat || g.contains(QStringLiteral("cells"));
            const double height = g.value(QStringLiteral("height")).toDouble();
            QString read;
            for (int i = 0; i < n; ++i) {
                // Direction and pitch come from the two neighbours, or from one neighbour at
                // either end, so they follow a line that bends or narrows. With centres at x =
                // 100, 110 and 122, the middle pitch is 22 / 2 = 11 and the first is 10 / 1 = 10.
                const QPointF before = centres[size_t(std::max(0, i - 1))];
                const QPointF after = centres[size_t(std::min(n - 1, i + 1))];
                const QPointF span = after - before;
                const double pitch
                    = std::hypot(span.x(), span.y()) / (std::min(n - 1, i + 1) - std::max(0, i - 1));
                const Line cell = cutCell(picture, centres[size_t(i)], span, pitch, height);
                const GlyphPosterior p = classifier.classify(cell.strip, cell.cells.front());
                const char c = char(text[i].toLatin1());
                // The two flags serve as indexes 0 and 1: the first tells whether the place is
                // exact, the second whether the seed was held back.
                sets[exact][held].add(p, c);
                if (exact) {
                    // The key stands for a height range and is its upper label: 14 px goes under
                    // 15. The map's order then prints the ranges from small to large, and the
                    // printout below must use the same keys.
                    byHeight[height < 9   ? 8
                            : height < 12 ? 11
                            : height < 16 ? 15
                            : height < 24 ? 23
                                          : 99]
                        .add(p, c);
                }
                const auto best = std::max_element(p.begin(), p.end());
                // The question mark only affects the text printed with --show; the cell was
                // already scored by its top glyph.
                read += *best >= 0.5f ? QChar::fromLatin1(kMrzGlyphs[best - p.begin()]) : QLatin1Char('?');
            }
            if (show) {
                std::printf("%s line %lld%s\n  truth %s\n  read  %s\n",
                    qPrintable(truth.value(QStringLiteral("file")).toString()), qlonglong(l + 1),
                    exact ? "" : " (cells interpolated)", qPrintable(text), qPrintable(read));
            }
        }
    }
    std::printf("\n%s: %d pictures (%d skipped), cells cut along the truth geometry\n", qPrintable(dir),
        pictures, skipped);
    std::printf("cells placed exactly (per-cell truth, or keystone <= 2 deg and no curvature):\n");
    for (const auto &[top, r] : byHeight) {
        std::printf("  glyphs %s px high: %6ld cells, accuracy %.2f%%, ECE %.2f%%\n",
            top == 8        ? "   < 9"
                : top == 11 ? " 9-11"
                : top == 15 ? "12-15"
                : top == 23 ? "16-23"
                            : " >=24",
            r.cells(), 100 * r.accuracy(), 100 * r.ece());
    }
    sets[1][0].print("placed exactly, seeds open for tuning");
    sets[1][1].print("placed exactly, held-back seeds");
    // Starts from a copy of the open seeds and adds the held-back ones, so interpolated cells are
    // reported as one group.
    Reliability interpolated = sets[0][0];
    interpolated.merge(sets[0][1]);
    std::printf(
        "\ncells interpolated between p0 and p1 under perspective (placement error included): %ld cells, "
        "accuracy %.2f%%, ECE %.2f%%\n",
        interpolated.cells(), 100 * interpolated.accuracy(), 100 * interpolated.ece());
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the application is constructed, when Qt picks its platform plugin. A
    // value set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Speed and calibration of the passport reader's cell classifier"));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("lines"), QStringLiteral("Qt-drawn lines to classify"),
        QStringLiteral("N"), QStringLiteral("1200")});
    parser.addOption({QStringLiteral("photos"),
        QStringLiteral("a folder of pictures with truth.jsonl (line geometry); may repeat"),
        QStringLiteral("DIR")});
    parser.addOption(
        {QStringLiteral("show"), QStringLiteral("print each picture line as read (? below 0.5)")});
    parser.process(app);

    const QtLineRenderer renderer;
    benchSpeed(renderer);
    // Text that is not a number counts as 0 lines, which leaves only the headings and zero totals.
    benchQtLines(renderer, parser.value(QStringLiteral("lines")).toInt());
    // The option may be repeated, and every folder gets its own report instead of being pooled
    // with the others.
    for (const QString &dir : parser.values(QStringLiteral("photos")))
        benchPhotos(dir, parser.isSet(QStringLiteral("show")));
    return 0;
}
