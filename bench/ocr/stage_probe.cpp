// kelmor-ocr-stages: where the staged reader loses a picture, stage by stage.
//
//   kelmor-ocr-stages --set DIR [--set DIR...] [--held-back] [--limit N] [--verbose]
//
// Reads each picture of a set (truth.tsv of kelmor-passport-gen or truth.jsonl of
// make-document-photos) the way the staged reader does and, for each located zone, cuts and
// classifies it and compares the cells' likeliest glyphs with the printed lines. Each picture lands
// in one bucket: read, zone not located among the candidates, located but ranked below those read,
// the lines cut a cell off, cells misread, or every cell right and still refused. With geometry in
// the truth it also says how far the straightened lines' centres lie from the printed ones.
// Held-back seeds (seed % 5 == 0) are skipped unless --held-back, which reads only those.

#include "image_loader.h"
#include "pipeline/learned_classifier.h"
#include "pipeline/staged_reader.h"
#include "refusal_text.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

struct Picture
{
    QString path;
    QStringList lines;
    int seed = -1;
    // Printed line centres from one end to the other, where the truth has them.
    std::vector<std::pair<QPointF, QPointF>> geometry;
    std::vector<double> heights;
    std::vector<std::vector<QPointF>> cells; // each printed glyph's centre, line by line
    int width = 0; // of the picture the geometry is measured in
};

std::vector<Picture> readSet(const QString &dir)
{
    std::vector<Picture> out;
    QFile tsv(dir + "/truth.tsv"), jsonl(dir + "/truth.jsonl");
    if (tsv.open(QIODevice::ReadOnly)) {
        while (!tsv.atEnd()) {
            const QStringList f = QString::fromUtf8(tsv.readLine()).trimmed().split('\t');
            if (f.size() < 11)
                continue;
            Picture p;
            p.path = dir + "/" + f[0];
            p.lines = f[9].split(QLatin1Char('|'));
            const auto m = QRegularExpression("seed=(\\d+)").match(f[10]);
            if (m.hasMatch())
                p.seed = m.captured(1).toInt();
            out.push_back(p);
        }
    } else if (jsonl.open(QIODevice::ReadOnly)) {
        while (!jsonl.atEnd()) {
            const QJsonObject o = QJsonDocument::fromJson(jsonl.readLine()).object();
            if (o.isEmpty())
                continue;
            Picture p;
            p.path = dir + "/" + o["file"].toString();
            for (const auto v : o["lines"].toArray())
                p.lines << v.toString();
            p.width = o["conditions"].toObject()["width"].toInt();
            p.seed = o.contains("seed") ? o["seed"].toInt() : -1;
            if (o.contains("held_back") && !o["held_back"].toBool() && p.seed % 5 == 0)
                p.seed = 1; // the generator says it is not held back
            for (const auto g : o["geometry"].toArray()) {
                const QJsonObject l = g.toObject();
                const QJsonArray a = l["p0"].toArray(), b = l["p1"].toArray();
                p.geometry.push_back(
                    {{a[0].toDouble(), a[1].toDouble()}, {b[0].toDouble(), b[1].toDouble()}});
                p.heights.push_back(l["height"].toDouble());
                std::vector<QPointF> centres;
                for (const auto c : l["cells"].toArray())
                    centres.push_back({c.toArray()[0].toDouble(), c.toArray()[1].toDouble()});
                p.cells.push_back(centres);
            }
            out.push_back(p);
        }
    }
    return out;
}

int errorsAt(const QString &read, const QString &truth, int shift)
{
    int errors = 0;
    for (int i = 0; i < truth.size(); ++i) {
        const int j = i + shift;
        errors += (j < 0 || j >= read.size() || read[j] != truth[i]) ? 1 : 0;
    }
    return errors;
}

struct Comparison
{
    bool sameShape = false;
    int errors = 1 << 20; // cells wrong over the zone
    bool shifted = false; // a line reads far better a cell over
};

Comparison compare(const QStringList &read, const QStringList &truth)
{
    Comparison c;
    if (read.size() != truth.size())
        return c;
    c.sameShape = true;
    c.errors = 0;
    for (int i = 0; i < truth.size(); ++i) {
        if (read[i].size() != truth[i].size())
            c.sameShape = false;
        // A line cut some cells off reads far better shifted by them.
        const int e = errorsAt(read[i], truth[i], 0);
        int s = e;
        for (int k = 1; k <= 8; ++k)
            s = std::min({s, errorsAt(read[i], truth[i], k), errorsAt(read[i], truth[i], -k)});
        if (s + 4 < e || read[i].size() != truth[i].size())
            c.shifted = true;
        c.errors += c.shifted ? s : e;
    }
    return c;
}

QStringList argmaxText(const ZoneCells &cells, const GlyphClassifier &classifier)
{
    QStringList lines;
    for (size_t i = 0; i < cells.strips.size(); ++i) {
        QString s;
        for (const GlyphPosterior &p : classifier.classify(cells.strips[i].image, cells.rows[i]))
            s += QChar(kMrzGlyphs[std::max_element(p.begin(), p.end()) - p.begin()]);
        lines << s;
    }
    return lines;
}

// Mean distance of the straightened lines' sampled centres from the printed centre lines, in glyph
// heights; negative when the strips do not match the printed lines.
double centreError(const std::vector<LineStrip> &strips, const Picture &p)
{
    if (p.cells.empty() || strips.size() != p.cells.size())
        return -1;
    // Distance from a point to the polyline through a printed line's glyph centres, or -1 when the
    // point lies beyond its ends.
    auto offLine = [](QPointF q, const std::vector<QPointF> &poly) {
        double best = -1;
        for (size_t i = 0; i + 1 < poly.size(); ++i) {
            const QPointF a = poly[i], d = poly[i + 1] - a;
            const double len2 = d.x() * d.x() + d.y() * d.y();
            if (len2 <= 0)
                continue;
            const double t = ((q - a).x() * d.x() + (q - a).y() * d.y()) / len2;
            if (t < 0 || t > 1)
                continue;
            const QPointF e = q - (a + d * t);
            const double dist = std::hypot(e.x(), e.y());
            if (best < 0 || dist < best)
                best = dist;
        }
        return best;
    };
    double sum = 0;
    int n = 0;
    for (size_t i = 0; i < strips.size(); ++i) {
        // The strip may run either way: match it to the nearest printed line.
        double best = 1e18;
        for (size_t k = 0; k < p.cells.size(); ++k) {
            double s = 0;
            int m = 0;
            for (const QPointF &c : strips[i].centres) {
                const double d = offLine(c, p.cells[k]);
                if (d >= 0)
                    s += d, ++m;
            }
            if (m > int(strips[i].centres.size()) / 2)
                best = std::min(best, s / m / p.heights[k]);
        }
        if (best > 1e17)
            return -1;
        sum += best;
        ++n;
    }
    return sum / n;
}

// Whether a candidate's lines lie on the printed lines (either way round): each within half a height
// of one, over most of its length.
bool liesOnZone(const ZoneCandidate &zone, const Picture &p)
{
    if (p.geometry.empty() || zone.lines.size() != p.geometry.size())
        return false;
    for (const ZoneLine &line : zone.lines) {
        bool on = false;
        for (size_t k = 0; k < p.geometry.size() && !on; ++k) {
            const QPointF a = p.geometry[k].first, b = p.geometry[k].second, d = b - a;
            const double len = std::hypot(d.x(), d.y());
            auto across
                = [&](QPointF q) { return std::abs((q - a).x() * d.y() - (q - a).y() * d.x()) / len; };
            auto along = [&](QPointF q) { return ((q - a).x() * d.x() + (q - a).y() * d.y()) / len; };
            const double t0 = std::min(along(line.left), along(line.right));
            const double t1 = std::max(along(line.left), along(line.right));
            const double common = std::min(t1, len) - std::max(t0, 0.0);
            on = across(line.left) < 0.6 * p.heights[k] && across(line.right) < 0.6 * p.heights[k]
                && common > 0.7 * len;
        }
        if (!on)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addHelpOption();
    cli.addOption({"set", "A folder of pictures with truth.", "dir"});
    cli.addOption({"held-back", "Read only the held-back seeds."});
    cli.addOption({"limit", "At most this many pictures a set.", "n", "100000"});
    cli.addOption({"verbose", "One line a picture."});
    cli.addOption({"zones", "Read this many of the located zones.", "n"});
    cli.addOption({"lift-for-locate", "Search the black-ink picture where no clear zone shows."});
    cli.addOption({"black-ink", "Read the picture with its coloured print lifted towards the paper."});
    cli.addOption({"show", "Also each candidate's likeliest glyphs (generated sets only)."});
    cli.process(app);
    const bool heldBack = cli.isSet("held-back"), verbose = cli.isSet("verbose"), show = cli.isSet("show"),
               useBlackInk = cli.isSet("black-ink") || cli.isSet("lift-for-locate"),
               liftForLocate = cli.isSet("lift-for-locate");
    const int limit = cli.value("limit").toInt();

    const LearnedGlyphClassifier classifier;
    StagedReaderSettings settings;
    if (cli.isSet("zones"))
        settings.zonesRead = cli.value("zones").toInt();
    const StagedMrzReader reader(classifier, settings);
    for (const QString &dir : cli.values("set")) {
        std::map<QString, int> buckets;
        int count = 0;
        double centreSum = 0;
        int centreCount = 0;
        std::vector<qint64> times;
        for (const Picture &p : readSet(dir)) {
            if (p.seed >= 0 && (p.seed % 5 == 0) != heldBack)
                continue;
            if (count++ == limit)
                break;
            GrayImage page, blackInk;
            try {
                page = loadGrayImage(QFile::encodeName(p.path), useBlackInk ? &blackInk : nullptr);
                if (!blackInk.isEmpty() && !liftForLocate)
                    page = std::move(blackInk);
            } catch (const ImageLoadError &) {
                ++buckets["unreadable"];
                continue;
            }
            // The loader may decode a large photo at a reduced scale.
            Picture scaled = p;
            if (p.width > 0 && page.width != p.width) {
                const double k = double(page.width) / p.width;
                for (auto &[a, b] : scaled.geometry)
                    a *= k, b *= k;
                for (double &h : scaled.heights)
                    h *= k;
                for (auto &line : scaled.cells)
                    for (QPointF &c : line)
                        c *= k;
            }
            QElapsedTimer clock;
            clock.start();
            const ZoneReading reading = reader.read(page, &blackInk);
            times.push_back(clock.elapsed());
            const bool exact = reading.answered() && reading.lines() == p.lines;

            // Every candidate, as the reader would cut it.
            const std::vector<ZoneCandidate> zones = locateZones(page, settings.locate, &blackInk);
            int matchRank = -1;
            Comparison best;
            double centre = -1;
            QString detail;
            int geometryRank = -1;
            for (size_t r = 0; r < zones.size(); ++r)
                if (geometryRank < 0 && liesOnZone(zones[r], scaled))
                    geometryRank = int(r);
            for (size_t r = 0; r < zones.size(); ++r) {
                const std::vector<ZoneCells> ways = reader.cutZone(page, zones[r]);
                const std::vector<LineStrip> strips
                    = ways.empty() ? std::vector<LineStrip> {} : ways.front().strips;
                int fewest = -1;
                for (const ZoneCells &way : ways) {
                    for (const ZoneCells &cells : {way, way.turnedOver()}) {
                        const QStringList text = argmaxText(cells, classifier);
                        const Comparison c = compare(text, p.lines);
                        if (show)
                            std::printf("  %zu: %s\n", r, qPrintable(text.join(" | ")));
                        if ((fewest < 0 || c.errors < fewest))
                            fewest = c.errors;
                        const int total = int(p.lines.join(QString()).size());
                        const bool isZone = c.errors < total / 3;
                        if (isZone && (matchRank < 0 || int(r) == matchRank) && c.errors < best.errors) {
                            best = c;
                            matchRank = int(r);
                            centre = centreError(strips, scaled);
                        }
                    }
                }
                detail += QString(" [%1: %2 lines %3 cells, score %4, errors %5]")
                              .arg(r)
                              .arg(zones[r].lines.size())
                              .arg(strips.empty() ? 0 : 1)
                              .arg(zones[r].score, 0, 'f', 3)
                              .arg(fewest);
                if (matchRank >= 0 && int(r) > matchRank)
                    break;
            }
            const bool readable = matchRank >= 0 && matchRank < settings.zonesRead
                && zones[size_t(matchRank)].score >= settings.weakestZoneShare * zones.front().score;
            QString bucket;
            if (reading.answered() && !exact)
                bucket = "WRONG";
            else if (exact)
                bucket = "read";
            else if (matchRank < 0 && geometryRank >= 0)
                bucket = "located, cells misread";
            else if (matchRank < 0)
                bucket = "not located";
            else if (!readable)
                bucket = "ranked below";
            else if (best.shifted)
                bucket = best.sameShape ? "cut cells off" : "wrong cell count";
            else if (best.errors > 0)
                bucket = "cells misread";
            else
                bucket = "cells right, refused";
            ++buckets[bucket];
            if (centre >= 0) {
                centreSum += centre;
                ++centreCount;
            }
            if (verbose)
                std::printf("%s\t%s\trank %d/%d\terrors %d\tcentre %.3f\t%s\t%lld ms\n",
                    qPrintable(QFileInfo(p.path).fileName()), qPrintable(bucket), matchRank, geometryRank,
                    matchRank >= 0 ? best.errors : -1, centre, qPrintable(refusalName(reading.refusal())),
                    times.back());
            if (verbose && matchRank != 0 && !exact)
                std::printf("\t%s\n", qPrintable(detail));
        }
        std::sort(times.begin(), times.end());
        std::printf(
            "%s%s: %d pictures", qPrintable(dir), heldBack ? " (held back)" : "", std::min(count, limit));
        for (const auto &[name, n] : buckets)
            std::printf("; %s %d", qPrintable(name), n);
        if (centreCount)
            std::printf("; line centre off by %.3f heights", centreSum / centreCount);
        if (!times.empty())
            std::printf("; read median %lld / max %lld ms", times[times.size() / 2], times.back());
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
