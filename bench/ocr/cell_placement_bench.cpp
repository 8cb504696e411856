// kelmor-cell-placement-bench: how well the staged reader's cells sit on the print, against the
// cell geometry make-document-photos.py writes into truth.jsonl. Runs locate, rectify and segment
// as the reader does (the classifier judging the cuts), takes the first cut of the zone nearest the
// truth, and prints per set how many lines were placed right, cut a cell or more off, or drift.
// Held-back seeds are skipped: this is a tuning tool.
//
//   kelmor-cell-placement-bench --set DIR [--set DIR...] [--limit N] [--verbose]

#include "image_loader.h"
#include "locate/zone_locator.h"
#include "pipeline/learned_classifier.h"
#include "pipeline/staged_reader.h"
#include "rectify/line_rectifier.h"
#include "segment/zone_cells.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// Scores the cuts of a staged reader against known cell positions, one picture at a time. main
// turns a truth record into TruthLines, locates zones, cuts them, and has compare express a zone's
// first cut as signed offsets per cell, with pictureAt mapping strip positions back into the
// picture. Both reading directions are tried, and meanAbs picks the closest fit. The lines of that
// fit are then judged by their worst, middle and end offsets and added to a Tally, which is
// printed per set and summed over all sets.
struct TruthLine
{
    // In picture coordinates and in reading order: compare takes the reading direction from the
    // first cell to the last.
    std::vector<QPointF> cells;
    double height = 0;
};

// A strip position in the picture: along the sampled centre line, then across it.
QPointF pictureAt(const LineStrip &strip, double x, double y)
{
    const auto &c = strip.centres;
    const int n = int(c.size());
    // The index stops at the last segment, so a position outside the samples is carried on along
    // the nearest end segment: f then falls below 0 or rises above 1. With 100 centres, x = 99.5
    // gives i = 98 and f = 1.5.
    const int i = std::clamp(int(std::floor(x)), 0, n - 2);
    const double f = x - i;
    const QPointF along = c[size_t(i)] * (1 - f) + c[size_t(i + 1)] * f;
    const QPointF t = c[size_t(i + 1)] - c[size_t(i)];
    // Deliberately not scaled to length 1: its length is the picture distance between two
    // neighbouring samples, so a strip row is taken to be as large as a strip column. With samples
    // 2 picture pixels apart and a strip 31 high, y = 17 lies 2 rows off the middle row 15, which
    // is 4 picture pixels.
    const QPointF normal(-t.y(), t.x());
    return along + normal * (y - (strip.image.height - 1) / 2.0);
}

struct LineFit
{
    // Signed: positive means the cut lies further on in reading direction than the print. compare
    // fills both vectors together, so index k is the same cell in each.
    std::vector<double> along; // per cell, in truth pitches
    std::vector<double> across; // per cell, in glyph heights
};

// The cells of one zone cut against the truth lines, read in the given order; none when the counts
// differ.
std::optional<std::vector<LineFit>> compare(
    const ZoneCells &zone, const std::vector<TruthLine> &truth, bool reversed)
{
    if (zone.rows.size() != truth.size())
        return std::nullopt;
    std::vector<LineFit> fits;
    for (size_t l = 0; l < truth.size(); ++l) {
        const size_t s = reversed ? truth.size() - 1 - l : l;
        // Spare cells sit at both ends of a row and have no counterpart in the truth, so they are
        // cut away before the counts are compared.
        const std::vector<CellBox> row(
            zone.rows[s].begin() + zone.spareCells, zone.rows[s].end() - zone.spareCells);
        const auto &t = truth[l].cells;
        if (row.size() != t.size())
            return std::nullopt;
        // One cell's step, averaged over the whole line: 44 cells have 43 gaps between their
        // centres. This takes the truth line as straight and evenly spaced.
        const QPointF dir = (t.back() - t.front()) / double(t.size() - 1);
        const double pitch = std::hypot(dir.x(), dir.y());
        const QPointF u = dir / pitch, n(-u.y(), u.x());
        LineFit fit;
        for (size_t k = 0; k < t.size(); ++k) {
            const CellBox &c = row[reversed ? row.size() - 1 - k : k];
            // The offset is split into a part along the line and a part across it by projecting it
            // on u and n. For a step of 20 pixels, a cut 5 pixels too far along gives +0.25.
            const QPointF d = pictureAt(zone.strips[s], c.cx, c.cy) - t[k];
            fit.along.push_back(QPointF::dotProduct(d, u) / pitch);
            fit.across.push_back(QPointF::dotProduct(d, n) / truth[l].height);
        }
        fits.push_back(std::move(fit));
    }
    return fits;
}

// Only offsets along the line count here. A fit without cells gets a huge value, so it can neither
// win against a real one nor pass main's limit of 3 pitches.
double meanAbs(const std::vector<LineFit> &fits)
{
    double sum = 0;
    int n = 0;
    for (const LineFit &f : fits)
        for (double a : f.along)
            sum += std::abs(a), ++n;
    return n ? sum / n : 1e9;
}

struct Tally
{
    // pictures is the base for the zone shares: a picture ends up under noZone, under wrongCount,
    // or has its lines judged.
    int pictures = 0, noZone = 0, wrongCount = 0, zonesRight = 0;
    // Each judged line falls in exactly one of linesRight, shifted and drifting, so the three add
    // up to lines.
    int lines = 0, linesRight = 0, shifted = 0, drifting = 0, spare = 0;
    long cells = 0, cellsWithin15 = 0, cellsWithin30 = 0;
    double acrossSum = 0;
    double ms = 0;
};

// The divisors are held at 1 or more, so a set in which nothing was read prints zeros instead of
// dividing by zero.
void print(const QString &name, const Tally &t)
{
    std::printf("%-10s pictures %4d | zone missing %3d, cell count wrong %3d | zones with every cell within "
                "0.3 pitch %4d = %5.1f%%\n",
        qPrintable(name), t.pictures, t.noZone, t.wrongCount, t.zonesRight,
        100.0 * t.zonesRight / std::max(1, t.pictures));
    std::printf("%-10s lines %4d: right %4d, a cell or more off %3d, drifting %3d | cells within 0.15 pitch "
                "%5.1f%%, 0.3 pitch %5.1f%%, mean |across| %.3f height | spare end cells on %d zones | %.0f "
                "ms a picture\n",
        "", t.lines, t.linesRight, t.shifted, t.drifting, 100.0 * t.cellsWithin15 / std::max(1L, t.cells),
        100.0 * t.cellsWithin30 / std::max(1L, t.cells), t.acrossSum / std::max(1L, t.cells), t.spare,
        t.ms / std::max(1, t.pictures));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription("How well the staged reader's cells sit on generated print.");
    cli.addHelpOption();
    cli.addOption({"set", "A folder with truth.jsonl holding cell geometry; repeatable.", "dir"});
    cli.addOption({"limit", "Read only the first N pictures of each set.", "n"});
    cli.addOption({"verbose", "Print every line not placed right."});
    cli.process(app);
    // -1 stands for no limit, while a limit of 0 reads nothing.
    const int limit = cli.isSet("limit") ? cli.value("limit").toInt() : -1;
    const bool verbose = cli.isSet("verbose");

    const LearnedGlyphClassifier classifier;
    const StagedReaderSettings settings;
    const StagedMrzReader reader(classifier, settings);
    Tally all;
    for (const QString &dir : cli.values("set")) {
        QFile file(QDir(dir).filePath("truth.jsonl"));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "no truth.jsonl in %s\n", qPrintable(dir));
            return 1;
        }
        Tally tally;
        int read = 0;
        while (!file.atEnd()) {
            const QJsonObject o = QJsonDocument::fromJson(file.readLine()).object();
            // These records are passed over before the limit is looked at, so they do not use up
            // any of the N pictures. A line that is not a JSON object parses to an empty one and
            // is skipped here too.
            if (o.isEmpty() || o.value("held_back").toBool() || !o.contains("geometry"))
                continue;
            if (limit >= 0 && read >= limit)
                break;
            ++read;
            std::vector<TruthLine> truth;
            for (const QJsonValue &g : o.value("geometry").toArray()) {
                TruthLine line;
                line.height = g.toObject().value("height").toDouble();
                for (const QJsonValue &c : g.toObject().value("cells").toArray())
                    line.cells.emplace_back(c.toArray().at(0).toDouble(), c.toArray().at(1).toDouble());
                truth.push_back(std::move(line));
            }
            const QString name = o.value("file").toString();
            GrayImage page;
            try {
                page = loadGrayImage(QFile::encodeName(QDir(dir).filePath(name)));
            } catch (const ImageLoadError &) {
                // An unreadable picture is left out of all shares, though it has already counted
                // towards the limit.
                continue;
            }
            ++tally.pictures;
            QElapsedTimer clock;
            // Started after loading, so the time covers locating, cutting and the comparison, but
            // not reading the file.
            clock.start();
            const std::vector<ZoneCandidate> zones = locateZones(page, settings.locate);
            std::optional<std::vector<LineFit>> best;
            int spare = 0;
            bool anyCount = false;
            for (size_t z = 0; z < zones.size() && int(z) < settings.zonesRead; ++z) {
                const std::vector<ZoneCells> ways = reader.cutZone(page, zones[z]);
                if (ways.empty())
                    continue;
                for (bool reversed : {false, true}) {
                    if (ways.front().rows.size() == truth.size()
                        && ways.front().rows.front().size() - 2 * size_t(ways.front().spareCells)
                            == truth.front().cells.size())
                        anyCount = true;
                    auto fits = compare(ways.front(), truth, reversed);
                    // spare is taken together with the fit, so that it always belongs to the zone
                    // that won.
                    if (fits && (!best || meanAbs(*fits) < meanAbs(*best)))
                        best = std::move(fits), spare = ways.front().spareCells;
                }
            }
            tally.ms += double(clock.elapsed());
            // A cut nowhere near the truth is another block of print.
            if (!best || meanAbs(*best) > 3) {
                ++(anyCount ? tally.wrongCount : tally.noZone);
                if (verbose)
                    std::printf("  %s: %s\n", qPrintable(name),
                        anyCount ? "no cut near the zone" : "no zone of its shape");
                continue;
            }
            // Only pictures with a cut near the truth get this far. Line and cell shares therefore
            // leave the misses out, while zonesRight is still divided by all pictures.
            bool zoneRight = true;
            tally.spare += spare;
            for (size_t l = 0; l < best->size(); ++l) {
                const LineFit &f = (*best)[l];
                ++tally.lines;
                std::vector<double> sorted = f.along;
                std::sort(sorted.begin(), sorted.end());
                // For an even count this is the upper of the two middle values: index 22 of 44.
                const double median = sorted[sorted.size() / 2];
                double worst = 0;
                for (size_t k = 0; k < f.along.size(); ++k) {
                    const double a = std::abs(f.along[k]);
                    worst = std::max(worst, a);
                    ++tally.cells;
                    // The limits are nested: an offset of 0.1 counts under both, one of 0.2 only
                    // under the second.
                    tally.cellsWithin15 += a <= 0.15;
                    tally.cellsWithin30 += a <= 0.3;
                    tally.acrossSum += std::abs(f.across[k]);
                }
                const char *verdict = nullptr;
                // The order of the tests matters. Offsets of about +1 throughout fail the first
                // and are shifted by their median; a row that starts at 0 and ends at +0.9 is
                // shifted by its last cell. If the ends are 0.1 off, the median is 0.2 and one
                // cell is 0.45 off, the line drifts.
                if (worst <= 0.3) {
                    ++tally.linesRight;
                } else if (std::abs(median) >= 0.5 || std::abs(f.along.front()) > 0.6
                    || std::abs(f.along.back()) > 0.6) {
                    ++tally.shifted;
                    verdict = "a cell or more off";
                } else {
                    ++tally.drifting;
                    verdict = "drifts";
                }
                if (verdict) {
                    zoneRight = false;
                    if (verbose)
                        std::printf("  %s line %d: %s (first %+.2f, median %+.2f, last %+.2f pitch)\n",
                            qPrintable(name), int(l) + 1, verdict, f.along.front(), median, f.along.back());
                }
            }
            tally.zonesRight += zoneRight;
        }
        print(QDir(dir).dirName(), tally);
        // Raw sums are added up, not percentages, so a large set weighs more in the last table
        // than a small one.
        all.pictures += tally.pictures, all.noZone += tally.noZone, all.wrongCount += tally.wrongCount;
        all.zonesRight += tally.zonesRight, all.lines += tally.lines, all.linesRight += tally.linesRight;
        all.shifted += tally.shifted, all.drifting += tally.drifting, all.cells += tally.cells;
        all.cellsWithin15 += tally.cellsWithin15, all.cellsWithin30 += tally.cellsWithin30;
        all.acrossSum += tally.acrossSum, all.ms += tally.ms, all.spare += tally.spare;
    }
    print(QStringLiteral("all"), all);
    return 0;
}
