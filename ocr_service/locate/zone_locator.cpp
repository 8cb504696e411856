#include "zone_locator.h"

#include "mrz_locator.h"
#include "ocr_debug.h"

#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The picture a quarter turn clockwise: a zone printed down the picture lies across it.
GrayImage quarterTurn(const GrayImage &src)
{
    GrayImage out(src.height, src.width);
    for (int y = 0; y < src.height; ++y) {
        const uint8_t *r = src.row(y);
        for (int x = 0; x < src.width; ++x)
            out.at(src.height - 1 - y, x) = r[x];
    }
    return out;
}

// A point of the turned picture back in the picture it was turned from.
QPointF fromQuarterTurn(QPointF p, const GrayImage &src)
{
    return {p.y(), src.height - 1 - p.x()};
}

double length(QPointF p)
{
    return std::hypot(p.x(), p.y());
}

// The line's ink profile along it: the darkness of each step across the glyph band, the band's
// paper taken as its brightest rows.
std::vector<double> inkProfile(
    const GrayImage &image, const ZoneLine &line, double step, bool darkest = false)
{
    const QPointF along = line.right - line.left;
    const double len = length(along);
    if (len < 4 || line.height <= 0)
        return {};
    const QPointF u = along / len, v(-u.y(), u.x());
    const int steps = int(len / step);
    const int rows = 7;
    std::vector<double> profile(size_t(std::max(0, steps)));
    for (int i = 0; i < steps; ++i) {
        const QPointF c = line.left + u * (i * step);
        float lightest = 0, dark = 255, sum = 0;
        for (int r = 0; r < rows; ++r) {
            const QPointF p = c + v * (line.height * (r - rows / 2) / (rows - 1) * 1.4);
            const float g = sampleBilinear(image, float(p.x()), float(p.y()));
            lightest = std::max(lightest, g);
            dark = std::min(dark, g);
            sum += g;
        }
        profile[size_t(i)] = lightest - (darkest ? dark : sum / rows);
    }
    return profile;
}

double overlapShare(const ZoneCandidate &a, const ZoneCandidate &b)
{
    // Zones compared by the boxes around their lines' ends: the share of both that they have in common.
    auto box = [](const ZoneCandidate &c) {
        double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
        for (const ZoneLine &l : c.lines)
            for (QPointF p : {l.left, l.right}) {
                x0 = std::min(x0, p.x() - l.height), x1 = std::max(x1, p.x() + l.height);
                y0 = std::min(y0, p.y() - l.height), y1 = std::max(y1, p.y() + l.height);
            }
        return std::array<double, 4> {x0, y0, x1, y1};
    };
    const auto p = box(a), q = box(b);
    const double w = std::min(p[2], q[2]) - std::max(p[0], q[0]);
    const double h = std::min(p[3], q[3]) - std::max(p[1], q[1]);
    if (w <= 0 || h <= 0)
        return 0;
    const double both = (p[2] - p[0]) * (p[3] - p[1]) + (q[2] - q[0]) * (q[3] - q[1]) - w * h;
    return w * h / std::max(1.0, both);
}

// How well the lines' lengths fit a zone's: equal lines of 30, 36 or 44 cells about as wide as high.
double shapeScore(const ZoneCandidate &c, const LocateSettings &s)
{
    double shortest = 1e18, longest = 0, meanRatio = 0;
    for (const ZoneLine &l : c.lines) {
        const double len = length(l.right - l.left);
        shortest = std::min(shortest, len), longest = std::max(longest, len);
        meanRatio += len / std::max(1.0, l.height);
    }
    meanRatio /= double(c.lines.size());
    if (shortest < s.shortestLineShare * longest)
        return 0;
    const std::vector<int> cells = c.lines.size() == 3 ? std::vector<int> {30} : std::vector<int> {36, 44};
    double fit = 0;
    for (int n : cells) {
        const double perCell = meanRatio / n;
        if (perCell >= s.cellsPerHeightLow && perCell <= s.cellsPerHeightHigh)
            fit = 1;
    }
    return fit * (0.5 + 0.5 * shortest / longest);
}

// Two documents side by side print their zones in line: the lines found run across both. Where every
// line shows no print for a stretch longer than a glare spot over one line would leave, they are parted.
std::vector<ZoneCandidate> partAtCommonGaps(
    const GrayImage &image, const ZoneCandidate &c, const LocateSettings &s)
{
    double height = 0;
    for (const ZoneLine &l : c.lines)
        height = std::max(height, l.height);
    const double len = length(c.lines.front().right - c.lines.front().left);
    const int steps = int(len / std::max(1.0, height / 4));
    if (steps < 8)
        return {};
    std::vector<bool> blank(size_t(steps), true);
    for (const ZoneLine &l : c.lines) {
        ZoneLine scaled = l;
        // A filler's thin strokes darken few rows: a gap is where no row is dark.
        const std::vector<double> profile = inkProfile(image, scaled, length(l.right - l.left) / steps, true);
        if (profile.empty())
            return {};
        std::vector<double> sorted = profile;
        std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() * 9 / 10), sorted.end());
        const double dark = sorted[sorted.size() * 9 / 10];
        for (int i = 0; i < steps && i < int(profile.size()); ++i)
            if (profile[size_t(i)] > s.gapInk * dark)
                blank[size_t(i)] = false;
    }
    const int minGap = int(s.documentGap * 4);
    std::vector<std::pair<int, int>> pieces;
    int start = 0;
    for (int i = 0; i < steps;) {
        if (!blank[size_t(i)]) {
            ++i;
            continue;
        }
        int e = i;
        while (e < steps && blank[size_t(e)])
            ++e;
        if (e - i >= minGap && i > start && e < steps) {
            pieces.emplace_back(start, i);
            start = e;
        }
        i = e;
    }
    if (pieces.empty())
        return {};
    pieces.emplace_back(start, steps);
    std::vector<ZoneCandidate> parts;
    for (auto [a, b] : pieces) {
        ZoneCandidate part;
        for (const ZoneLine &l : c.lines) {
            const QPointF d = (l.right - l.left) / steps;
            part.lines.push_back({l.left + d * a, l.left + d * b, l.height});
        }
        parts.push_back(part);
    }
    return parts;
}

// The picture with every pixel lighter than the page's dark print turned to paper white.
GrayImage darkPrintOnly(const GrayImage &image, const LocateSettings &s)
{
    const int level = std::clamp(otsuThreshold(image), s.darkPrintLow, s.darkPrintHigh);
    GrayImage out = image;
    for (uint8_t &v : out.pixels)
        if (v > level)
            v = 255;
    return out;
}

} // namespace

bool sameZone(const ZoneCandidate &a, const ZoneCandidate &b, const LocateSettings &s)
{
    return a.lines.size() == b.lines.size() && overlapShare(a, b) > s.sameZoneOverlap;
}

double linePeriodicity(const GrayImage &image, const ZoneLine &line, const LocateSettings &s, double *pitch)
{
    // Sampled at a tenth of the height a step, the pitch is some 6..16 steps: enough to see it.
    const double step = std::max(0.5, line.height / 10);
    std::vector<double> profile = inkProfile(image, line, step);
    const int lagLow = int(s.pitchLow * line.height / step), lagHigh = int(s.pitchHigh * line.height / step);
    if (int(profile.size()) < 4 * lagHigh)
        return 0;
    double mean = 0;
    for (double v : profile)
        mean += v;
    mean /= double(profile.size());
    double energy = 0;
    for (double &v : profile) {
        v -= mean;
        energy += v * v;
    }
    if (energy <= 0)
        return 0;
    // The autocorrelation's best peak at a pitch, against the lag of half that pitch: fixed-pitch
    // print has ink one pitch on and paper half a pitch on.
    auto correlation = [&](int lag) {
        double sum = 0;
        for (size_t i = 0; i + size_t(lag) < profile.size(); ++i)
            sum += profile[i] * profile[i + size_t(lag)];
        return sum / energy * double(profile.size()) / double(profile.size() - size_t(lag));
    };
    double best = 0;
    for (int lag = lagLow; lag <= lagHigh; ++lag) {
        const double atPitch = correlation(lag), atHalf = correlation(std::max(1, lag / 2));
        if ((atPitch - atHalf) / 2 > best) {
            best = (atPitch - atHalf) / 2;
            if (pitch)
                *pitch = lag * step;
        }
    }
    return std::clamp(best, 0.0, 1.0);
}

std::vector<ZoneCandidate> locateZones(
    const GrayImage &page, const LocateSettings &s, const GrayImage *blackInk)
{
    if (page.isEmpty())
        return {};
    const double scale = std::min(1.0, s.workingSize / std::max(page.width, page.height));
    const GrayImage reduced = scale < 1 ? downscale(page, scale) : page;

    QElapsedTimer clock;
    clock.start();
    std::vector<ZoneCandidate> found;
    // Every block found, as it is and as the parts it may be made of, scored.
    // Blocks of glyph chains are kept apart from the line finder's: where both find one zone, the
    // line finder's ends are measured on the print's edges, the chains' on blobs that may take in a
    // mark beside the line.
    std::vector<ZoneCandidate> fromChains;
    // The line finder's own blocks decide whether it searches on (a quarter turn, the dark print):
    // the glyph chains add to what it finds, and it finds all it found without them.
    auto bestScore = [&] {
        double best = 0;
        for (const ZoneCandidate &c : found)
            best = std::max(best, c.score);
        return best;
    };
    auto consider = [&](ZoneCandidate whole, std::vector<ZoneCandidate> &into) {
        std::vector<ZoneCandidate> parts = partAtCommonGaps(reduced, whole, s);
        // Three lines may be a two-line zone and a line of other print beside it.
        if (whole.lines.size() == 3)
            for (size_t skip : {0, 2}) {
                ZoneCandidate two;
                for (size_t i = 0; i < 3; ++i)
                    if (i != skip)
                        two.lines.push_back(whole.lines[i]);
                parts.push_back(std::move(two));
            }
        parts.push_back(std::move(whole));
        for (ZoneCandidate &c : parts) {
            const double shape = shapeScore(c, s);
            if (shape <= 0)
                continue;
            double periodic = 0, totalLength = 0, longest = 0;
            std::vector<double> pitches;
            for (const ZoneLine &l : c.lines) {
                double pitch = 0;
                periodic += linePeriodicity(reduced, l, s, &pitch);
                if (pitch > 0)
                    pitches.push_back(pitch);
                totalLength += length(l.right - l.left);
                longest = std::max(longest, length(l.right - l.left));
            }
            c.periodicity = periodic / double(c.lines.size());
            // The print's own pitch says how many cells the longest line holds: a zone's 30, 36
            // or 44, give or take the rough ends.
            double cellFit = 0;
            if (!pitches.empty()) {
                std::sort(pitches.begin(), pitches.end());
                const double cells = longest / pitches[pitches.size() / 2] + 0.4;
                for (int n : c.lines.size() == 3 ? std::vector<int> {30} : std::vector<int> {36, 44})
                    cellFit
                        = std::max(cellFit, std::exp(-0.5 * std::pow((cells - n) / s.cellCountSpread, 2)));
            }
            // Length counts, but far less than looking like fixed-pitch print of a zone's length:
            // the page's largest block of text is often not its zone.
            c.score = shape * c.periodicity * c.periodicity
                * (s.cellFitFloor + (1 - s.cellFitFloor) * cellFit)
                * std::sqrt(totalLength / std::max(reduced.width, reduced.height));
            into.push_back(std::move(c));
        }
    };
    // A zone is printed in black: where the page's own print hides it (guilloche, a busy pattern
    // behind the zone), the picture is searched again with all but its darkest print taken away.
    const bool lifted = blackInk && !blackInk->isEmpty() && blackInk->width == page.width
        && blackInk->height == page.height;
    auto anyBestScore = [&] {
        double best = bestScore();
        for (const ZoneCandidate &c : fromChains)
            best = std::max(best, c.score);
        return best;
    };
    // The line finder searches the picture and, where it finds no clear zone, its dark print alone;
    // the glyph chains search the picture and, where nothing clear shows yet, the picture with its
    // coloured print lifted.
    for (int pass = 0; pass < 3; ++pass) {
        if ((pass == 1 && bestScore() >= s.clearScore)
            || (pass == 2 && (!lifted || anyBestScore() >= s.clearScore)))
            continue;
        const GrayImage view = pass == 0 ? GrayImage()
            : pass == 1                  ? darkPrintOnly(reduced, s)
                                         : (scale < 1 ? downscale(*blackInk, scale) : *blackInk);
        const GrayImage &seen = pass == 0 ? reduced : view;
        if (pass != 1) {
            // Lines of glyphs in any direction: a caption, a frame or a second document stays apart.
            for (ZoneCandidate &block : findTextLineBlocks(seen, s.textLines))
                consider(std::move(block), fromChains);
            ocrdebug::say("locate", "pass %d: glyph chains searched at %lld ms", pass, clock.elapsed());
        }
        if (pass == 2)
            continue;
        for (int turn = 0; turn < 2; ++turn) {
            // A page upright with a clear zone need not be turned.
            if (turn == 1 && bestScore() >= s.clearScore)
                break;
            const GrayImage turned = turn ? quarterTurn(seen) : GrayImage();
            for (const MrzCandidate &block : locateMrzCandidates(turn ? turned : seen)) {
                if (block.lines.size() < 2 || block.lines.size() > 3)
                    continue;
                ZoneCandidate whole;
                for (const MrzLineGeometry &g : block.lines) {
                    ZoneLine line {g.left, g.right, g.height};
                    if (turn) {
                        line.left = fromQuarterTurn(line.left, reduced);
                        line.right = fromQuarterTurn(line.right, reduced);
                    }
                    whole.lines.push_back(line);
                }
                consider(std::move(whole), found);
            }
            ocrdebug::say(
                "locate", "pass %d, turn %d: lines searched at %lld ms", pass, turn, clock.elapsed());
        }
    }
    // Each search's candidates best first, near-duplicates dropped; where both found one zone, both
    // measurements of it are kept: the cells' stage and the decoder judge which fits its print.
    auto bestDistinct = [&](std::vector<ZoneCandidate> &list) {
        std::sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a.score > b.score; });
        std::vector<ZoneCandidate> kept;
        for (ZoneCandidate &c : list) {
            for (ZoneLine &l : c.lines) {
                l.left /= scale;
                l.right /= scale;
                l.height /= scale;
            }
            // Two lines of a three-line block are another reading of it, not the same.
            if (std::none_of(
                    kept.begin(), kept.end(), [&](const ZoneCandidate &z) { return sameZone(z, c, s); }))
                kept.push_back(std::move(c));
            if (int(kept.size()) == s.maxCandidates)
                break;
        }
        return kept;
    };
    // Best first; of one zone's two measurements the line finder's is read first, so that the reader
    // answers at least what it answered from that one alone.
    std::vector<ZoneCandidate> lines = bestDistinct(found), chains = bestDistinct(fromChains);
    std::vector<bool> taken(lines.size());
    std::vector<ZoneCandidate> zones;
    size_t l = 0, c = 0;
    while (int(zones.size()) < s.maxCandidates && (l < lines.size() || c < chains.size())) {
        while (l < lines.size() && taken[l])
            ++l;
        if (l < lines.size() && (c == chains.size() || lines[l].score >= chains[c].score)) {
            taken[l] = true;
            zones.push_back(lines[l]);
            continue;
        }
        if (c == chains.size())
            break;
        for (size_t k = 0; k < lines.size(); ++k)
            if (!taken[k] && sameZone(lines[k], chains[c], s)) {
                taken[k] = true;
                zones.push_back(lines[k]);
                break;
            }
        if (int(zones.size()) < s.maxCandidates)
            zones.push_back(chains[c]);
        ++c;
    }
    for (const ZoneCandidate &c : zones) {
        ocrdebug::say("locate", "zone of %d lines, score %.3f, periodicity %.2f, at %.0f,%.0f",
            int(c.lines.size()), c.score, c.periodicity, c.lines.front().left.x(), c.lines.front().left.y());
        for (const ZoneLine &l : c.lines)
            ocrdebug::say("locate", "  line %.0f,%.0f to %.0f,%.0f, height %.1f", l.left.x(), l.left.y(),
                l.right.x(), l.right.y(), l.height);
    }
    return zones;
}
