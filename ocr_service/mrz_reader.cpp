#include "mrz_reader.h"

#include "mrz_decoder.h"
#include "printed_text.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>

using namespace mrz;

namespace {

constexpr int P = OcrbTemplates::kPitch;
constexpr int TH = OcrbTemplates::kHeight;
constexpr int kMarginX = 8; // strip columns left and right of the cells
constexpr int kMarginY = 3; // strip rows above and below the template cell
constexpr int kStripHeight = TH + 2 * kMarginY;
constexpr int kStripBaseline = OcrbTemplates::kBaseline + kMarginY;
constexpr int kCoarseGlyph = 24; // glyph band height of the first, rough strip
// A stroke region whose mean darkness reaches this share of the window's stroke contrast shows
// ink, when the region the other glyph would have inked stays lighter by the second share. The
// mean darkness of a thin region, blurred edges included, stays well below the stroke's: on
// generated phone photos a read I's foot and a read T's bar ends reach about 0.5-0.7 of it, while
// the other glyph's region led by more than 0.21 in none of about 1900 such cells.
constexpr float kStrokeThere = 0.4f;
constexpr float kStrokeLead = 0.25f;
constexpr int kPlainCandidates = 4; // classes per cell whose pairs are told apart by their strokes
// Evening out the light stretches the ink contrast of a part of a line at most to this share of the
// line's usual contrast: beyond it, what is stretched is noise.
constexpr float kEvenFloor = 0.2f;

double length(QPointF p)
{
    return std::hypot(p.x(), p.y());
}

// A rectangle of the picture resampled along a line: strip pixel (x, y) is picture point
// origin + x * u + y * v. Darkness: ink is bright.
struct Strip
{
    int width = 0, height = 0;
    std::vector<float> dark;
    float at(int x, int y) const { return dark[size_t(y) * width + x]; }
};

Strip sampleStrip(const GrayImage &img, QPointF origin, QPointF u, QPointF v, int w, int h)
{
    Strip s {w, h, std::vector<float>(size_t(w) * h)};
    // Average several samples per strip pixel when the strip is coarser than the picture.
    const int ss = std::clamp(int(std::ceil(std::max(length(u), length(v)))), 1, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float acc = 0;
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx) {
                    const double fx = x + (sx + 0.5) / ss - 0.5, fy = y + (sy + 0.5) / ss - 0.5;
                    const QPointF p = origin + fx * u + fy * v;
                    acc += sampleBilinear(img, float(p.x()), float(p.y()));
                }
            s.dark[size_t(y) * w + x] = 255.0f - acc / (ss * ss);
        }
    return s;
}

GrayImage toGray(const Strip &s)
{
    GrayImage g(s.width, s.height);
    for (size_t i = 0; i < s.dark.size(); ++i)
        g.pixels[i] = uint8_t(std::clamp(255.0f - s.dark[i], 0.0f, 255.0f));
    return g;
}

// The glyph band of one line, in picture coordinates: centre of the first glyph's left ink edge
// and of the last glyph's right ink edge, and the band height.
struct LineFrame
{
    QPointF left, right;
    double height = 0;
};

// Finds the exact ends, slope and height of a roughly located line (or of one only guessed at, a
// line pitch beside the others, when not `located`). The line runs on across gaps narrower than a
// glyph or two, and across wider ones where the rough line crossed them; `cut` tells whether the
// narrow gaps left it far short of the rough ends, and with `acrossGlare` it then runs on across
// any gap within them.
std::optional<LineFrame> refineLine(const GrayImage &img, const MrzLineGeometry &g, bool located = true,
    bool acrossGlare = false, bool *cut = nullptr)
{
    LineFrame f {g.left, g.right, std::max(g.height, 4.0)};
    bool acrossFound = false; // every gap within the rough ends may be crossed
    double seenBefore = 0; // the length of the line as the pass before found it
    for (int pass = 0; pass < 3; ++pass) {
        const double len = length(f.right - f.left);
        if (len < 20)
            return std::nullopt;
        const QPointF d = (f.right - f.left) / len;
        const QPointF n(-d.y(), d.x());
        const double step = f.height / kCoarseGlyph; // picture pixels per strip pixel
        const double pad = 6 * f.height;
        const int w = int((len + 2 * pad) / step);
        const int h = kCoarseGlyph * 3;
        const QPointF origin = f.left - pad * d - (h / 2.0) * step * n;
        const Strip s = sampleStrip(img, origin, d * step, n * step, w, h);
        const GrayImage hat = blackHat(toGray(s), kCoarseGlyph + 7, kCoarseGlyph + 7);
        // Glare and shadow change the contrast along the line: ink is what stands out against the
        // strongest print nearby (a few glyphs wide), not against one level for the whole strip.
        const GrayImage local = dilate(hat, 4 * kCoarseGlyph + 1, 2 * kCoarseGlyph + 1);
        const int global = std::max(otsuThreshold(hat), 25);
        GrayImage ink(hat.width, hat.height);
        for (size_t i = 0; i < hat.pixels.size(); ++i) {
            const int level = std::max(std::min(global, int(local.pixels[i]) / 2), 12);
            ink.pixels[i] = hat.pixels[i] > level ? 255 : 0;
        }
        if (const QString dump = qEnvironmentVariable("KELMOR_OCR_DUMP"); !dump.isEmpty()) {
            static int k = 0;
            toGray(s).toQImage().save(QString("%1/coarse%2.png").arg(dump).arg(k));
            ink.toQImage().save(QString("%1/ink%2.png").arg(dump).arg(k++));
        }

        // Rows: the band is the run of dense rows around the densest one near the middle.
        const int x0 = int(pad / step), x1 = std::min(w, int((pad + len) / step));
        // The ends the line was found with, which later passes do not widen, and the stretches
        // inside them where it crossed a wide gap; none for a line only guessed at.
        const int found0 = located ? std::max(0, int(QPointF::dotProduct(g.left - origin, d) / step)) : w,
                  found1 = located ? std::min(w, int(QPointF::dotProduct(g.right - origin, d) / step)) : 0;
        const int acrossTo = found0 + int(g.acrossLeft / step),
                  acrossFrom = found1 - int(g.acrossRight / step);
        std::vector<int> rows(h);
        for (int y = 0; y < h; ++y)
            for (int x = x0; x < x1; ++x)
                rows[y] += ink.at(x, y) ? 1 : 0;
        int peak = h / 2;
        for (int y = h / 4; y < 3 * h / 4; ++y)
            if (rows[y] > rows[peak])
                peak = y;
        if (rows[peak] < (x1 - x0) / 10)
            return std::nullopt;
        int top = peak, bottom = peak;
        while (top > 0 && rows[top - 1] >= rows[peak] / 4)
            --top;
        while (bottom + 1 < h && rows[bottom + 1] >= rows[peak] / 4)
            ++bottom;

        // Columns: walk out from the middle while the gaps stay shorter than a character.
        const int bandH = bottom - top + 1;
        std::vector<int> cols(w);
        for (int x = 0; x < w; ++x)
            for (int y = top; y <= bottom; ++y)
                cols[x] += ink.at(x, y) ? 1 : 0;
        // Beyond the ends the line was found with, speckle of a textured background or noise shows
        // as ink too: there a column needs more ink than the margins of the strip show on average.
        double speckle = 0;
        int marginCols = 0;
        for (int x = 0; x < w && located; ++x)
            if (x < found0 - 2 * bandH || x >= found1 + 2 * bandH)
                speckle += cols[x], ++marginCols;
        speckle = marginCols > 0 ? speckle / marginCols : 0;
        auto inked = [&](int x) {
            const int least = std::max(2, bandH / 8);
            if (!located || (x >= found0 && x < found1))
                return cols[x] >= least;
            return cols[x] >= std::max(double(least), 2.5 * speckle);
        };
        int mid = (x0 + x1) / 2;
        // A glyph faded by glare may leave a gap of its own width.
        const int maxGap = int(1.5 * bandH);
        // Glare can hide several glyphs: until the walk meets the first ink, and where the rough
        // line crossed a gap, it may cross a wider hole.
        const int wideGap = 6 * bandH;
        auto allowed = [&](int x, int found) {
            const bool crossed = acrossFound
                ? x >= found0 && x < found1
                : (x >= found0 && x < acrossTo) || (x >= acrossFrom && x < found1);
            return found < 0 || crossed ? wideGap : maxGap;
        };
        int left = -1, right = -1;
        auto walk = [&] {
            left = right = -1;
            for (int x = mid, gap = 0; x >= 0 && gap <= allowed(x, left); --x) {
                if (inked(x))
                    left = x, gap = 0;
                else
                    ++gap;
            }
            for (int x = mid, gap = 0; x < w && gap <= allowed(x, right); ++x) {
                if (inked(x))
                    right = x, gap = 0;
                else
                    ++gap;
            }
        };
        walk();
        // The middle of the rough line may fall in a glare spot, on a speck of ink left there: the
        // walk then ends a glyph or two from where it set out. It sets out again from the middle of
        // the longest run of ink the rough line holds.
        if (located && right - left < (x1 - x0) / 5) {
            int best = 0, runStart = -1, lastInk = -1;
            for (int x = x0; x <= x1; ++x) {
                const bool ink = x < x1 && inked(x);
                if (ink && (runStart < 0 || x - lastInk > maxGap + 1))
                    runStart = x;
                if (ink)
                    lastInk = x;
                if (runStart >= 0 && (x == x1 || (!ink && x - lastInk > maxGap))) {
                    if (lastInk - runStart > best)
                        best = lastInk - runStart, mid = (runStart + lastInk) / 2;
                    runStart = -1;
                }
            }
            if (best > right - left)
                walk();
        }
        // A glare spot can part a line where the rough one ran on: the walk then ends at the spot,
        // well short of the rough line's ends, and the cells of the whole line would be drawn over
        // the part on one side. This may first show when the line is measured again: a walk that
        // crossed the spot on the rough band can end at it on the band measured over the part seen.
        // Across glare, such a line is sought across any gap within its rough ends, from the pass
        // that ended at the spot on.
        const double seen = (right - left) * step;
        const bool shorter = pass == 0 ? right - left < 0.7 * (found1 - found0) : seen < 0.7 * seenBefore;
        seenBefore = seen;
        if (located && !acrossFound && shorter) {
            if (cut)
                *cut = true;
            if (acrossGlare) {
                acrossFound = true;
                walk();
            }
        }
        if (left < 0 || right <= left)
            return std::nullopt;

        // Slope: ink centre of the left and right quarters.
        auto centreY = [&](int a, int b) {
            double sy = 0, sw = 0;
            for (int x = a; x < b; ++x)
                for (int y = std::max(0, top - bandH / 2); y <= std::min(h - 1, bottom + bandH / 2); ++y)
                    if (ink.at(x, y))
                        sy += y, sw += 1;
            return sw > 0 ? sy / sw : (top + bottom) / 2.0;
        };
        const int q = (right - left) / 4;
        const double yl = centreY(left, left + q), yr = centreY(right - q, right + 1);
        const double xl = left + q / 2.0, xr = right - q / 2.0;
        auto yAt = [&](double x) { return yl + (yr - yl) * (x - xl) / (xr - xl); };
        const double centreShift = (top + bottom) / 2.0 - (yl + yr) / 2.0; // band centre vs ink centre
        auto toPicture = [&](double x, double y) { return origin + x * step * d + y * step * n; };
        f.left = toPicture(left, yAt(left) + centreShift);
        f.right = toPicture(right + 1, yAt(right + 1) + centreShift);
        f.height = bandH * step;
    }
    return f;
}

// All lines of a zone start and end together. Glare, shadow or a run of thin fillers can hide the
// end of one of them, so every line takes the outermost ends found on any; with `innermost`, the
// innermost (print beside one line runs that line on).
void alignEnds(std::vector<LineFrame> &frames, bool innermost = false)
{
    QPointF d;
    for (const LineFrame &f : frames)
        d += (f.right - f.left) / length(f.right - f.left);
    d /= length(d);
    const QPointF origin = frames.front().left;
    double lo = 1e300, hi = -1e300;
    if (innermost)
        std::swap(lo, hi);
    for (const LineFrame &f : frames) {
        const double a = QPointF::dotProduct(f.left - origin, d),
                     b = QPointF::dotProduct(f.right - origin, d);
        lo = innermost ? std::max(lo, a) : std::min(lo, a);
        hi = innermost ? std::min(hi, b) : std::max(hi, b);
    }
    for (LineFrame &f : frames) {
        const QPointF u = (f.right - f.left) / length(f.right - f.left);
        const double cos = QPointF::dotProduct(u, d);
        const double a = QPointF::dotProduct(f.left - origin, d),
                     b = QPointF::dotProduct(f.right - origin, d);
        f.left -= u * ((a - lo) / cos);
        f.right += u * ((hi - b) / cos);
    }
}

// The direction of a line in the picture, in degrees.
double angle(const LineFrame &f)
{
    return std::atan2(f.right.y() - f.left.y(), f.right.x() - f.left.x()) * 180 / M_PI;
}

// The lines of a zone are parallel. A line seen over a part of its length (glare hides the rest)
// whose direction is clearly off the longest line's takes that direction: its own, drawn on across
// the part unseen, soon runs off the glyphs (by half a line's height where 0.75 degrees were off
// over 600 pixels). Not where another line nearly as long disagrees with the longest as well.
void parallelToLongest(std::vector<LineFrame> &frames)
{
    auto span = [](const LineFrame &f) { return length(f.right - f.left); };
    constexpr double kClearlyOff = 0.5; // degrees
    const LineFrame longest = *std::max_element(frames.begin(), frames.end(),
        [&](const LineFrame &a, const LineFrame &b) { return span(a) < span(b); });
    auto partial = [&](const LineFrame &f) { return span(f) < 0.8 * span(longest); };
    auto off = [&](const LineFrame &f) { return std::abs(angle(f) - angle(longest)) > kClearlyOff; };
    if (std::any_of(frames.begin(), frames.end(), [&](const LineFrame &f) { return !partial(f) && off(f); }))
        return;
    const QPointF u = (longest.right - longest.left) / span(longest);
    for (LineFrame &f : frames) {
        if (!partial(f) || !off(f))
            continue;
        const double l = span(f);
        const QPointF centre = (f.left + f.right) / 2;
        f.left = centre - u * (l / 2);
        f.right = centre + u * (l / 2);
    }
}

// A card's three lines are printed parallel, equally tall and equally far apart. Glare or security
// print can run one of them into its neighbours (a band three lines tall) or tilt it, while the
// other two agree: that line is put where those two say it is.
void repairOddLine(std::vector<LineFrame> &frames)
{
    if (frames.size() != 3)
        return;
    // Where the line i is going by the other two, with their ends aligned: as tall as they are and
    // parallel to them, halfway between them or as far beyond the nearer as that is from the other.
    auto predicted = [&](int i) {
        std::vector<LineFrame> others;
        for (int j = 0; j < 3; ++j)
            if (j != i)
                others.push_back(frames[j]);
        alignEnds(others);
        const LineFrame &a = others[0], &b = others[1];
        const double wa = i == 1 ? 0.5 : i == 0 ? 2 : -1;
        const QPointF centre = (a.left + a.right) / 2 * wa + (b.left + b.right) / 2 * (1 - wa);
        const QPointF half = (a.right - a.left + b.right - b.left) / 4;
        return LineFrame {centre - half, centre + half, (a.height + b.height) / 2};
    };
    constexpr double kMostTurn = 1.5; // degrees
    constexpr double kMostHeightChange = 0.35;
    int odd = -1;
    for (int i = 0; i < 3; ++i) {
        const LineFrame &a = frames[(i + 1) % 3], &b = frames[(i + 2) % 3];
        const bool othersAgree = std::abs(angle(a) - angle(b)) < kMostTurn / 2
            && std::abs(a.height - b.height) < kMostHeightChange / 2 * std::min(a.height, b.height);
        const LineFrame p = predicted(i);
        const bool disagrees = std::abs(angle(frames[i]) - angle(p)) > kMostTurn
            || std::abs(frames[i].height - p.height) > kMostHeightChange * p.height;
        if (othersAgree && disagrees) {
            if (odd >= 0)
                return;
            odd = i;
        }
    }
    if (odd >= 0)
        frames[odd] = predicted(odd);
}

// The cells of one line in a strip whose pitch is exactly P pixels.
struct CellStrip
{
    Strip strip;
    int cells = 0;
};

CellStrip cellStrip(const GrayImage &img, const LineFrame &f, int cells, bool flipped)
{
    QPointF a = f.left, b = f.right;
    if (flipped)
        std::swap(a, b);
    const double len = length(b - a);
    const QPointF d = (b - a) / len;
    const QPointF n(-d.y(), d.x());
    // Cell coordinate q: cell i spans [i, i + 1). The ink of the first and last glyphs bounds it.
    const double qa = OcrbTemplates::kInkLeft,
                 qb = cells - 1 + OcrbTemplates::kInkLeft + OcrbTemplates::kInkWidth;
    const double pitch = len / (qb - qa);
    // Baseline: half a cap height below the band centre.
    const QPointF base = a + 0.5 * f.height * n;
    const int w = cells * P + 2 * kMarginX;

    // A photo taken at a slant shrinks the pitch steadily from one end to the other. Picture distance
    // from the first ink along the line: s(q) = (q - qa) * pitch + c * (q - qa) * (q - qb); the ends
    // stay put, and c is chosen so that cell borders fall into the gaps between glyphs.
    auto sample = [&](double c) {
        Strip s {w, kStripHeight, std::vector<float>(size_t(w) * kStripHeight)};
        for (int x = 0; x < w; ++x) {
            const double q = double(x - kMarginX) / P;
            const double dist = (q - qa) * pitch + c * (q - qa) * (q - qb);
            const double scale = std::max(0.2, pitch + c * (2 * q - qa - qb)) / P;
            const QPointF col = base + dist * d;
            const int ss = std::clamp(int(std::ceil(scale)), 1, 4);
            for (int y = 0; y < kStripHeight; ++y) {
                float acc = 0;
                for (int sy = 0; sy < ss; ++sy)
                    for (int sx = 0; sx < ss; ++sx) {
                        const double fx = (sx + 0.5) / ss - 0.5,
                                     fy = y - kStripBaseline + (sy + 0.5) / ss - 0.5;
                        const QPointF p = col + fx * scale * d + fy * scale * n;
                        acc += sampleBilinear(img, float(p.x()), float(p.y()));
                    }
                s.dark[size_t(y) * w + x] = 255.0f - acc / (ss * ss);
            }
        }
        return s;
    };
    const Strip probe = sample(0);
    std::vector<double> profile(w);
    for (int x = 0; x < w; ++x)
        for (int y = kStripBaseline - P; y < kStripBaseline; ++y)
            profile[x] += probe.at(x, y);
    auto at = [&](double x) {
        const int i = std::clamp(int(x), 0, w - 2);
        const double t = std::clamp(x - i, 0.0, 1.0);
        return profile[i] * (1 - t) + profile[i + 1] * t;
    };
    // In the probe, picture distance maps back to strip columns linearly.
    auto probeX = [&](double q, double c) {
        const double dist = (q - qa) * pitch + c * (q - qa) * (q - qb);
        return kMarginX + (qa + dist / pitch) * P;
    };
    const double cMax = 1.5 * pitch / ((qb - qa) * (qb - qa) / 4);
    double bestC = 0, bestScore = -1e300;
    for (int k = -40; k <= 40; ++k) {
        const double c = cMax * k / 40;
        double score = 0;
        for (int i = 0; i < cells; ++i) {
            score += at(probeX(i + 0.5, c));
            if (i + 1 < cells)
                score -= at(probeX(i + 1, c));
        }
        if (score > bestScore)
            bestScore = score, bestC = c;
    }
    CellStrip out {bestC == 0 ? probe : sample(bestC), cells};
    if (const QString dump = qEnvironmentVariable("KELMOR_OCR_DUMP"); !dump.isEmpty()) {
        static int k = 0;
        toGray(out.strip).toQImage().save(QString("%1/cells%2.png").arg(dump).arg(k++));
    }
    return out;
}

// Normalised correlation of the window at (x, y) against a set of templates; best per class.
void matchWindow(
    const Strip &s, int x, int y, const std::vector<OcrbTemplates::Template> &templates, MrzCellScores &best)
{
    std::array<float, OcrbTemplates::kSize> w;
    double mean = 0;
    for (int r = 0; r < TH; ++r) {
        const float *row = &s.dark[size_t(y + r) * s.width + x];
        for (int c = 0; c < P; ++c) {
            w[r * P + c] = row[c];
            mean += row[c];
        }
    }
    mean /= w.size();
    double norm = 0;
    for (float &v : w) {
        v = float(v - mean);
        norm += double(v) * v;
    }
    const float inv = norm > 1e-6 ? float(1.0 / std::sqrt(norm)) : 0.0f;
    // Eight running sums the compiler keeps in vector registers (one sum would be kept in order).
    static_assert(OcrbTemplates::kSize % 8 == 0);
    for (const auto &t : templates) {
        float acc[8] = {};
        for (int i = 0; i < OcrbTemplates::kSize; i += 8)
            for (int k = 0; k < 8; ++k)
                acc[k] += t.pixels[i + k] * w[i + k];
        const float dot = ((acc[0] + acc[1]) + (acc[2] + acc[3])) + ((acc[4] + acc[5]) + (acc[6] + acc[7]));
        best[t.cls] = std::max(best[t.cls], dot * inv);
    }
}

// Where two OCR-B glyphs part: the template pixels only the one or only the other inks, for every
// pair of classes.
struct PairRegions
{
    std::vector<int> onlyA, onlyB; // for the pair (a, b), a < b
};

std::vector<PairRegions> pairRegions(const OcrbTemplates &templates)
{
    constexpr int K = OcrbTemplates::kClasses;
    std::vector<PairRegions> out(K * K);
    std::array<const OcrbTemplates::Template *, K> byClass {};
    for (const auto &t : templates.base())
        byClass[t.cls] = &t;
    for (int a = 0; a < K; ++a)
        for (int b = a + 1; b < K; ++b) {
            if (!byClass[a] || !byClass[b])
                continue;
            const auto &ta = byClass[a]->pixels, &tb = byClass[b]->pixels;
            float most = 0;
            for (int i = 0; i < OcrbTemplates::kSize; ++i)
                most = std::max(most, std::abs(ta[i] - tb[i]));
            PairRegions &r = out[a * K + b];
            for (int i = 0; i < OcrbTemplates::kSize; ++i) {
                const float d = ta[i] - tb[i];
                if (d > 0.5f * most)
                    r.onlyA.push_back(i);
                else if (-d > 0.5f * most)
                    r.onlyB.push_back(i);
            }
        }
    return out;
}

// Which of the glyphs a and b the window at (x, y) shows, going by the ink only one of them has:
// +1 a, -1 b, 0 when that is not plain. The ink one glyph alone has must be there, and the other's
// clearly lighter: glare and blur take strokes away but add none, so a stroke that is there counts,
// and a missing one only beside one that is there.
int plainOf(const Strip &s, int x, int y, int a, int b, const std::vector<PairRegions> &regions)
{
    const bool swapped = a > b;
    const PairRegions &r = regions[std::min(a, b) * OcrbTemplates::kClasses + std::max(a, b)];
    if (r.onlyA.empty() || r.onlyB.empty())
        return 0;
    std::array<float, OcrbTemplates::kSize> v;
    for (int row = 0; row < TH; ++row)
        for (int c = 0; c < P; ++c)
            v[row * P + c] = s.at(x + c, y + row);
    auto mean = [&](const std::vector<int> &cells) {
        double sum = 0;
        for (int i : cells)
            sum += v[i];
        return float(sum / cells.size());
    };
    std::array<float, OcrbTemplates::kSize> sorted = v;
    const auto mid = sorted.begin() + sorted.size() / 2, hi = sorted.end() - 1 - sorted.size() / 30;
    std::nth_element(sorted.begin(), mid, sorted.end());
    const float paper = *mid;
    std::nth_element(sorted.begin(), hi, sorted.end());
    const float stroke = *hi - paper;
    if (stroke <= 1e-3f)
        return 0;
    float inkA = (mean(r.onlyA) - paper) / stroke, inkB = (mean(r.onlyB) - paper) / stroke;
    if (swapped)
        std::swap(inkA, inkB);
    if (inkA > kStrokeThere && inkA - inkB > kStrokeLead)
        return 1;
    if (inkB > kStrokeThere && inkB - inkA > kStrokeLead)
        return -1;
    return 0;
}

struct LineScores
{
    std::vector<MrzCellScores> cells;
    std::vector<bool> steady; // the same class wins a pixel left, right and in place
    // Ink contrast of the weaker half (top or bottom) of each cell's window, against that of the
    // cells nearby: glare washing out part of a glyph leaves another glyph's shape behind.
    std::vector<float> contrast;
    std::vector<MrzPlainPairs> plain; // among the best few classes, see plainOf()
    double mean = 0;
};

// How far the darkest ink in rows [r0, r1) of the window at (x, y) stands out of the paper there:
// a high percentile (a thin stroke covers little of a half glyph) less the median.
float windowContrast(const Strip &s, int x, int y, int r0, int r1)
{
    std::array<float, OcrbTemplates::kSize> v {};
    int n = 0;
    for (int r = r0; r < r1; ++r)
        for (int c = 0; c < P; ++c)
            v[n++] = s.at(x + c, y + r);
    const auto mid = v.begin() + n / 2, hi = v.begin() + n - 1 - n / 30;
    std::nth_element(v.begin(), mid, v.begin() + n);
    const float paper = *mid;
    std::nth_element(v.begin(), hi, v.begin() + n);
    return *hi - paper;
}

float bestMatch(const Strip &s, int x, int y, const std::vector<OcrbTemplates::Template> &templates)
{
    MrzCellScores sc;
    sc.fill(-1);
    matchWindow(s, x, y, templates, sc);
    return *std::max_element(sc.begin(), sc.end());
}

// The strip with the light evened out: every pixel measured from the paper around it, in units of
// the ink contrast around it, the upper and lower half of the glyph band apart. A glare spot or a
// shadow edge across a line scales the darkness of part of a glyph; matching whole glyphs would
// then prefer a glyph that lacks the faint part (E read as F when glare takes its foot).
Strip evenedLight(const Strip &s)
{
    constexpr int kStep = 4;
    const int steps = (s.width + kStep - 1) / kStep + 1;
    const int halfRows = TH / 2;
    // Per step and half: paper (median) and ink (a high percentile) over two cells around it.
    std::vector<float> paper(steps * 2), ink(steps * 2);
    std::vector<float> v;
    for (int k = 0; k < steps; ++k) {
        const int x0 = std::max(0, k * kStep - P), x1 = std::min(s.width, k * kStep + P);
        for (int half = 0; half < 2; ++half) {
            v.clear();
            for (int y = kMarginY + half * halfRows; y < kMarginY + (half + 1) * halfRows; ++y)
                for (int x = x0; x < x1; ++x)
                    v.push_back(s.at(x, y));
            const auto mid = v.begin() + v.size() / 2, hi = v.end() - 1 - v.size() / 30;
            std::nth_element(v.begin(), mid, v.end());
            paper[k * 2 + half] = *mid;
            std::nth_element(v.begin(), hi, v.end());
            ink[k * 2 + half] = *hi;
        }
    }
    std::vector<float> contrast(steps * 2);
    for (int i = 0; i < steps * 2; ++i)
        contrast[i] = ink[i] - paper[i];
    std::vector<float> sorted = contrast;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const float floor = std::max(1.0f, kEvenFloor * sorted[sorted.size() / 2]);

    Strip out {s.width, s.height, std::vector<float>(s.dark.size())};
    const float topCentre = kMarginY + halfRows / 2.0f, bottomCentre = kMarginY + halfRows * 1.5f;
    for (int y = 0; y < s.height; ++y) {
        const float t = std::clamp((y - topCentre) / (bottomCentre - topCentre), 0.0f, 1.0f);
        for (int x = 0; x < s.width; ++x) {
            const int k = x / kStep;
            const float f = float(x - k * kStep) / kStep;
            auto at = [&](const std::vector<float> &a) {
                const float top = a[k * 2] * (1 - f) + a[(k + 1) * 2] * f;
                const float bottom = a[k * 2 + 1] * (1 - f) + a[(k + 1) * 2 + 1] * f;
                return top * (1 - t) + bottom * t;
            };
            out.dark[size_t(y) * s.width + x] = (s.at(x, y) - at(paper)) / std::max(floor, at(contrast));
        }
    }
    return out;
}

// Whether `other` ranks the two letters and the two digits that lead in `scores` (the filler counted
// with both) in the same order.
bool sameLeaders(const MrzCellScores &scores, const MrzCellScores &other)
{
    for (const bool letters : {true, false}) {
        int first = -1, second = -1;
        for (int c = 0; c < OcrbTemplates::kClasses; ++c) {
            const char ch = OcrbTemplates::charOf(c);
            if (ch != '<' && (ch >= 'A' && ch <= 'Z') != letters)
                continue;
            if (first < 0 || scores[c] > scores[first])
                second = first, first = c;
            else if (second < 0 || scores[c] > scores[second])
                second = c;
        }
        if (!(other[first] > other[second]))
            return false;
    }
    return true;
}

// Finds each cell's exact place (a smooth curve through the best local matches of every third
// cell absorbs what is left of pitch and slant errors), then scores every class there. With
// `quick`, only the first step runs and the mean of its matches tells how well the line reads.
LineScores scoreLine(const CellStrip &cs, const OcrbTemplates &templates, bool quick = false)
{
    const int n = cs.cells;
    constexpr int kSearchX = 5, kSearchY = kMarginY;
    std::vector<double> dx(n), dy(n), weight(n);
    double quickSum = 0;
    int quickCount = 0;
    for (int i = 1; i < n; i += 3) {
        float bestScore = -2;
        for (int oy = -kSearchY; oy <= kSearchY; ++oy)
            for (int ox = -kSearchX; ox <= kSearchX; ++ox) {
                const float m = bestMatch(cs.strip, kMarginX + i * P + ox, kMarginY + oy, templates.base());
                if (m > bestScore)
                    bestScore = m, dx[i] = ox, dy[i] = oy;
            }
        weight[i] = std::max(0.0f, bestScore);
        quickSum += bestScore;
        ++quickCount;
    }
    if (quick)
        return {{}, {}, {}, {}, quickSum / std::max(1, quickCount)};
    // Glyphs are found on the strip as sampled, and scored both there and with the light evened
    // out: whichever view shows a class best speaks for it.
    const Strip evened = evenedLight(cs.strip);
    const std::array<const Strip *, 2> views {&cs.strip, &evened};
    // Robust quadratic fit of dx and linear fit of dy over the cell index.
    auto fit = [&](const std::vector<double> &val, int degree) {
        std::vector<double> w = weight;
        std::array<double, 3> coef {};
        for (int iter = 0; iter < 3; ++iter) {
            double m[3][4] = {};
            for (int i = 0; i < n; ++i) {
                const double t = double(i) / n;
                const double basis[3] = {1, t, t * t};
                for (int a = 0; a <= degree; ++a) {
                    for (int b = 0; b <= degree; ++b)
                        m[a][b] += w[i] * basis[a] * basis[b];
                    m[a][3] += w[i] * basis[a] * val[i];
                }
            }
            const int k = degree + 1;
            for (int a = 0; a < k; ++a) { // Gauss-Jordan, tiny system
                int pivot = a;
                for (int r = a + 1; r < k; ++r)
                    if (std::abs(m[r][a]) > std::abs(m[pivot][a]))
                        pivot = r;
                std::swap(m[a], m[pivot]);
                if (std::abs(m[a][a]) < 1e-9)
                    return std::array<double, 3> {};
                for (int r = 0; r < k; ++r) {
                    if (r == a)
                        continue;
                    const double f = m[r][a] / m[a][a];
                    for (int c = a; c < 4; ++c)
                        m[r][c] -= f * m[a][c];
                }
            }
            coef = {};
            for (int a = 0; a < k; ++a)
                coef[a] = m[a][3] / m[a][a];
            for (int i = 0; i < n; ++i) {
                const double t = double(i) / n;
                const double r = val[i] - (coef[0] + coef[1] * t + coef[2] * t * t);
                w[i] = std::abs(r) > 1.5 ? 0 : weight[i];
            }
        }
        return coef;
    };
    const auto cx = fit(dx, 2), cy = fit(dy, 1);
    LineScores out;
    out.cells.resize(n);
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n;
        const int px = int(std::lround(cx[0] + cx[1] * t + cx[2] * t * t));
        const int py = int(std::lround(cy[0] + cy[1] * t));
        // Every capital and digit of OCR-B stands on the baseline: the window's height is the
        // line's. Placed where some glyph matches best, it would favour that glyph (an M a pixel
        // lower matches a blurred H better than an H a pixel off).
        const int by = std::clamp(kMarginY + py, 0, kStripHeight - TH);
        int bx = 0;
        float bestScore = -2;
        for (int ox = -2; ox <= 2; ++ox) {
            const int x = std::clamp(kMarginX + i * P + px + ox, 0, cs.strip.width - P);
            const float m = bestMatch(cs.strip, x, by, templates.base());
            if (m > bestScore)
                bestScore = m, bx = x;
        }
        // Every class is scored at the blur, in the view and at the shift along the line that suit
        // it best: the blur is the photo's, not the glyph's, and a blurred Q matches a sharp O
        // better than a sharp Q does. Steadiness is judged at the level whose best class matches
        // best.
        MrzCellScores &s = out.cells[i];
        constexpr int kLevels = OcrbTemplates::kBlurLevels * int(std::tuple_size_v<decltype(views)>);
        std::array<MrzCellScores, kLevels> levels;
        std::array<std::array<int, 3>, kLevels> winners {};
        // The setting that shows the cell best may also lie a pixel above or below the line.
        MrzCellScores sameSetting;
        float sameSettingBest = -2;
        for (MrzCellScores &l : levels)
            l.fill(-1);
        for (int level = 0; level < kLevels; ++level)
            for (int oy = -1; oy <= 1; ++oy)
                for (int ox = -1; ox <= 1; ++ox) {
                    MrzCellScores here;
                    here.fill(-1);
                    matchWindow(*views[level / OcrbTemplates::kBlurLevels],
                        std::clamp(bx + ox, 0, cs.strip.width - P), std::clamp(by + oy, 0, kStripHeight - TH),
                        templates.level(level % OcrbTemplates::kBlurLevels), here);
                    const auto top = std::max_element(here.begin(), here.end());
                    if (*top > sameSettingBest)
                        sameSettingBest = *top, sameSetting = here;
                    if (oy != 0)
                        continue;
                    winners[level][ox + 1] = int(top - here.begin());
                    for (int c = 0; c < OcrbTemplates::kClasses; ++c)
                        levels[level][c] = std::max(levels[level][c], here[c]);
                }
        int bestLevel = 0;
        s.fill(-1);
        for (int level = 0; level < kLevels; ++level) {
            if (*std::max_element(levels[level].begin(), levels[level].end())
                > *std::max_element(levels[bestLevel].begin(), levels[bestLevel].end()))
                bestLevel = level;
            for (int c = 0; c < OcrbTemplates::kClasses; ++c)
                s[c] = std::max(s[c], levels[level][c]);
        }
        // Each class at its own best setting flatters the runners-up: given a blur, a view and a
        // shift of its own, an R comes close to a clear A. Where the setting that shows the cell
        // best ranks the leading letters and the leading digits as every class's own best does,
        // the classes are scored there, all alike; where it ranks them otherwise, the cell is in
        // doubt and keeps the closer scores.
        if (sameLeaders(s, sameSetting))
            s = sameSetting;
        const auto &w = winners[bestLevel];
        out.steady.push_back(w[0] == w[1] && w[1] == w[2]);
        out.contrast.push_back(std::min(
            windowContrast(cs.strip, bx, by, 0, TH / 2), windowContrast(cs.strip, bx, by, TH / 2, TH)));
        static const std::vector<PairRegions> regions = pairRegions(templates);
        std::array<int, OcrbTemplates::kClasses> order;
        std::iota(order.begin(), order.end(), 0);
        std::partial_sort(order.begin(), order.begin() + kPlainCandidates, order.end(),
            [&](int a, int b) { return s[a] > s[b]; });
        MrzPlainPairs plain;
        for (int a = 0; a < kPlainCandidates; ++a)
            for (int b = a + 1; b < kPlainCandidates; ++b)
                if (const int v = plainOf(cs.strip, bx, by, order[a], order[b], regions); v != 0)
                    plain.emplace_back(v > 0 ? order[a] : order[b], v > 0 ? order[b] : order[a]);
        out.plain.push_back(std::move(plain));
        // A cell whose place lies off the strip (the fit ran away where glare hid the line's end)
        // was scored on its neighbour's pixels: nothing of it is seen.
        const int place = kMarginX + i * P + px;
        if (place < 0 || place > cs.strip.width - P) {
            s.fill(0);
            out.steady.back() = false;
            out.contrast.back() = 0;
            out.plain.back().clear();
        }
        sum += *std::max_element(s.begin(), s.end());
    }
    out.mean = sum / n;
    // Against the cells nearby: shadow and light falloff change the contrast slowly along the line,
    // a glare spot over a few cells.
    // A wide glare spot fades all the cells nearby, so a wider stretch of the line counts too.
    const std::vector<float> raw = out.contrast;
    auto medianAround = [&](int i, int reach) {
        std::vector<float> near(
            raw.begin() + std::max(0, i - reach), raw.begin() + std::min(n, i + reach + 1));
        std::nth_element(near.begin(), near.begin() + near.size() / 2, near.end());
        return near[near.size() / 2];
    };
    for (int i = 0; i < n; ++i)
        out.contrast[i] = raw[i] / std::max({1.0f, medianAround(i, 5), medianAround(i, 15)});
    return out;
}

// The number of characters a line of this length-to-height ratio most likely holds.
std::vector<int> likelyLengths(const LineFrame &f, int lineCount)
{
    if (lineCount == 3)
        return {30};
    const double ratio = length(f.right - f.left) / f.height;
    // OCR-B glyphs are about as tall as the pitch.
    const double n = ratio / 1.0 + 0.31;
    return std::abs(n - 44) < std::abs(n - 36) ? std::vector<int> {44, 36} : std::vector<int> {36, 44};
}

// The glyph pitch of a line in picture pixels, from the period of its ink along the line: the
// fixed pitch of an MRZ shows even where the ends of the line do not. 0 when no period stands out.
double estimatePitch(const GrayImage &img, const LineFrame &f)
{
    constexpr int kRows = 20; // strip pixels per band height
    const double len = length(f.right - f.left);
    if (len < 20 || f.height < 3)
        return 0;
    const QPointF d = (f.right - f.left) / len, n(-d.y(), d.x());
    const double step = f.height / kRows;
    const int w = int(len / step);
    const Strip s = sampleStrip(img, f.left - (kRows / 2.0) * step * n, d * step, n * step, w, kRows);
    std::vector<double> col(size_t(w), 0), flat(size_t(w), 0);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < kRows; ++y)
            col[x] += s.at(x, y);
    // Shading and glare change slowly along the line; the glyphs do not.
    constexpr int kSmooth = 2 * kRows;
    for (int x = 0; x < w; ++x) {
        double sum = 0;
        int count = 0;
        for (int k = std::max(0, x - kSmooth); k <= std::min(w - 1, x + kSmooth); ++k, ++count)
            sum += col[k];
        flat[x] = col[x] - sum / count;
    }
    const int lo = int(0.75 * kRows), hi = int(1.5 * kRows) + 1;
    if (w < 4 * hi)
        return 0;
    std::vector<double> r(size_t(hi + 2), 0);
    double r0 = 0;
    for (int x = 0; x < w; ++x)
        r0 += flat[x] * flat[x];
    r0 /= w;
    for (int lag = lo - 1; lag <= hi + 1; ++lag) {
        for (int x = 0; x + lag < w; ++x)
            r[lag] += flat[x] * flat[x + lag];
        r[lag] /= (w - lag);
    }
    int best = lo;
    for (int lag = lo; lag <= hi; ++lag)
        if (r[lag] > r[best])
            best = lag;
    if (r0 <= 0 || r[best] < 0.2 * r0 || best == lo || best == hi)
        return 0;
    const double den = r[best - 1] - 2 * r[best] + r[best + 1];
    const double delta = den < 0 ? 0.5 * (r[best - 1] - r[best + 1]) / den : 0;
    return (best + delta) * step;
}

// Empties a field no profile takes whose print was not certain, and names it in the reading.
void leaveOut(MrzReader::Reading &reading, const QString &field)
{
    if (!reading.unsureFields.contains(field))
        reading.unsureFields << field;
    MrzResult &r = reading.result;
    if (field == QLatin1String("document type"))
        r.documentType.clear(), r.documentSubType.clear();
    else if (field == QLatin1String("personal number"))
        r.personalNumber.clear();
    else
        r.optionalData1.clear(), r.optionalData2.clear();
}

} // namespace

MrzReader::MrzReader(const OcrbTemplates &templates)
    : m_templates(templates)
{
}

namespace {

// The cells of a name whose glyph has another's strokes and more (M and H) and owes its lead to
// coloured print: in `blackInk`, the picture without that print, the other glyph matches better.
// A green security line across the top of HORVATH's H drew M's middle strokes; M led H by 0.098.
std::vector<std::pair<int, int>> nameGlyphsDrawnInColour(const GrayImage &blackInk,
    const OcrbTemplates &templates, MrzFormat format, const QStringList &lines,
    const std::vector<LineFrame> &at, int scored, int from, bool flipped)
{
    std::vector<std::pair<int, int>> drawn;
    const int count = int(at.size());
    for (int l = 0; l < count && l < lines.size(); ++l) {
        const QString &text = lines[l];
        std::vector<int> cells;
        for (int p = 0; p < text.size(); ++p)
            if (mrzFieldName(format, l, p) == QLatin1String("name"))
                cells.push_back(p);
        if (cells.empty())
            continue;
        const LineScores ink = scoreLine(
            cellStrip(blackInk, at[size_t(flipped ? count - 1 - l : l)], scored, flipped), templates);
        for (int p : cells) {
            const int c = OcrbTemplates::classOf(text[p].toLatin1());
            const MrzCellScores &s = ink.cells[size_t(from + p)];
            for (int k = 0; k < OcrbTemplates::kClasses; ++k)
                if (mrzGreedyLead(c, k) && s[k] > s[c]) {
                    if (qEnvironmentVariableIsSet("KELMOR_OCR_DEBUG"))
                        qWarning("name cell %d:%d: %c without the coloured print matches %c better", l, p,
                            OcrbTemplates::charOf(c), OcrbTemplates::charOf(k));
                    drawn.emplace_back(l, p);
                    break;
                }
        }
    }
    return drawn;
}

// Of the marks darker than the paper across the candidate zone, the share that coloured print makes:
// marks that lifting coloured print leaves nearly as light as the paper.
double colouredShare(const GrayImage &image, const GrayImage &blackInk, const MrzCandidate &zone)
{
    std::vector<std::pair<uint8_t, uint8_t>> samples;
    for (const MrzLineGeometry &l : zone.lines) {
        const QPointF along = l.right - l.left;
        const double len = length(along);
        if (len < 1)
            continue;
        const QPointF up = QPointF(along.y(), -along.x()) / len;
        for (double t = 0; t <= len; t += 1)
            for (double s = -0.6 * l.height; s <= 0.6 * l.height; s += 1) {
                const QPointF p = l.left + along * (t / len) + up * s;
                const int x = int(p.x()), y = int(p.y());
                if (x >= 0 && y >= 0 && x < image.width && y < image.height)
                    samples.emplace_back(image.at(x, y), blackInk.at(x, y));
            }
    }
    if (samples.empty())
        return 0;
    auto paperOf = [&](auto level) {
        std::vector<uint8_t> v;
        for (const auto &s : samples)
            v.push_back(level(s));
        std::nth_element(v.begin(), v.begin() + v.size() * 9 / 10, v.end());
        return int(v[v.size() * 9 / 10]);
    };
    const int paper = paperOf([](auto s) { return s.first; });
    const int inkPaper = paperOf([](auto s) { return s.second; });
    // A mark at least this far below the paper; lifted to within as much of it, it was coloured.
    constexpr int kMark = 60;
    int marks = 0, coloured = 0;
    for (const auto &[l, k] : samples)
        if (l < paper - kMark) {
            ++marks;
            coloured += k >= inkPaper - kMark;
        }
    return marks > 0 ? double(coloured) / marks : 0;
}

} // namespace

std::optional<MrzReader::Reading> MrzReader::read(
    const GrayImage &image, QString *refusal, const GrayImage *blackInk) const
{
    std::vector<MrzCandidate> candidates;
    const GrayImage *ink = blackInk && !blackInk->isEmpty() && blackInk->width == image.width
            && blackInk->height == image.height
        ? blackInk
        : nullptr;
    if (auto r = readPicture(image, refusal, ink, &candidates))
        return r;
    if (!ink || candidates.empty())
        return std::nullopt;
    // Security print crossing the zone in colour. Of 18,500 hard phone photos of the bench's kind,
    // 1,044 were refused; where 5% of the marks across the zone were coloured, the picture without
    // that print then read 91 of them, none wrongly. Read so whatever their colour, the refused
    // photos gave 251 more answers, but 4 of them wrong: every further reading of a photo is
    // another chance for a misread to pass.
    constexpr double kColouredPrint = 0.05;
    const double share = colouredShare(image, *ink, candidates.front());
    if (qEnvironmentVariableIsSet("KELMOR_OCR_DEBUG"))
        qWarning("coloured marks across the zone: %.3f", share);
    if (share < kColouredPrint)
        return std::nullopt;
    QString second;
    return readPicture(*ink, &second, nullptr);
}

std::optional<MrzReader::Reading> MrzReader::readPicture(const GrayImage &image, QString *refusal,
    const GrayImage *blackInk, std::vector<MrzCandidate> *located) const
{
    const bool debug = qEnvironmentVariableIsSet("KELMOR_OCR_DEBUG");
    QElapsedTimer clock;
    clock.start();
    const auto candidates = locateMrzCandidates(image);
    if (located)
        *located = candidates;
    if (debug)
        qWarning("located %d candidates in %lld ms", int(candidates.size()), clock.elapsed());
    // The reason of the candidate that came closest to an answer.
    QString reason = "no machine-readable zone found";
    int rank = 0;
    int tried = 0;
    // A zone printed far larger than the glyph templates (a capture rendered at four times the
    // screen's resolution) is read from a reduced copy: the same cells, a fraction of the work.
    double tallest = 0;
    for (const MrzCandidate &c : candidates)
        for (const MrzLineGeometry &l : c.lines)
            tallest = std::max(tallest, l.height);
    constexpr double kComfortableHeight = 2.0 * OcrbTemplates::kHeight;
    if (tallest > kComfortableHeight) {
        const double scale = 1.4 * OcrbTemplates::kHeight / tallest;
        const GrayImage reduced = downscale(image, scale);
        std::vector<MrzCandidate> scaled = candidates;
        for (MrzCandidate &c : scaled)
            for (MrzLineGeometry &l : c.lines) {
                l.left *= scale;
                l.right *= scale;
                l.height *= scale;
            }
        if (debug)
            qWarning("reading at %.2f of the size", scale);
        for (const MrzCandidate &c : scaled) {
            if (++tried > 3)
                break;
            // (The picture without coloured print is not reduced alike: its check is left out.)
            if (auto r = readCandidate(reduced, nullptr, c, reason, rank))
                return r;
        }
        if (refusal)
            *refusal = reason;
        return std::nullopt;
    }
    for (const MrzCandidate &c : candidates) {
        if (debug)
            qWarning("candidate: %d lines, width %.0f", int(c.lines.size()),
                std::hypot(
                    c.lines[0].right.x() - c.lines[0].left.x(), c.lines[0].right.y() - c.lines[0].left.y()));
        if (++tried > 3)
            break;
        if (auto r = readCandidate(image, blackInk, c, reason, rank))
            return r;
    }
    if (refusal)
        *refusal = reason;
    return std::nullopt;
}

std::optional<MrzReader::Reading> MrzReader::readCandidate(const GrayImage &image, const GrayImage *blackInk,
    const MrzCandidate &candidate, QString &refusal, int &refusalRank) const
{
    auto refuse = [&](int rank, const QString &why) {
        if (qEnvironmentVariableIsSet("KELMOR_OCR_DEBUG"))
            qWarning("refused: %s", qPrintable(why));
        if (rank > refusalRank)
            refusalRank = rank, refusal = why;
    };
    std::vector<LineFrame> frames;
    // A glare spot over every line of the zone parts each where the rough lines ran on across it,
    // and each line as found ends at the spot: then the lines are sought across it. (Where one line
    // is seen whole, the others take its ends; their frames are best measured clear of the glare.)
    bool everyLineCut = true;
    for (const MrzLineGeometry &g : candidate.lines) {
        bool cut = false;
        const auto f = refineLine(image, g, true, false, &cut);
        if (!f)
            return std::nullopt;
        everyLineCut = everyLineCut && cut;
        frames.push_back(*f);
    }
    // (Where a line is not found so, the lines stay as they were found.)
    std::vector<LineFrame> acrossGlare;
    for (size_t i = 0; i < frames.size() && everyLineCut; ++i) {
        const auto f = refineLine(image, candidate.lines[i], true, true);
        if (!f)
            break;
        acrossGlare.push_back(*f);
    }
    if (acrossGlare.size() == frames.size())
        frames = acrossGlare;
    if (qEnvironmentVariableIsSet("KELMOR_OCR_DEBUG"))
        for (const LineFrame &f : frames)
            qWarning("line from %.0f,%.0f to %.0f,%.0f, height %.1f", f.left.x(), f.left.y(), f.right.x(),
                f.right.y(), f.height);
    // A card's three lines may have been found as two: look one line pitch beyond either end for
    // another line of the same length.
    if (frames.size() == 2) {
        const QPointF step = (frames[1].left + frames[1].right - frames[0].left - frames[0].right) / 2;
        const double len = length(frames[0].right - frames[0].left);
        std::vector<LineFrame> extra;
        for (int side : {-1, 1}) {
            const LineFrame &from = side < 0 ? frames[0] : frames[1];
            MrzLineGeometry g {from.left + side * step, from.right + side * step, from.height};
            const auto f = refineLine(image, g, false);
            if (!f)
                continue;
            const QPointF centre = (f->left + f->right) / 2, expected = (g.left + g.right) / 2;
            if (std::abs(length(f->right - f->left) - len) < 0.06 * len
                && length(centre - expected) < 0.3 * length(step)
                && std::abs(f->height - from.height) < 0.3 * from.height)
                extra.push_back(*f);
        }
        if (extra.size() == 1) {
            const QPointF c = (extra[0].left + extra[0].right) / 2;
            const bool before = QPointF::dotProduct(c - (frames[0].left + frames[0].right) / 2, step) < 0;
            frames.insert(before ? frames.begin() : frames.end(), extra[0]);
        }
    }
    const int lineCount = int(frames.size());
    if (lineCount != 2 && lineCount != 3)
        return std::nullopt;
    repairOddLine(frames);
    parallelToLongest(frames);
    const std::vector<LineFrame> ownEnds = frames;
    alignEnds(frames);

    // The scores of every line of a zone, in reading order.
    struct ZoneScores
    {
        std::vector<std::vector<MrzCellScores>> cells;
        std::vector<std::vector<bool>> steady;
        std::vector<std::vector<float>> contrast;
        std::vector<std::vector<MrzPlainPairs>> plain;

        void add(const LineScores &line, int from, int count)
        {
            cells.emplace_back(line.cells.begin() + from, line.cells.begin() + from + count);
            steady.emplace_back(line.steady.begin() + from, line.steady.begin() + from + count);
            contrast.emplace_back(line.contrast.begin() + from, line.contrast.begin() + from + count);
            plain.emplace_back(line.plain.begin() + from, line.plain.begin() + from + count);
        }
    };
    // The fields under check digits of every decoding whose checks held as its cells read, with its
    // format and way up: two placements of the same zone whose checks both hold so but that read
    // such a field otherwise show that the checks cannot tell the two apart (three O-for-0 swaps
    // cancel in a check, and a grid a little wider makes every 0 look like O).
    struct Checked
    {
        MrzFormat format;
        bool flipped;
        QStringList fields;
    };
    std::vector<Checked> heldBefore;
    auto checkedFields = [](const MrzResult &m) {
        return QStringList {m.documentNumber, m.birthDateText, m.expiryDateText};
    };
    const QStringList checkedNames {"document number", "birth date", "expiry date"};
    // A field under a check digit left doubtful by the decoding of the lines at the length they were
    // found with: the check digits of another length, read over the same cells, do not settle it.
    QString doubtfulChecked;
    QString lastDoubt;
    // The print above the zone, each way up and in each look, read once when first asked for: the
    // name, number and dates printed there for people to read. Tesseract is shown the print as it
    // is first, then sharpened, then sharper and larger, then larger still and less sharp: blur
    // leaves it far less sure of its glyphs, and each look reads some lines the others miss (the
    // fourth settled 11 more of 18,500 hard phone photos, none wrongly).
    static constexpr std::array<PrintedLook, 4> kLooks {{{26, 0}, {26, 1.5f}, {34, 3.5f}, {42, 2.5f}}};
    std::map<std::tuple<bool, int, int>, QList<PrintedLine>> printed;
    auto printedLines = [&](bool flipped, int look, int cells) -> const QList<PrintedLine> & {
        auto [found, fresh] = printed.try_emplace({flipped, look, cells});
        QList<PrintedLine> *lines = &found->second;
        if (fresh) {
            // The top line as read, from its first glyph to its last; above it the page holds the
            // rest of the document's data, up to about 0.65 of the zone's width on a passport, the
            // document number often in its top corner: a little more is taken. Where glare hides
            // one end of the line, the zone is as wide as its cells, each about a line's height.
            const LineFrame &top = flipped ? frames.back() : frames.front();
            const QPointF first = flipped ? top.right : top.left, last = flipped ? top.left : top.right;
            const double seen = length(last - first);
            const double hidden = seen < 0.8 * cells * top.height ? cells * top.height - seen : 0;
            const double wide = seen + hidden;
            const QPointF along = (last - first) / seen, up(along.y(), -along.x());
            const double margin = 0.04 * wide + hidden, above = 0.72 * wide;
            *lines = readPrintedLines(image, first - margin * along + above * up, (seen + 2 * margin) * along,
                -(above - top.height) * up, top.height, kLooks[size_t(look)]);
            if (qEnvironmentVariableIsSet("KELMOR_OCR_DEBUG")) {
                QStringList shown;
                for (const PrintedLine &l : *lines) {
                    QString marked = l.text;
                    for (int i = int(l.text.size()) - 1; i >= 0; --i)
                        if (!l.sure[size_t(i)])
                            marked.insert(i + 1, u'?');
                    shown << marked;
                }
                qWarning("printed above the zone: %s", qPrintable(shown.join(" | ")));
            }
        }
        return *lines;
    };
    // The fields besides the name that the page prints for people to read, where the zone holds
    // them: the cells of each and of its check digit (none for the nationality).
    struct PrintedField
    {
        QString name;
        int line, start, length, check;
    };
    auto printedFields = [](MrzFormat format) -> std::vector<PrintedField> {
        if (format == MrzFormat::TD1)
            return {{"document number", 0, 5, 9, 14}, {"birth date", 1, 0, 6, 6},
                {"expiry date", 1, 8, 6, 14}, {"nationality", 1, 15, 3, -1}};
        return {{"document number", 1, 0, 9, 9}, {"nationality", 1, 10, 3, -1}, {"birth date", 1, 13, 6, 19},
            {"expiry date", 1, 21, 6, 27}};
    };
    // Where a zone's name begins: its line and first cell.
    auto nameStart
        = [](MrzFormat format) { return format == MrzFormat::TD1 ? std::pair(2, 0) : std::pair(0, 5); };
    const MrzDecoderLimits limits;
    // The glyphs among `allowed` that the cell (l, p) may show: every one it matches nearly as well
    // as the best, any where it shows no glyph at all.
    auto mayShow = [&](const ZoneScores &z, int l, int p, const QString &allowed) {
        const MrzCellScores &s = z.cells[l][p];
        float best = -1;
        for (QChar c : allowed)
            best = std::max(best, s[OcrbTemplates::classOf(c.toLatin1())]);
        QString glyphs;
        for (QChar c : allowed)
            if (best < limits.seen
                || s[OcrbTemplates::classOf(c.toLatin1())] >= best - limits.nameAlternative)
                glyphs += c;
        return glyphs;
    };
    static const QString kDigits = QStringLiteral("0123456789");
    static const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ<");
    // What the print may say a field is, in the zone's characters, with the characters Tesseract
    // was sure of: a document number is a word of five to nine capitals and digits with a digit
    // among them (Tesseract may part it in two), a date is day, month and year ("03 OCT 1990"), a
    // nationality a state's code. A name is the surnames on a line of their own and the given names
    // on another, word for word.
    using Printed = QMap<QString, std::vector<bool>>;
    auto printedValues = [](const QString &field, int length, const QList<PrintedLine> &lines) {
        Printed values;
        auto add = [&](const QString &v, std::vector<bool> sure) {
            if (v.size() > length)
                return;
            sure.resize(size_t(length), false); // fillers the print does not show
            const QString key = v + QString(length - v.size(), u'<');
            if (auto it = values.find(key); it != values.end())
                for (size_t i = 0; i < sure.size(); ++i)
                    (*it)[i] = (*it)[i] || sure[i];
            else
                values.insert(key, sure);
        };
        auto sureOf = [](const PrintedLine &l, qsizetype from, qsizetype n) {
            return std::vector<bool>(l.sure.begin() + from, l.sure.begin() + from + n);
        };
        static const QRegularExpression word(QStringLiteral("[A-Z0-9]+")), letters(QStringLiteral("[A-Z]+"));
        static const QRegularExpression date(QStringLiteral("\\b(\\d{1,2}) ([A-Z]{3}) (\\d{4})\\b"));
        static const QStringList months {
            "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
        // A line's words of letters alone, as the zone writes them (a filler between words).
        auto nameOf = [&](const PrintedLine &l) {
            std::pair<QString, std::vector<bool>> out;
            for (auto it = letters.globalMatch(l.text); it.hasNext();) {
                const auto m = it.next();
                if (!out.first.isEmpty())
                    out.first += u'<', out.second.push_back(true);
                out.first += m.captured();
                const auto sure = sureOf(l, m.capturedStart(), m.capturedLength());
                out.second.insert(out.second.end(), sure.begin(), sure.end());
            }
            return out;
        };
        if (field == QLatin1String("name")) {
            for (const PrintedLine &surnames : lines)
                for (int g = -1; g < int(lines.size()); ++g) {
                    auto [name, sure] = nameOf(surnames);
                    if (name.isEmpty())
                        continue;
                    if (g >= 0) {
                        const auto [given, givenSure] = nameOf(lines[g]);
                        if (given.isEmpty())
                            continue;
                        name += QLatin1String("<<") + given;
                        sure.push_back(true), sure.push_back(true);
                        sure.insert(sure.end(), givenSure.begin(), givenSure.end());
                    }
                    add(name, sure);
                }
            return values;
        }
        for (const PrintedLine &line : lines) {
            if (field == QLatin1String("document number")) {
                QList<QRegularExpressionMatch> words;
                for (auto it = word.globalMatch(line.text); it.hasNext();)
                    words << it.next();
                for (int i = 0; i < words.size(); ++i)
                    for (int n : {1, 2}) {
                        if (i + n > words.size())
                            break;
                        QString w;
                        std::vector<bool> sure;
                        for (int k = i; k < i + n; ++k) {
                            w += words[k].captured();
                            const auto s = sureOf(line, words[k].capturedStart(), words[k].capturedLength());
                            sure.insert(sure.end(), s.begin(), s.end());
                        }
                        if (w.size() >= 5 && w.contains(QRegularExpression("[0-9]")))
                            add(w, sure);
                    }
            } else if (field == QLatin1String("nationality")) {
                for (auto it = letters.globalMatch(line.text); it.hasNext();) {
                    const auto m = it.next();
                    if (m.capturedLength() <= 3 && mrzIsCountryCode(m.captured()))
                        add(m.captured(), sureOf(line, m.capturedStart(), m.capturedLength()));
                }
            } else {
                for (auto it = date.globalMatch(line.text); it.hasNext();) {
                    const auto m = it.next();
                    const int month = int(months.indexOf(m.captured(2))) + 1, day = m.captured(1).toInt();
                    if (month <= 0 || day < 1 || day > 31)
                        continue;
                    auto all = [&](int group) {
                        const auto s = sureOf(line, m.capturedStart(group), m.capturedLength(group));
                        return std::all_of(s.begin(), s.end(), [](bool b) { return b; });
                    };
                    const auto year = sureOf(line, m.capturedEnd(3) - 2, 2);
                    const bool monthSure = all(2), daySure = all(1);
                    add(m.captured(3).right(2) + QString::asprintf("%02d%02d", month, day),
                        {year[0], year[1], monthSure, monthSure, daySure, daySure});
                }
            }
        }
        return values;
    };
    // The zone's lines with every doubtful field as printed above the zone, where that print
    // settles each: it shows exactly one value that fits the field's cells, their check digit
    // included, each cell showing one of the glyphs it may show, and Tesseract sure of every
    // character that chooses between such glyphs (blur leaves both readers in doubt between the
    // same round glyphs, and S for 8 or G for 6 keeps a check digit). Nothing where a doubtful
    // field is not printed (the issuing state, the sex, a check digit over the whole zone).
    auto zoneAsPrinted = [&](MrzFormat format, const MrzDecoding &d, const ZoneScores &z,
                             bool flipped) -> std::optional<QStringList> {
        QStringList zone = d.lines;
        for (const QString &field : d.doubtfulFields) {
            // Where the field's cells stand, the glyphs each may show, and its check digit's cell.
            PrintedField f {field, 0, 0, 0, -1};
            std::vector<QString> may;
            if (field == QLatin1String("name")) {
                if (!d.nameDoubtInCells)
                    return std::nullopt;
                std::tie(f.line, f.start) = nameStart(format);
                f.length = int(d.lines[f.line].size()) - f.start;
                if (qEnvironmentVariableIsSet("KELMOR_OCR_DEBUG"))
                    for (const MrzDecoding::CellDoubt &c : d.nameDoubts)
                        qWarning("name cell %d:%d may show %s", c.line, c.pos, qPrintable(c.glyphs));
                for (int i = 0; i < f.length; ++i)
                    may.push_back(d.lines[f.line][f.start + i]);
                for (const MrzDecoding::CellDoubt &c : d.nameDoubts)
                    if (c.line == f.line && c.pos >= f.start)
                        may[size_t(c.pos - f.start)] = c.glyphs;
            } else {
                const auto fields = printedFields(format);
                const auto it = std::find_if(
                    fields.begin(), fields.end(), [&](const PrintedField &p) { return p.name == field; });
                if (it == fields.end())
                    return std::nullopt;
                f = *it;
                // A number longer than its cells goes on past its check digit's place, a filler
                // there: the print of the whole number fits no cells of the zone.
                if (f.check >= 0 && zone[f.line][f.check] == u'<')
                    return std::nullopt;
                const QString allowed = field == QLatin1String("document number") ? kDigits + kLetters
                    : field == QLatin1String("nationality")                       ? kLetters
                                                                                  : kDigits;
                for (int i = 0; i < f.length; ++i)
                    may.push_back(mayShow(z, f.line, f.start + i, allowed));
            }
            const QString checkMay = f.check >= 0 ? mayShow(z, f.line, f.check, kDigits) : QString();
            // Tesseract often leaves out the narrow I that ends a printed word (OSE, ROSS): where the
            // zone's word ends in an I it shows plainly and the printed word is one letter short,
            // the printed word gets the zone's I; its other letters must fit the cells as ever.
            auto withZoneFinalI = [&](QString v, std::vector<bool> sure) {
                if (field != QLatin1String("name"))
                    return std::pair(v, sure);
                QString zoneName;
                for (const QString &glyphs : may)
                    zoneName += glyphs.front();
                auto words = [](const QString &text) {
                    QString t = text;
                    while (t.endsWith(u'<'))
                        t.chop(1);
                    return t.split(u'<');
                };
                const QStringList zoneWords = words(zoneName), printedWords = words(v);
                if (zoneWords.size() != printedWords.size())
                    return std::pair(v, sure);
                qsizetype zoneAt = 0, printedAt = 0;
                for (qsizetype k = 0; k < zoneWords.size(); ++k) {
                    const QString &z = zoneWords[k], &w = printedWords[k];
                    zoneAt += z.size(), printedAt += w.size();
                    if (w.size() + 1 == z.size() && z.endsWith(u'I')
                        && may[size_t(zoneAt - 1)] == QLatin1String("I")) {
                        v.insert(printedAt, u'I');
                        sure.insert(sure.begin() + printedAt, false);
                        ++printedAt;
                    }
                    ++zoneAt, ++printedAt; // the filler after the word
                }
                while (v.size() > f.length && v.endsWith(u'<'))
                    v.chop(1), sure.pop_back();
                return std::pair(v, sure);
            };
            auto fitting = [&](const QList<PrintedLine> &lines) {
                QStringList out;
                const Printed values = printedValues(field, f.length, lines);
                for (auto it = values.cbegin(); it != values.cend(); ++it) {
                    const auto [v, sure] = withZoneFinalI(it.key(), it.value());
                    bool fits = v.size() == f.length;
                    for (int i = 0; i < v.size() && fits; ++i) {
                        const QString &glyphs = may[size_t(i)];
                        fits = glyphs.contains(v[i]) && (glyphs.size() == 1 || sure[size_t(i)]);
                    }
                    if (fits && f.check >= 0) {
                        const int digit = mrzCheckDigit(v);
                        fits = digit >= 0 && checkMay.contains(QChar(u'0' + digit));
                    }
                    // Tesseract reads the page's O in a number as 0 and is sure of it (OO3879
                    // printed, 003879 read): a printed 0 does not settle a cell that shows O more
                    // than every 0 of the zone's dates does by a near tie, where the check holds as
                    // well with O there (two swaps weighed 7 and 3 cancel).
                    if (fits && f.check >= 0 && field == QLatin1String("document number")) {
                        const float zeroLikeO = mrzMostOLikeZero(format, z.cells, limits);
                        const int kZero = OcrbTemplates::classOf('0'), kO = OcrbTemplates::classOf('O');
                        std::vector<int> round;
                        for (int i = 0; i < v.size(); ++i) {
                            const MrzCellScores &s = z.cells[size_t(f.line)][size_t(f.start + i)];
                            if (v[i] == u'0' && may[size_t(i)].contains(u'O')
                                && s[kO] - s[kZero] >= zeroLikeO + limits.nearTie)
                                round.push_back(i);
                        }
                        for (unsigned swaps = 1; fits && swaps < (1u << round.size()); ++swaps) {
                            QString other = v;
                            for (size_t k = 0; k < round.size(); ++k)
                                if (swaps & (1u << k))
                                    other[round[k]] = u'O';
                            const int digit = mrzCheckDigit(other);
                            fits = !(digit >= 0 && checkMay.contains(QChar(u'0' + digit)));
                        }
                    }
                    if (fits && !out.contains(v))
                        out << v;
                }
                return out;
            };
            // The first look at the print that shows a value that fits settles it; two values that
            // both fit settle nothing.
            bool settled = false;
            for (int look = 0; look < int(kLooks.size()); ++look) {
                const QStringList values = fitting(printedLines(flipped, look, int(zone.front().size())));
                if (values.size() > 1)
                    return std::nullopt;
                if (values.size() == 1) {
                    zone[f.line].replace(f.start, f.length, values.front());
                    if (f.check >= 0)
                        zone[f.line][f.check] = QChar(u'0' + mrzCheckDigit(values.front()));
                    settled = true;
                    break;
                }
            }
            if (!settled)
                return std::nullopt;
        }
        // Where the print shows that this zone's print makes one glyph look like another (an O
        // read D), a cell under no check that shows the first and matches the second nearly as
        // well is in doubt too, unless the print settled it: ZDE for ZOE beside a number whose O
        // was read D. Not a country code's cell where the second glyph would make the code no code.
        QSet<std::pair<QChar, QChar>> misread;
        for (int l = 0; l < zone.size(); ++l)
            for (int p = 0; p < zone[l].size(); ++p)
                if (zone[l][p] != d.lines[l][p])
                    misread.insert({d.lines[l][p], zone[l][p]});
        for (int l = 0; l < zone.size(); ++l)
            for (int p = 0; p < zone[l].size(); ++p) {
                const QString field = mrzFieldName(format, l, p);
                if ((field != QLatin1String("name") && field != QLatin1String("issuing state")
                        && field != QLatin1String("nationality"))
                    || d.doubtfulFields.contains(field))
                    continue;
                for (const auto &[shown, printed] : misread) {
                    if (zone[l][p] != shown || !mayShow(z, l, p, kLetters).contains(printed))
                        continue;
                    if (field != QLatin1String("name")) {
                        int start = p;
                        while (start > 0 && mrzFieldName(format, l, start - 1) == field)
                            --start;
                        QString code = zone[l].mid(start, 3);
                        code[p - start] = printed;
                        if (!mrzIsCountryCode(code))
                            continue;
                    }
                    return std::nullopt;
                }
            }
        return zone;
    };
    // The word of a name line around cell `pos` (the name starting at `start`), and where it begins.
    auto nameWordAround = [](const QString &line, qsizetype start, qsizetype pos) {
        qsizetype from = pos, to = pos + 1;
        while (from > start && line[from - 1] != u'<')
            --from;
        while (to < line.size() && line[to] != u'<')
            ++to;
        return std::pair(from, line.mid(from, to - from));
    };
    // Whether the print above the zone plainly shows, where the zone's name has a cell another letter
    // matches nearly as well, that other letter: a word of the print as long as the zone's word
    // around that cell, every other letter the same as the zone's (one may differ, unsure, in a word
    // of six or more), and Tesseract sure of the other letter at that cell (MUELLER printed where
    // the zone read MUELLFR, E's foot faded by glare and F leading by 0.07). The first look whose
    // words hold such a word tells; a print that shows no such word tells nothing.
    auto printRefutesName = [&](MrzFormat format, const MrzDecoding &d, bool flipped) {
        static const QRegularExpression letters(QStringLiteral("[A-Z]+"));
        const auto [nameLine, start] = nameStart(format);
        const QString &line = d.lines[nameLine];
        for (const MrzDecoding::CellDoubt &risk : d.nameRisks) {
            if (risk.line != nameLine || risk.pos < start)
                continue;
            const auto [from, word] = nameWordAround(line, start, risk.pos);
            const qsizetype at = risk.pos - from;
            for (int look = 0; look < int(kLooks.size()); ++look) {
                bool told = false;
                for (const PrintedLine &l : printedLines(flipped, look, int(line.size()))) {
                    for (auto it = letters.globalMatch(l.text); it.hasNext();) {
                        const auto m = it.next();
                        if (m.capturedLength() != word.size())
                            continue;
                        const QString printed = m.captured();
                        const qsizetype base = m.capturedStart();
                        int same = 0;
                        bool fits = true;
                        for (qsizetype j = 0; j < word.size() && fits; ++j) {
                            if (j == at)
                                continue;
                            if (printed[j] == word[j])
                                ++same;
                            else if (l.sure[size_t(base + j)])
                                fits = false;
                        }
                        if (!fits || same < word.size() - (word.size() >= 6 ? 2 : 1))
                            continue;
                        told = true;
                        if (qEnvironmentVariableIsSet("KELMOR_OCR_DEBUG"))
                            qWarning("name cell %d:%d (%s) printed as %s", risk.line, risk.pos,
                                qPrintable(risk.glyphs), qPrintable(printed));
                        if (printed[at] != word[at] && l.sure[size_t(base + at)]
                            && risk.glyphs.contains(printed[at]))
                            return true;
                    }
                }
                if (told)
                    break;
            }
        }
        return false;
    };
    // Whether the print above the zone shows the word of the zone's name around cell (l, p) as the
    // zone reads it, Tesseract sure of the letter in that cell.
    auto printShowsName = [&](MrzFormat format, const QStringList &zone, int l, int p, bool flipped) {
        static const QRegularExpression letters(QStringLiteral("[A-Z]+"));
        const auto [nameLine, start] = nameStart(format);
        if (l != nameLine || p < start)
            return false;
        const QString &line = zone[l];
        const auto [from, word] = nameWordAround(line, start, p);
        for (int look = 0; look < int(kLooks.size()); ++look)
            for (const PrintedLine &printed : printedLines(flipped, look, int(line.size())))
                for (auto it = letters.globalMatch(printed.text); it.hasNext();) {
                    const auto m = it.next();
                    if (m.captured() == word && printed.sure[size_t(m.capturedStart() + p - from)])
                        return true;
                }
        return false;
    };
    // Where a layout of cells was scored: along these lines, `scored` cells each, the zone's from
    // `from` on.
    struct Placed
    {
        const std::vector<LineFrame> &frames;
        int scored = 0, from = 0;
    };
    // Decodes one layout of scored cells; a reading only when every check and every field holds.
    auto judge
        = [&](MrzFormat format, const ZoneScores &z, const Placed &at, bool flipped, int mostCorrections = 3,
              std::pair<int, int> putBack = {0, 0}) -> std::optional<Reading> {
        MrzDecoding d = decodeMrz(format, z.cells, {}, &z.steady, &z.contrast, &z.plain);
        lastDoubt = d.doubtfulField;
        auto parsed = d.found ? parseMrz(d.lines) : std::nullopt;
        // Cells put back where glare hid the ends of the lines are read at the pitch of the part
        // seen, which drifts over them where the page is photographed at a slant: the cells then
        // straddle the glyphs, and the best a glyph matches there is poor. A field under a check
        // that two such cells read only so is in doubt, its check holding by chance as often as
        // not (933 read for the 751 beside a glare spot, the three swaps cancelling).
        if (parsed && putBack.first + putBack.second > 0) {
            // 933 for 751 matched at 0.48 and 0.69; on 18,500 hard phone photos of the bench's kind
            // this left 4 that were read right without an answer.
            constexpr float kPoorMatch = 0.75f;
            const int cellsPerLine = int(z.cells.front().size());
            for (const QString field : {"document number", "birth date", "expiry date"}) {
                int weak = 0;
                for (int l = 0; l < int(z.cells.size()); ++l)
                    for (int p = 0; p < cellsPerLine; ++p)
                        if ((p < putBack.first || p >= cellsPerLine - putBack.second)
                            && mrzFieldName(format, l, p) == field
                            && *std::max_element(z.cells[l][p].begin(), z.cells[l][p].end()) < kPoorMatch)
                            ++weak;
                if (qEnvironmentVariableIsSet("KELMOR_OCR_DEBUG") && weak > 0)
                    qWarning("%d weak cells put back in the %s", weak, qPrintable(field));
                if (weak >= 2) {
                    if (d.doubtfulField.isEmpty())
                        d.doubtfulField = field, d.doubtfulMargin = -1;
                    if (!d.doubtfulFields.contains(field))
                        d.doubtfulFields << field;
                }
            }
        }
        // The first field under a check digit that the decodings before this one read otherwise.
        const size_t before = heldBefore.size();
        auto disagreement = [&](const MrzResult &m) {
            const QStringList fields = checkedFields(m);
            for (size_t k = 0; k < before; ++k)
                for (int i = 0; i < fields.size(); ++i)
                    if (heldBefore[k].format == format && heldBefore[k].flipped == flipped
                        && heldBefore[k].fields[i] != fields[i])
                        return checkedNames[i];
            return QString();
        };
        QString disagreeing;
        if (parsed) {
            disagreeing = disagreement(*parsed);
            if (d.corrections == 0)
                heldBefore.push_back({format, flipped, checkedFields(*parsed)});
        }
        if (qEnvironmentVariableIsSet("KELMOR_OCR_DEBUG"))
            qWarning("cells %d flipped %d parsed %d corrections %d worst %.3f mean %.3f margin %.3f "
                     "weakestCell %.3f doubtful '%s' %.3f (%s; name in cells %d)\n%s",
                int(z.cells.front().size()), flipped, bool(parsed), d.corrections, d.worstCorrection,
                d.meanScore, d.weakestMargin, d.weakestCell, qPrintable(d.doubtfulField), d.doubtfulMargin,
                qPrintable(d.doubtfulFields.join(',')), int(d.nameDoubtInCells),
                qPrintable(d.lines.join('\n')));
        if (!parsed) {
            refuse(1, "the zone's check digits do not hold");
            return std::nullopt;
        }
        // Check digits can be made to hold by changing enough characters; a reading that needed
        // more than a few, or any doubtful one, is not trusted.
        if (d.corrections > mostCorrections || d.worstCorrection > 0.25f || d.meanScore < 0.55f) {
            refuse(2, "the zone is too unclear");
            return std::nullopt;
        }
        // A name is under no check digit, and glare can leave two of its glyphs alike, or a number's
        // look-alikes in doubt; where the page also prints those fields above the zone, that print
        // settles them when every check digit still holds with the printed values.
        bool nameSettled = false;
        if (!d.doubtfulFields.isEmpty())
            if (const auto zone = zoneAsPrinted(format, d, z, flipped))
                if (const auto settled = parseMrz(*zone)) {
                    parsed = settled;
                    d.doubtfulField.clear();
                    disagreeing = disagreement(*settled);
                    nameSettled = d.doubtfulFields.contains(QStringLiteral("name"));
                }
        if (!d.doubtfulField.isEmpty()) {
            refuse(3, d.doubtfulField + " not certain");
            return std::nullopt;
        }
        if (!disagreeing.isEmpty()) {
            refuse(3, disagreeing + " not certain");
            return std::nullopt;
        }
        if (!nameSettled && printRefutesName(format, d, flipped)) {
            refuse(3, "name not certain");
            return std::nullopt;
        }
        // A name's glyph that coloured print drew stands only where the page's print shows its word
        // as the zone reads it. On 18,500 hard phone photos of the bench's kind this refused the one
        // wrong answer (MORVATH) and 6 right ones, all 6 of which the print then showed so.
        if (blackInk && !nameSettled)
            for (const auto &[l, p] : nameGlyphsDrawnInColour(
                     *blackInk, m_templates, format, parsed->lines, at.frames, at.scored, at.from, flipped))
                if (!printShowsName(format, parsed->lines, l, p, flipped)) {
                    refuse(3, "name not certain");
                    return std::nullopt;
                }
        Reading reading {*parsed, d.meanScore, d.corrections, {}};
        for (const QString &field : d.unsureFields)
            leaveOut(reading, field);
        return reading;
    };
    const OcrbTemplates &t = m_templates;
    // Which ways up to read lines of `cells` cells between the given ends: the way whose first line
    // matches the glyphs better, and the other too when that did not settle it. The first line's
    // strip both ways up is kept for scoring the way that is read.
    struct Ways
    {
        std::vector<bool> flipped;
        CellStrip up, down;
    };
    auto waysUp = [&](const std::vector<LineFrame> &frames, int cells, bool bothWays) {
        Ways w {
            {}, cellStrip(image, frames.front(), cells, false), cellStrip(image, frames.back(), cells, true)};
        const double up = scoreLine(w.up, t, true).mean, down = scoreLine(w.down, t, true).mean;
        w.flipped = {down > up};
        if (bothWays && std::abs(down - up) < 0.15)
            w.flipped.push_back(!w.flipped.front());
        return w;
    };
    auto scoreZone = [&](const std::vector<LineFrame> &frames, int cells, const Ways &ways, bool flipped) {
        std::vector<LineScores> lines;
        for (int i = 0; i < lineCount; ++i)
            lines.push_back(i == 0
                    ? scoreLine(flipped ? ways.down : ways.up, t)
                    : scoreLine(
                        cellStrip(image, frames[flipped ? lineCount - 1 - i : i], cells, flipped), t));
        return lines;
    };

    for (int cells : likelyLengths(frames.front(), lineCount)) {
        const auto format = mrzFormatFor(lineCount, cells);
        if (!format)
            continue;
        const Ways ways = waysUp(frames, cells, true);
        for (const bool flipped : ways.flipped) {
            ZoneScores z;
            for (const LineScores &line : scoreZone(frames, cells, ways, flipped))
                z.add(line, 0, cells);
            if (auto r = judge(*format, z, {frames, cells, 0}, flipped))
                return r;
            if (doubtfulChecked.isEmpty() && checkedNames.contains(lastDoubt))
                doubtfulChecked = lastDoubt;
        }
    }
    if (refusalRank == 0)
        return std::nullopt;

    // Glare or shadow over one end of every line hides the same cells on all of them, and a run of
    // faint fillers can end a line unseen. The glyph pitch tells how many cells the found ends
    // hold; the missing ones are put back at either end, and the check digits and margins judge
    // each placement.
    std::vector<double> pitches;
    for (const LineFrame &f : frames)
        if (const double p = estimatePitch(image, f); p > 0)
            pitches.push_back(p);
    if (pitches.empty())
        return std::nullopt;
    std::sort(pitches.begin(), pitches.end());
    const double pitch = pitches[pitches.size() / 2];
    const double seen = length(frames[0].right - frames[0].left) / pitch - OcrbTemplates::kInkWidth + 1;
    const int visible = int(std::lround(seen));
    if (qEnvironmentVariableIsSet("KELMOR_OCR_DEBUG"))
        qWarning("%.1f cells seen at a pitch of %.2f", seen, pitch);
    // Security print or a mark beside a line can pass for a few more glyphs at either end.
    constexpr int kMostExtra = 8;
    // Glare over half of a passport's line hides up to 24 of its cells, with the run of fillers after
    // the name.
    constexpr int kMostMissing = 24;
    // The cells a line of this zone may hold.
    const std::vector<int> zoneLengths = lineCount == 3 ? std::vector<int> {30} : std::vector<int> {44, 36};
    // A line that holds another length's cells, give or take one, is of that length: cutting it
    // to a shorter one, on the guess that its last cells are a mark beside it, reads a passport's
    // 44 cells as a card's 36, whose checks may then hold by chance.
    auto cutFromAnother = [&](int cells) {
        if (cells > seen)
            return false;
        for (int other : zoneLengths)
            if (other != cells && std::abs(other - seen) < 1)
                return true;
        return false;
    };
    auto stillDoubtful = [&](int cells) {
        if (doubtfulChecked.isEmpty() || !cutFromAnother(cells))
            return false;
        if (qEnvironmentVariableIsSet("KELMOR_OCR_DEBUG"))
            qWarning("%d cells cut from a line of another length: %s still doubtful", cells,
                qPrintable(doubtfulChecked));
        refuse(3, doubtfulChecked + " not certain");
        return true;
    };
    // A two-line zone whose ends were not seen may be a passport's 44 cells cut short: then a name
    // that runs to the last cell of 36 may go on under the glare (the reading is refused, and
    // `stop` set), and the optional data cannot be told from the start of a personal number.
    auto cutShort = [&](Reading &r, int cells, bool &stop) {
        if (lineCount != 2 || cells != 36)
            return true;
        const QStringList &lines = r.result.lines;
        if (!lines.isEmpty() && !lines.front().endsWith(u'<')) {
            refuse(4, "name may go on past the visible line");
            stop = true;
            return false;
        }
        leaveOut(r, QStringLiteral("optional data"));
        return true;
    };

    // First the likeliest few placements, each read on its own: glare mostly hides one end, and a
    // long stretch of it a third of a line, so every length first gets all its missing cells at
    // one end or the other, nearest length first; the splits follow.
    {
        struct Try
        {
            int cells, missing, left;
        };
        std::vector<Try> ends, splits;
        std::vector<int> lengths = zoneLengths;
        std::sort(lengths.begin(), lengths.end(),
            [&](int a, int b) { return std::abs(a - seen) < std::abs(b - seen); });
        for (int cells : lengths) {
            const int missing = int(std::lround(cells - seen));
            if (missing == 0 || missing < -kMostExtra || missing > kMostMissing)
                continue;
            // Negative: a mark beside the line was taken for glyphs.
            const int m = std::abs(missing);
            ends.push_back({cells, missing, 0});
            ends.push_back({cells, missing, m});
            if (missing > 9)
                continue;
            for (int i = 1; i <= m / 2; ++i) {
                splits.push_back({cells, missing, i});
                if (m - i != i)
                    splits.push_back({cells, missing, m - i});
            }
        }
        ends.insert(ends.end(), splits.begin(), splits.end());
        if (ends.size() > 8)
            ends.resize(8);
        for (const Try &t : ends) {
            const int m = std::abs(t.missing), sign = t.missing > 0 ? 1 : -1;
            std::vector<LineFrame> wider = frames;
            for (LineFrame &f : wider) {
                const QPointF u = (f.right - f.left) / length(f.right - f.left);
                f.left -= u * (sign * t.left * pitch);
                f.right += u * (sign * (m - t.left) * pitch);
            }
            // The pitch measured on the part seen drifts over the hidden cells where the page is
            // photographed at a slant: where the line's ink goes on beyond the hidden stretch (the
            // fillers past a glare spot), its real end is sought across that stretch.
            if (sign > 0) {
                std::vector<LineFrame> found;
                for (const LineFrame &f : wider) {
                    const MrzLineGeometry g {f.left, f.right, f.height, t.left * pitch, (m - t.left) * pitch};
                    const auto r = refineLine(image, g);
                    if (!r)
                        break;
                    found.push_back(*r);
                }
                if (found.size() == wider.size()) {
                    alignEnds(found);
                    const double expected = length(wider[0].right - wider[0].left);
                    const double off = std::abs(length(found[0].right - found[0].left) - expected);
                    if (off > 0.5 * pitch && off < 3 * pitch)
                        wider = found;
                }
            }
            if (qEnvironmentVariableIsSet("KELMOR_OCR_DEBUG"))
                qWarning("%d cells off? %d of them at the left", t.missing, t.left);
            const Ways ways = waysUp(wider, t.cells, false);
            const bool flipped = ways.flipped.front();
            ZoneScores z;
            for (const LineScores &line : scoreZone(wider, t.cells, ways, flipped))
                z.add(line, 0, t.cells);
            const std::pair<int, int> putBack = t.missing <= 0 ? std::pair(0, 0)
                : flipped                                      ? std::pair(m - t.left, t.left)
                                                               : std::pair(t.left, m - t.left);
            if (auto r
                = judge(*mrzFormatFor(lineCount, t.cells), z, {wider, t.cells, 0}, flipped, 3, putBack)) {
                if (stillDoubtful(t.cells))
                    continue;
                bool stop = false;
                if (cutShort(*r, t.cells, stop))
                    return r;
                if (stop)
                    return std::nullopt;
            }
        }
    }

    // Security print beside one line can run that line on by a few cells, and the outermost ends
    // then lengthen every line. Where the lines as found differ by more than a cell and none is
    // short of the zone's length, they are also read between their innermost ends, cut to that
    // length where they still hold more; the cells must then show the checked text as they are.
    // (A line short of it is more often a line glare hides the end of, which the outermost ends
    // serve; lengthening lines on their own read a card's name line under glare wrong.)
    {
        auto cellsSeen = [&](const LineFrame &f) {
            return length(f.right - f.left) / pitch - OcrbTemplates::kInkWidth + 1;
        };
        double fewest = 1e300, most = 0;
        for (const LineFrame &f : ownEnds)
            fewest = std::min(fewest, cellsSeen(f)), most = std::max(most, cellsSeen(f));
        std::vector<LineFrame> inner = ownEnds;
        alignEnds(inner, true);
        const std::vector<int> lengths = most - fewest <= 1.5 ? std::vector<int> {} : zoneLengths;
        for (int cells : lengths) {
            const int extra = int(std::lround(cellsSeen(inner.front()) - cells));
            if (extra < 0 || extra > kMostExtra || std::lround(fewest) < cells)
                continue;
            for (const bool atLeft : {false, true}) {
                if (atLeft && extra == 0)
                    break;
                std::vector<LineFrame> cut = inner;
                for (LineFrame &f : cut) {
                    const QPointF u = (f.right - f.left) / length(f.right - f.left);
                    (atLeft ? f.left : f.right) += u * ((atLeft ? 1 : -1) * extra * pitch);
                }
                if (qEnvironmentVariableIsSet("KELMOR_OCR_DEBUG"))
                    qWarning("innermost ends, %d cells off at the %s", extra, atLeft ? "left" : "right");
                const Ways ways = waysUp(cut, cells, false);
                const bool flipped = ways.flipped.front();
                ZoneScores z;
                for (const LineScores &line : scoreZone(cut, cells, ways, flipped))
                    z.add(line, 0, cells);
                if (auto r = judge(*mrzFormatFor(lineCount, cells), z, {cut, cells, 0}, flipped, 0);
                    r && !stillDoubtful(cells)) {
                    bool stop = false;
                    if (cutShort(*r, cells, stop))
                        return r;
                    if (stop)
                        return std::nullopt;
                }
            }
        }
    }

    // Then every placement at once: the lines are scored with room for the missing cells at either
    // end, the placements that put the zone's characters where its fields allow them are decoded,
    // and an answer needs the ones that hold to agree.
    std::vector<int> lengths;
    for (int cells : zoneLengths)
        if (cells - visible != 0 && cells - visible <= kMostMissing && visible - cells <= kMostExtra)
            lengths.push_back(cells);
    if (lengths.empty() || visible < 10)
        return std::nullopt;
    // Placements a cell further out, scored over a strip a cell wider at either end, are tried
    // where none of the others holds: the pitch measured on the part seen may be a little off, or
    // a mark beside one end taken for a glyph while the other end's last glyph went unseen.
    for (const int slack : {0, 1}) {
        int room = slack;
        for (int cells : lengths)
            room = std::max(room, cells - visible + slack);
        const int total = visible + 2 * room;
        std::vector<LineFrame> wider = frames;
        for (LineFrame &f : wider) {
            const QPointF u = (f.right - f.left) / length(f.right - f.left);
            f.left -= u * (room * pitch);
            f.right += u * (room * pitch);
        }
        if (qEnvironmentVariableIsSet("KELMOR_OCR_DEBUG"))
            qWarning("%d cells seen, %d scored", visible, total);
        // Windows: the strip's cells from `from` on, in reading order, `cells` of them.
        struct Window
        {
            int cells, from;
            bool flipped;
            double cost; // what the best allowed characters give up, checks not counted
        };
        std::vector<Window> windows;
        std::array<std::vector<LineScores>, 2> scored; // upright, upside down
        const Ways ways = waysUp(wider, total, true);
        for (const bool flipped : ways.flipped) {
            const std::vector<LineScores> &lines = scored[flipped] = scoreZone(wider, total, ways, flipped);
            for (int cells : lengths) {
                const MrzLayout &layout = mrzLayout(*mrzFormatFor(lineCount, cells));
                const int missing = cells - visible;
                const int first = room - std::max(missing, 0), last = room - std::min(missing, 0);
                std::vector<int> starts;
                if (slack == 0)
                    for (int from = first; from <= last; ++from)
                        starts.push_back(from);
                else
                    starts = {first - 1, last + 1};
                for (const int from : starts) {
                    if (from < 0 || from + cells > total)
                        continue;
                    double cost = 0;
                    for (int l = 0; l < lineCount; ++l)
                        for (int p = 0; p < cells; ++p) {
                            const MrzCellScores &sc = lines[l].cells[from + p];
                            float top = -1, allowed = -1;
                            for (int c = 0; c < OcrbTemplates::kClasses; ++c) {
                                top = std::max(top, sc[c]);
                                if (mrzCharAllowed(layout.classAt(l, p), QChar(OcrbTemplates::charOf(c))))
                                    allowed = std::max(allowed, sc[c]);
                            }
                            cost += top - allowed;
                        }
                    windows.push_back({cells, from, flipped, cost});
                }
            }
        }
        // The likeliest placements first: a placement that puts letters where the zone holds digits is
        // not worth decoding.
        std::sort(
            windows.begin(), windows.end(), [](const Window &a, const Window &b) { return a.cost < b.cost; });
        constexpr int kMostDecoded = 6;
        std::optional<Reading> found;
        for (size_t i = 0; i < windows.size() && int(i) < kMostDecoded; ++i) {
            const Window &w = windows[i];
            ZoneScores z;
            for (const LineScores &line : scored[w.flipped])
                z.add(line, w.from, w.cells);
            if (qEnvironmentVariableIsSet("KELMOR_OCR_DEBUG"))
                qWarning("%d cells from %d, cost %.2f", w.cells, w.from - room, w.cost);
            // Of the many placements tried, one that is wrong may hold its checks by chance through a
            // corrected cell: here the cells must show the checked text as they are.
            auto r = judge(*mrzFormatFor(lineCount, w.cells), z, {wider, total, w.from}, w.flipped, 0,
                {std::max(0, room - w.from), std::max(0, w.from + w.cells - room - visible)});
            if (!r || stillDoubtful(w.cells))
                continue;
            bool stop = false;
            if (!cutShort(*r, w.cells, stop))
                return std::nullopt;
            // Two placements that hold may differ in fields no profile takes (a passport with no
            // personal number also holds as a card's 36 cells); they must agree on all the rest.
            auto profile = [](const MrzResult &m) {
                return QStringList {m.documentType, m.issuingState, m.surnames, m.givenNames,
                    m.documentNumber, m.nationality, m.birthDateText, QString(m.sexCode), m.expiryDateText};
            };
            if (found && profile(found->result) != profile(r->result)) {
                refuse(4, "the zone's ends are not certain");
                return std::nullopt;
            }
            if (!found)
                found = r;
        }
        if (found)
            return found;
    }
    return std::nullopt;
}
