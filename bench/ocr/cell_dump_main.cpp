// kelmor-cell-dump: the cells the staged reader really cuts from a set of pictures, labelled from the
// set's truth; for training the cell classifier on them and for measuring it where it works.
//
//   kelmor-cell-dump --set DIR [--set DIR...] [--out CELLS] [--zones ZONES] [--seed N] [--jitter K]
//                    [--ways N] [--held-back] [--jobs N] [--limit N]
//
// Each picture goes through locate → rectify → segment exactly as `kelmor-ocr --reader staged` reads
// it: the zones it reads, every way of cutting their lines, both ways up. A cut whose lines and cells
// match the truth's zone is labelled from the truth text: cell by cell where the truth gives the
// cells' places (a cell farther than 0.4 pitch from its glyph is left out), else line by line (a line
// whose glyphs agree with the truth no better than with the truth one cell over is left out).
//
// Prints per set: how often the zone was cut to the truth's shape, the classifier's accuracy on
// the cells of the cut the reader reads first (by placement error, where the truth tells it) and a
// reliability table (confidence bins against accuracy).
//
// --out writes the labelled cells as the classifier sees them (scripts/train-mrz-classifier.py
// --pipeline-cells reads them): records of 386 bytes, the label (0-36 a glyph of kMrzGlyphs, 37 a
// box between two glyphs), the set's number, then the 24x16 patch as bytes (ink 255). With --jitter K
// each cell is also written K times cut from a box moved a little, as a segmenter misplaces it;
// the moves follow from --seed. --zones writes every cut's posteriors with the truth, for replaying
// the decoder (see kelmor-zone-replay). Held-back seeds (seed % 5 == 0) are left out unless
// --held-back is given, and never written to --out.

#include "cell_patch.h"
#include "image_loader.h"
#include "pipeline/learned_classifier.h"
#include "pipeline/staged_reader.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <thread>

namespace {

constexpr int kBetweenGlyphs = kMrzGlyphClasses; // the label of a box between two glyphs

// The look-alikes of DecodeSettings::lookAlikeShare, measured here.
bool lookAlike(int a, int b)
{
    for (const auto &[x, y] : kLookAlikeGlyphs)
        if ((mrzGlyphIndex(x) == a && mrzGlyphIndex(y) == b)
            || (mrzGlyphIndex(x) == b && mrzGlyphIndex(y) == a))
            return true;
    return false;
}

bool hasLookAlike(int a)
{
    for (int b = 0; b < kMrzGlyphClasses; ++b)
        if (lookAlike(a, b))
            return true;
    return false;
}

struct Sample
{
    QString file;
    QString set;
    QStringList lines;
    bool heldBack = false;
    bool checksValid = true;
    // Where the truth puts each cell's centre in the picture, and the line's glyph height; may be empty.
    std::vector<std::vector<QPointF>> cellCentres;
};

std::vector<Sample> readSet(const QString &dir)
{
    std::vector<Sample> out;
    const QString set = QFileInfo(dir).fileName();
    QFile tsv(QDir(dir).filePath("truth.tsv"));
    if (tsv.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream ts(&tsv);
        while (!ts.atEnd()) {
            const QStringList cols = ts.readLine().split('\t');
            if (cols.size() < 11)
                continue;
            Sample s {QDir(dir).filePath(cols[0]), set, cols[9].split('|'), false, true, {}};
            for (const QString &kv : cols[10].split(' ', Qt::SkipEmptyParts))
                if (kv.startsWith("seed="))
                    s.heldBack = kv.mid(5).toLongLong() % 5 == 0;
            out.push_back(s);
        }
        return out;
    }
    QFile jsonl(QDir(dir).filePath("truth.jsonl"));
    if (!jsonl.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    while (!jsonl.atEnd()) {
        const QJsonObject o = QJsonDocument::fromJson(jsonl.readLine()).object();
        if (o.isEmpty())
            continue;
        Sample s;
        s.file = QDir(dir).filePath(o["file"].toString());
        s.set = set;
        for (const QJsonValue &l : o["lines"].toArray())
            s.lines << l.toString();
        s.checksValid = o["checks_valid"].toBool(true);
        s.heldBack = o.contains("held_back") ? o["held_back"].toBool()
            : o.contains("seed")             ? o["seed"].toInteger() % 5 == 0
                                             : false;
        for (const QJsonValue &g : o["geometry"].toArray()) {
            std::vector<QPointF> centres;
            for (const QJsonValue &c : g.toObject()["cells"].toArray())
                centres.emplace_back(c.toArray()[0].toDouble(), c.toArray()[1].toDouble());
            s.cellCentres.push_back(std::move(centres));
        }
        out.push_back(s);
    }
    return out;
}

// The picture point a strip's cell centre was sampled from.
QPointF picturePoint(const LineStrip &strip, float cx)
{
    if (strip.centres.empty())
        return {};
    const float x = std::clamp(cx, 0.0f, float(strip.centres.size() - 1));
    const size_t i = std::min(size_t(x), strip.centres.size() - 1);
    const size_t j = std::min(i + 1, strip.centres.size() - 1);
    const double f = x - float(i);
    return strip.centres[i] * (1 - f) + strip.centres[j] * f;
}

int argmax(const GlyphPosterior &p)
{
    return int(std::max_element(p.begin(), p.end()) - p.begin());
}

// One cut of a zone: its posteriors, in the order the reader decodes them.
struct Cut
{
    ZoneCells cells;
    ZonePosteriors posteriors;
    int zone = 0;
    int way = 0;
    bool turned = false;
};

struct LabelledCell
{
    int label = 0;
    GlyphPosterior posterior {};
    double offset = -1; // placement error in pitches, -1 where the truth does not tell
    const LineStrip *strip = nullptr;
    CellBox box;
};

// The cells of a cut that can be labelled from the truth, and whether the cut has the truth's shape.
bool labelCut(const Cut &cut, const Sample &s, std::vector<LabelledCell> &out)
{
    if (cut.posteriors.size() != size_t(s.lines.size()))
        return false;
    // Cells past the zone's ends (spare cells) may precede and follow a line's: of the ways to drop
    // them, the one that reads most like the truth.
    std::vector<size_t> first(cut.posteriors.size(), 0);
    for (size_t l = 0; l < cut.posteriors.size(); ++l) {
        const QString &truth = s.lines[int(l)];
        const auto &all = cut.posteriors[l];
        if (all.size() < size_t(truth.size()) || all.size() > size_t(truth.size() + 2 * cut.cells.spareCells))
            return false;
        int bestAgreement = -1;
        for (size_t o = 0; o + size_t(truth.size()) <= all.size(); ++o) {
            int n = 0;
            for (int k = 0; k < truth.size(); ++k)
                n += kMrzGlyphs[argmax(all[o + size_t(k)])] == truth[k].toLatin1();
            if (n > bestAgreement) {
                bestAgreement = n;
                first[l] = o;
            }
        }
    }
    for (size_t l = 0; l < cut.posteriors.size(); ++l) {
        const QString &truth = s.lines[int(l)];
        const std::vector<GlyphPosterior> row(cut.posteriors[l].begin() + qsizetype(first[l]),
            cut.posteriors[l].begin() + qsizetype(first[l]) + truth.size());
        const LineStrip &strip = cut.cells.strips[l];
        const bool placed = l < s.cellCentres.size() && s.cellCentres[l].size() == row.size();
        if (!placed) {
            // Agreement where the glyph differs from its neighbours (a run of filler agrees at any shift).
            int at[3] = {0, 0, 0}, counted = 0;
            for (int k = 1; k + 1 < int(row.size()); ++k) {
                if (truth[k] == truth[k - 1] && truth[k] == truth[k + 1])
                    continue;
                ++counted;
                const char read = kMrzGlyphs[argmax(row[size_t(k)])];
                for (int shift = -1; shift <= 1; ++shift)
                    at[shift + 1] += read == truth[k + shift].toLatin1();
            }
            if (counted == 0 || at[1] < 0.4 * counted || at[1] < std::max(at[0], at[2]) + 0.1 * counted)
                continue;
        }
        double pitch = 0;
        if (placed && row.size() > 1)
            pitch = std::hypot(s.cellCentres[l].back().x() - s.cellCentres[l].front().x(),
                        s.cellCentres[l].back().y() - s.cellCentres[l].front().y())
                / double(row.size() - 1);
        for (size_t k = 0; k < row.size(); ++k) {
            LabelledCell c;
            c.label = mrzGlyphIndex(truth[int(k)].toLatin1());
            c.posterior = row[k];
            c.strip = &strip;
            c.box = cut.cells.rows[l][first[l] + k];
            if (placed && pitch > 0) {
                const QPointF d = picturePoint(strip, c.box.cx) - s.cellCentres[l][k];
                c.offset = std::hypot(d.x(), d.y()) / pitch;
            }
            if (c.label >= 0)
                out.push_back(c);
        }
    }
    return true;
}

// How many of a cut's lines agree with the truth, cell by cell: picks the way up that matches.
int agreement(const Cut &cut, const Sample &s)
{
    int n = 0;
    for (size_t l = 0; l < cut.posteriors.size() && l < size_t(s.lines.size()); ++l)
        for (size_t k = 0; k < cut.posteriors[l].size() && k < size_t(s.lines[int(l)].size()); ++k)
            n += kMrzGlyphs[argmax(cut.posteriors[l][k])] == s.lines[int(l)][int(k)].toLatin1();
    return n;
}

class Reliability
{
public:
    void add(const GlyphPosterior &p, int truth)
    {
        const int best = argmax(p);
        const double conf = p[size_t(best)];
        size_t bin = 0;
        while (bin + 1 < kEdges.size() - 1 && conf >= kEdges[bin + 1])
            ++bin;
        m_bins[bin].cells += 1;
        m_bins[bin].right += best == truth;
        m_bins[bin].conf += conf;
    }
    void print(const char *indent) const
    {
        double cells = 0, ece = 0;
        for (const Bin &b : m_bins)
            cells += b.cells;
        std::printf(
            "%s| confidence | cells | accuracy | mean confidence |\n%s|---|---|---|---|\n", indent, indent);
        for (size_t b = 0; b < m_bins.size(); ++b) {
            const Bin &x = m_bins[b];
            if (x.cells == 0)
                continue;
            const double acc = double(x.right) / x.cells, conf = x.conf / x.cells;
            ece += x.cells / cells * std::abs(acc - conf);
            std::printf("%s| [%g, %g) | %d | %.2f%% | %.2f%% |\n", indent, kEdges[b], kEdges[b + 1], x.cells,
                100 * acc, 100 * conf);
        }
        std::printf("%sECE %.2f%%\n", indent, 100 * ece);
    }

private:
    struct Bin
    {
        int cells = 0, right = 0;
        double conf = 0;
    };
    static constexpr std::array<double, 10> kEdges {0, 0.5, 0.7, 0.8, 0.9, 0.95, 0.99, 0.999, 0.9999, 1.0001};
    std::array<Bin, 9> m_bins {};
};

struct SetFigures
{
    int pictures = 0, shaped = 0, cells = 0, right = 0;
    // By placement error: < 0.15, < 0.3, < 0.5, beyond, in pitches.
    std::array<int, 4> placedCells {}, placedRight {};
    std::map<std::string, int> confusions; // "truth→read" on the first cut
    // Cells printing a glyph that has a look-alike, and those read as the look-alike with confidence.
    int lookAlikeCells = 0, lookAlikeSwaps = 0;
    Reliability reliability;
};

struct PictureResult
{
    std::vector<LabelledCell> first; // cells of the first cut with the truth's shape
    std::vector<std::pair<int, CellPatch>> training;
    QByteArray zones;
    bool shaped = false;
};

void writeFloat(QByteArray &out, float v)
{
    out.append(reinterpret_cast<const char *>(&v), sizeof v);
}

void writeInt(QByteArray &out, qint32 v)
{
    out.append(reinterpret_cast<const char *>(&v), sizeof v);
}

PictureResult readPicture(const Sample &s, int index, quint32 seed, int jitter, int maxWays, bool wantZones,
    const StagedReaderSettings &settings, const LearnedGlyphClassifier &classifier)
{
    PictureResult result;
    GrayImage page;
    // The loader watches Qt's messages and stderr process-wide while it decodes: one at a time.
    static std::mutex loading;
    try {
        const std::lock_guard lock(loading);
        page = loadGrayImage(QFile::encodeName(s.file));
    } catch (const std::exception &) {
        return result;
    }
    std::vector<Cut> cuts;
    const StagedMrzReader reader(classifier, settings);
    const std::vector<ZoneCandidate> zones = locateZones(page, settings.locate);
    for (size_t z = 0; z < zones.size() && int(z) < settings.zonesRead; ++z) {
        if (zones[z].score < settings.weakestZoneShare * zones.front().score)
            break;
        const std::vector<ZoneCells> ways = reader.cutZone(page, zones[z]);
        for (size_t w = 0; w < ways.size() && (maxWays <= 0 || int(w) < maxWays); ++w)
            for (const bool turned : {false, true}) {
                Cut cut {turned ? ways[w].turnedOver() : ways[w], {}, int(z), int(w), turned};
                // The cells' stage may have classified them as it placed them (not turned over).
                cut.posteriors = cut.cells.posteriors;
                if (cut.posteriors.size() != cut.cells.rows.size()) {
                    cut.posteriors.clear();
                    for (size_t i = 0; i < cut.cells.strips.size(); ++i)
                        cut.posteriors.push_back(
                            classifier.classify(cut.cells.strips[i].image, cut.cells.rows[i]));
                }
                cuts.push_back(std::move(cut));
            }
    }
    if (wantZones) {
        // One record per cut: zone, way, turned, lines, cells per line, then the posteriors.
        for (const Cut &cut : cuts) {
            writeInt(result.zones, cut.zone);
            writeInt(result.zones, cut.way);
            writeInt(result.zones, cut.turned);
            writeInt(result.zones, cut.cells.spareCells);
            writeInt(result.zones, qint32(cut.posteriors.size()));
            for (const auto &row : cut.posteriors)
                writeInt(result.zones, qint32(row.size()));
            for (const auto &row : cut.posteriors)
                for (const GlyphPosterior &p : row)
                    for (float v : p)
                        writeFloat(result.zones, v);
        }
        writeInt(result.zones, -1);
    }
    // Of the two ways up of one cut, the one that reads more like the truth is labelled.
    std::mt19937 rng(seed * 7919u + quint32(index));
    std::uniform_real_distribution<float> uni(-1, 1);
    for (size_t c = 0; c + 1 < cuts.size(); c += 2) {
        const Cut &cut = agreement(cuts[c], s) >= agreement(cuts[c + 1], s) ? cuts[c] : cuts[c + 1];
        std::vector<LabelledCell> cells;
        if (!labelCut(cut, s, cells))
            continue;
        if (!result.shaped) {
            result.shaped = true;
            result.first = cells;
        }
        for (const LabelledCell &cell : cells) {
            if (cell.offset > 0.4)
                continue;
            result.training.emplace_back(cell.label, cutCellPatch(cell.strip->image, cell.box));
            for (int j = 0; j < jitter; ++j) {
                CellBox b = cell.box;
                b.cx += uni(rng) * 0.1f * b.pitch;
                b.cy += uni(rng) * 0.08f * b.height;
                b.pitch *= 1 + uni(rng) * 0.04f;
                b.height *= 1 + uni(rng) * 0.05f;
                result.training.emplace_back(cell.label, cutCellPatch(cell.strip->image, b));
            }
            // Now and then a box half-way to the next glyph: no glyph, as the segmenter may cut it.
            if (uni(rng) > 0.92f) {
                CellBox b = cell.box;
                b.cx += (uni(rng) > 0 ? 1 : -1) * (0.45f + 0.05f * std::abs(uni(rng))) * b.pitch;
                result.training.emplace_back(kBetweenGlyphs, cutCellPatch(cell.strip->image, b));
            }
        }
    }
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(
        "Cuts sets of pictures into cells as the staged reader does, labels them from the truth.");
    cli.addHelpOption();
    cli.addOptions({{"set", "A folder with truth.tsv or truth.jsonl; repeatable.", "dir"},
        {"out", "Write the labelled cells here (training data).", "file"},
        {"zones", "Write every cut's posteriors here (decoder replay).", "file"},
        {"seed", "Seed of the jittered boxes.", "n", "1"},
        {"jitter", "Extra jittered cuts of every cell.", "k", "0"},
        {"ways", "Cuts read of each zone, the likeliest first (0: all, as the reader may).", "n", "0"},
        {"held-back", "Also read held-back seeds (never written to --out)."},
        {"jobs", "Pictures read at once.", "n", "3"},
        {"limit", "Read only the first N pictures of each set.", "n", "0"}});
    cli.process(app);
    const QString outPath = cli.value("out"), zonesPath = cli.value("zones");
    const quint32 seed = cli.value("seed").toUInt();
    const int jitter = cli.value("jitter").toInt(), jobs = std::max(1, cli.value("jobs").toInt());
    const int limit = cli.value("limit").toInt(), maxWays = cli.value("ways").toInt();
    const bool heldBack = cli.isSet("held-back");

    std::vector<Sample> samples;
    std::vector<int> setOf;
    const QStringList sets = cli.values("set");
    for (int i = 0; i < sets.size(); ++i) {
        std::vector<Sample> part = readSet(sets[i]);
        if (part.empty())
            std::fprintf(stderr, "kelmor-cell-dump: no truth in %s\n", qPrintable(sets[i]));
        int taken = 0;
        for (const Sample &s : part) {
            if ((s.heldBack && !heldBack) || (limit > 0 && taken >= limit))
                continue;
            ++taken;
            samples.push_back(s);
            setOf.push_back(i);
        }
    }

    const StagedReaderSettings settings;
    const LearnedGlyphClassifier classifier;
    std::vector<PictureResult> results(samples.size());
    std::atomic<size_t> next {0};
    std::vector<std::thread> pool;
    for (int j = 0; j < jobs; ++j)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < samples.size();)
                results[i] = readPicture(
                    samples[i], int(i), seed, jitter, maxWays, !zonesPath.isEmpty(), settings, classifier);
        });
    for (std::thread &t : pool)
        t.join();

    QFile out(outPath), zones(zonesPath);
    if (!outPath.isEmpty() && !out.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(outPath));
    if (!zonesPath.isEmpty() && !zones.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(zonesPath));
    std::map<QString, SetFigures> figures;
    std::map<QString, SetFigures> heldFigures;
    long written = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const Sample &s = samples[i];
        const PictureResult &r = results[i];
        if (zones.isOpen()) {
            // Header: the set's name, held back, checks valid, the truth lines joined by '|'.
            QByteArray head;
            const QByteArray set = s.set.toUtf8();
            writeInt(head, qint32(set.size()));
            head += set;
            writeInt(head, s.heldBack);
            writeInt(head, s.checksValid);
            const QByteArray truth = s.lines.join('|').toLatin1();
            writeInt(head, qint32(truth.size()));
            head += truth;
            zones.write(head + r.zones);
        }
        if (out.isOpen() && !s.heldBack)
            for (const auto &[label, patch] : r.training) {
                char record[2 + kCellPatchWidth * kCellPatchHeight];
                record[0] = char(label);
                record[1] = char(setOf[i]);
                for (size_t k = 0; k < patch.size(); ++k)
                    record[2 + k] = char(std::lround(std::clamp(patch[k], 0.0f, 1.0f) * 255));
                out.write(record, sizeof record);
                ++written;
            }
        SetFigures &f = (s.heldBack ? heldFigures : figures)[s.set];
        f.pictures += 1;
        f.shaped += r.shaped;
        for (const LabelledCell &c : r.first) {
            const int read = argmax(c.posterior);
            f.cells += 1;
            f.right += read == c.label;
            f.reliability.add(c.posterior, c.label);
            // Where the cell is placed on its glyph: a swap there is the classifier's alone.
            if (hasLookAlike(c.label) && c.offset < 0.3) {
                f.lookAlikeCells += 1;
                f.lookAlikeSwaps += lookAlike(c.label, read) && c.posterior[size_t(read)] >= 0.9f;
            }
            if (read != c.label)
                f.confusions[std::string {kMrzGlyphs[c.label], '>', kMrzGlyphs[read]}] += 1;
            if (c.offset >= 0) {
                const size_t b = c.offset < 0.15 ? 0 : c.offset < 0.3 ? 1 : c.offset < 0.5 ? 2 : 3;
                f.placedCells[b] += 1;
                f.placedRight[b] += read == c.label;
            }
        }
    }
    for (const auto *table : {&figures, &heldFigures})
        for (const auto &[set, f] : *table) {
            std::printf(
                "\n%s%s: %d pictures, %d cut to the truth's shape (%.1f%%); first such cut: %d cells, "
                "%.2f%% read right\n",
                qPrintable(set), table == &heldFigures ? " (held-back seeds)" : "", f.pictures, f.shaped,
                100.0 * f.shaped / std::max(1, f.pictures), f.cells, 100.0 * f.right / std::max(1, f.cells));
            static const char *names[] = {"< 0.15", "0.15-0.3", "0.3-0.5", ">= 0.5"};
            for (size_t b = 0; b < 4; ++b)
                if (f.placedCells[b])
                    std::printf("  placed %s pitch off: %d cells, %.2f%% right\n", names[b], f.placedCells[b],
                        100.0 * f.placedRight[b] / f.placedCells[b]);
            std::vector<std::pair<int, std::string>> top;
            for (const auto &[k, n] : f.confusions)
                top.emplace_back(n, k);
            std::sort(top.rbegin(), top.rend());
            std::printf(
                "  look-alikes (0/O 1/I 8/B 5/S 2/Z 0/D 0/Q), placed within 0.3 pitch: %d cells, %d read as "
                "the other with confidence >= 0.9 (share %.2g)\n",
                f.lookAlikeCells, f.lookAlikeSwaps, double(f.lookAlikeSwaps) / std::max(1, f.lookAlikeCells));
            std::printf("  most confused (truth>read):");
            for (size_t k = 0; k < top.size() && k < 12; ++k)
                std::printf(" %s %d", top[k].second.c_str(), top[k].first);
            std::printf("\n");
            f.reliability.print("  ");
        }
    if (out.isOpen())
        std::printf("\nwrote %ld cells to %s\n", written, qPrintable(outPath));
    return 0;
}
