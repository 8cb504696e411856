/*
 * Turns a grey picture into candidate blocks of two or three printed lines. Ink is separated from
 * paper and reduced to blobs that keep their centre and second moments, so they can be measured at
 * any angle without returning to the pixels. The angles at which the blobs bunch into rows are
 * then tried one by one: blobs are rotated into along/across coordinates, linked into chains and
 * fitted with straight lines. Neighbouring lines are paired in those same coordinates, and only
 * the finished blocks are rotated back into picture pixels. Blocks from different angles go into
 * one list without being compared.
 */
#include "text_lines.h"

#include "ocr_debug.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

int odd(double v)
{
    return std::max(3, int(std::lround(v)) | 1);
}

struct Blob
{
    double x = 0, y = 0; // centre
    double cxx = 0, cyy = 0, cxy = 0; // second moments about the centre
    double size = 0; // the larger side of its box
};

// How far a blob reaches along a unit direction: its pixels' spread that way, as the side of a
// uniformly filled box with the same spread.
double extent(const Blob &b, double ux, double uy)
{
    // A uniform box of side L has variance L * L / 12, so a variance of 33.3 gives a side of about
    // 20. Rounding can leave a thin blob's variance just below zero, which the square root would
    // turn into NaN.
    return std::sqrt(12 * std::max(0.0, ux * ux * b.cxx + 2 * ux * uy * b.cxy + uy * uy * b.cyy));
}

// Sets of blob indexes kept as trees in one array; a root is its own parent.
struct UnionFind
{
    std::vector<int> parent;
    explicit UnionFind(size_t n)
        : parent(n)
    {
        std::iota(parent.begin(), parent.end(), 0);
    }
    int find(int i)
    {
        // Each step also points the node at its grandparent, so paths shorten as they are
        // searched.
        while (parent[size_t(i)] != i)
            i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        return i;
    }
    void join(int a, int b) { parent[size_t(find(a))] = find(b); }
};

// The directions (degrees, 0..180) the print runs in: those across which the blobs' centres bunch
// into rows the most (a line of print is a row of blobs), strongest first.
std::vector<double> printDirections(const std::vector<Blob> &blobs, const TextLineSettings &s)
{
    if (blobs.size() < 8)
        return {};
    std::vector<double> sizes;
    double reach = 0;
    for (const Blob &b : blobs) {
        sizes.push_back(b.size);
        // No centre projects further than this from the origin in any direction, so adding it
        // keeps histogram positions from going negative.
        reach = std::max(reach, std::hypot(b.x, b.y));
    }
    std::nth_element(sizes.begin(), sizes.begin() + long(sizes.size() / 2), sizes.end());
    // Half the median blob size is fine enough to part neighbouring rows, yet wide enough to hold
    // one row's scatter.
    const double bin = std::max(1.0, sizes[sizes.size() / 2] / 2);
    const int bins = int(2 * reach / bin) + 2;
    std::vector<double> histogram(static_cast<size_t>(bins));
    auto bunching = [&](double deg) {
        const double nx = -std::sin(deg * M_PI / 180), ny = std::cos(deg * M_PI / 180);
        std::fill(histogram.begin(), histogram.end(), 0);
        for (const Blob &b : blobs)
            histogram[size_t(int((b.x * nx + b.y * ny + reach) / bin))] += 1;
        // The number of blobs is the same at every angle, so the sum of squares grows only as they
        // share bins: eight blobs in one bin give 64, spread over eight bins they give 8.
        double sum = 0;
        for (double v : histogram)
            sum += v * v;
        return sum;
    };
    const double step = 1.5;
    const int steps = int(180 / step);
    std::vector<double> score(static_cast<size_t>(steps));
    for (int i = 0; i < steps; ++i)
        score[size_t(i)] = bunching(i * step);
    std::vector<int> order;
    // Angles wrap at 180 degrees, so the first and last steps are neighbours. The strict test on
    // one side only lets a flat peak of equal scores count once.
    for (int i = 0; i < steps; ++i)
        if (score[size_t(i)] >= score[size_t((i + 1) % steps)]
            && score[size_t(i)] > score[size_t((i + steps - 1) % steps)])
            order.push_back(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return score[size_t(a)] > score[size_t(b)]; });
    std::vector<double> directions;
    for (int i : order) {
        if (int(directions.size()) == s.directions)
            break;
        // Finer around the peak.
        double best = i * step, bestScore = score[size_t(i)];
        // Tries a quarter of a degree at a time up to one step either side; the wrap turns -0.5
        // into 179.5.
        for (double d = i * step - step; d <= i * step + step; d += step / 6) {
            const double v = bunching(std::fmod(d + 180, 180));
            if (v > bestScore)
                bestScore = v, best = std::fmod(d + 180, 180);
        }
        // Distance is taken around the half circle: 179 and 2 degrees are 3 apart, not 177. A peak
        // too close to a stronger one is dropped and the next weaker one gets its chance.
        const bool apart = std::all_of(directions.begin(), directions.end(), [&](double e) {
            const double diff = std::abs(e - best);
            return std::min(diff, 180 - diff) >= s.directionApart;
        });
        if (apart)
            directions.push_back(best);
    }
    return directions;
}

// A line of print along one direction: its centre line as across = a + b * along.
struct Chain
{
    double from = 0, to = 0; // along
    double a = 0, b = 0;
    double height = 0;
    double acrossAt(double along) const { return a + b * along; }
};

std::vector<Chain> chainsAlong(
    const std::vector<Blob> &blobs, double deg, double maxGlyph, const TextLineSettings &s)
{
    const double ux = std::cos(deg * M_PI / 180), uy = std::sin(deg * M_PI / 180);
    struct Placed
    {
        double along, across, length, height;
    };
    std::vector<Placed> placed;
    for (const Blob &b : blobs) {
        // A stroke one pixel wide has no spread across itself, hence the floor of one pixel for
        // its length.
        const double h = extent(b, -uy, ux), w = std::max(1.0, extent(b, ux, uy));
        // Long thin marks such as rules are dropped, while a run of touching glyphs up to 12
        // heights long still passes.
        if (h < s.minGlyph || h > maxGlyph || w > 12 * h)
            continue;
        placed.push_back({b.x * ux + b.y * uy, -b.x * uy + b.y * ux, w, h});
    }
    std::sort(
        placed.begin(), placed.end(), [](const Placed &p, const Placed &q) { return p.along < q.along; });
    double longest = 0;
    for (const Placed &p : placed)
        longest = std::max(longest, p.length);
    UnionFind sets(placed.size());
    // A blob links only to the nearest fitting blob after it; longer chains come from these links
    // sharing members.
    for (size_t i = 0; i < placed.size(); ++i) {
        const Placed &p = placed[i];
        const double end = p.along + p.length / 2;
        double bestGap = 1e18;
        size_t best = i;
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const Placed &q = placed[j];
            // Blobs are sorted by centre, not by start, so half the longest length is allowed for.
            // Past this point no later blob can start within reach, as no height exceeds maxGlyph.
            if (q.along - longest / 2 - end > s.joinGap * maxGlyph)
                break;
            const double big = std::max(p.height, q.height), small = std::min(p.height, q.height);
            if (big > s.joinHeightRatio * small || std::abs(q.across - p.across) > s.joinAcross * big)
                continue;
            const double gap = q.along - q.length / 2 - end;
            // With both heights 20 and the default settings, the next blob may start from 12
            // pixels before this one's end to 26 after it. One that ends no further along lies
            // within this blob and does not continue the line.
            if (gap < -0.6 * small || gap > s.joinGap * big || q.along + q.length / 2 <= end)
                continue;
            if (gap < bestGap)
                bestGap = gap, best = j;
        }
        if (best != i)
            sets.join(int(i), int(best));
    }
    std::vector<std::vector<size_t>> groups(placed.size());
    for (size_t i = 0; i < placed.size(); ++i)
        groups[size_t(sets.find(int(i)))].push_back(i);
    std::vector<Chain> chains;
    for (const std::vector<size_t> &g : groups) {
        if (g.size() < 3)
            continue;
        std::vector<double> heights;
        double from = 1e18, to = -1e18;
        double sa = 0, sc = 0, saa = 0, sac = 0, n = 0;
        for (size_t i : g) {
            const Placed &p = placed[i];
            heights.push_back(p.height);
            from = std::min(from, p.along - p.length / 2), to = std::max(to, p.along + p.length / 2);
            sa += p.along, sc += p.across, saa += p.along * p.along, sac += p.along * p.across, n += 1;
        }
        std::nth_element(heights.begin(), heights.begin() + long(heights.size() / 2), heights.end());
        const double height = heights[heights.size() / 2];
        Chain c;
        c.from = from, c.to = to, c.height = height;
        // Least squares of across on along. The slope is held to 0.1, about 6 degrees, because the
        // chain should nearly follow the tried direction; the offset is computed after the clamp
        // so the line still passes through the mean centre.
        const double var = saa / n - (sa / n) * (sa / n);
        c.b = var > 1e-9 ? (sac / n - sa / n * sc / n) / var : 0;
        c.b = std::clamp(c.b, -0.1, 0.1);
        c.a = sc / n - c.b * sa / n;
        chains.push_back(c);
    }
    // A glare spot or a gap in the print parts a line: pieces in line, a few heights apart, join.
    std::sort(chains.begin(), chains.end(), [](const Chain &p, const Chain &q) { return p.from < q.from; });
    // Erasing a chain shifts the indexes and ends the use of q, so the search restarts after every
    // merge. It terminates because each merge leaves one chain fewer.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < chains.size() && !merged; ++i)
            for (size_t j = 0; j < chains.size() && !merged; ++j) {
                Chain &p = chains[i];
                const Chain &q = chains[j];
                const double big = std::max(p.height, q.height);
                if (i == j || q.from < p.to - big || q.from - p.to > s.pieceGap * big
                    || big > s.joinHeightRatio * std::min(p.height, q.height)
                    || std::abs(p.acrossAt(q.from) - q.acrossAt(q.from)) > 0.4 * big)
                    continue;
                // The joined line runs from the first piece's start to the second's end.
                const double a0 = p.acrossAt(p.from), a1 = q.acrossAt(q.to);
                p.b = (a1 - a0) / std::max(1.0, q.to - p.from);
                p.a = a0 - p.b * p.from;
                p.to = std::max(p.to, q.to);
                p.height = (p.height + q.height) / 2;
                chains.erase(chains.begin() + long(j));
                merged = true;
            }
    }
    // Length is judged only after merging, so short pieces of a parted line can qualify together:
    // at height 20 the default asks for 240 pixels.
    chains.erase(std::remove_if(chains.begin(), chains.end(),
                     [&](const Chain &c) { return c.to - c.from < s.minLineHeights * c.height; }),
        chains.end());
    return chains;
}

// Undoes the rotation of chainsAlong, so it must be given the same angle.
ZoneLine toZoneLine(const Chain &c, double deg)
{
    const double ux = std::cos(deg * M_PI / 180), uy = std::sin(deg * M_PI / 180);
    auto at = [&](double along) {
        const double across = c.acrossAt(along);
        return QPointF(along * ux - across * uy, along * uy + across * ux);
    };
    return {at(c.from), at(c.to), c.height};
}

} // namespace

std::vector<ZoneCandidate> findTextLineBlocks(const GrayImage &image, const TextLineSettings &s)
{
    if (image.width < 32 || image.height < 16)
        return {};
    const double size = std::max(image.width, image.height);
    const int k = odd(size * s.strokeShare);
    const GrayImage hat = blackHat(image, k, k);
    const int reach = odd(size * s.localReach);
    const GrayImage near = dilate(hat, reach, reach);
    GrayImage mask(image.width, image.height);
    const int global = std::max(otsuThreshold(hat), s.minInk);
    for (size_t i = 0; i < hat.pixels.size(); ++i) {
        // Near faint print the threshold drops below the global one, but never under minInk. With
        // a global level of 60 and the defaults, a local peak of 100 gives 40, one of 200 gives 60
        // and one of 30 gives 18.
        const int level = std::max(s.minInk, std::min(global, int(s.localInkShare * near.pixels[i])));
        mask.pixels[i] = hat.pixels[i] > level ? 255 : 0;
    }
    const double maxGlyph = size * s.maxGlyphShare;
    std::vector<Blob> blobs;
    for (const ComponentBox &c : connectedComponents(mask)) {
        // The upper limit tests the smaller side, so a long run of joined glyphs is kept; the
        // slack of 1.5 leaves room for slanted glyphs, whose upright boxes are larger. The exact
        // height test follows once the angle is known.
        if (c.area < 6 || std::max(c.width(), c.height()) < s.minGlyph + 1
            || std::min(c.width(), c.height()) > maxGlyph * 1.5)
            continue;
        Blob b;
        const double n = c.area;
        b.x = c.sx / n, b.y = c.sy / n;
        // The mean of squares less the square of the mean: moments about the blob's own centre,
        // which must be set first.
        b.cxx = c.sxx / n - b.x * b.x, b.cyy = c.syy / n - b.y * b.y, b.cxy = c.sxy / n - b.x * b.y;
        b.size = std::max(c.width(), c.height());
        blobs.push_back(b);
    }
    ocrdebug::dump("text-ink", mask);
    std::vector<ZoneCandidate> blocks;
    for (const double deg : printDirections(blobs, s)) {
        std::vector<Chain> lines = chainsAlong(blobs, deg, maxGlyph, s);
        ocrdebug::say("locate", "%d glyph blobs, %d lines along %.1f degrees", int(blobs.size()),
            int(lines.size()), deg);
        std::sort(lines.begin(), lines.end(), [](const Chain &p, const Chain &q) {
            return p.acrossAt((p.from + p.to) / 2) < q.acrossAt((q.from + q.to) / 2);
        });
        // Each line's neighbour below it in the same block, if any.
        std::vector<int> below(lines.size(), -1);
        for (size_t i = 0; i < lines.size(); ++i) {
            const Chain &p = lines[i];
            double nearest = 1e18;
            for (size_t j = 0; j < lines.size(); ++j) {
                const Chain &q = lines[j];
                if (j == i)
                    continue;
                const double pl = p.to - p.from, ql = q.to - q.from;
                const double common = std::min(p.to, q.to) - std::max(p.from, q.from);
                const double h = std::max(p.height, q.height);
                const double middle = (std::max(p.from, q.from) + std::min(p.to, q.to)) / 2;
                // Measured at the middle of the stretch both lines cover, where a slight
                // difference in slope distorts it least. It is positive only for a line further
                // across, so a line is never its own neighbour's neighbour in both directions.
                const double spacing = q.acrossAt(middle) - p.acrossAt(middle);
                if (spacing < s.lineSpacingLow * h || spacing > s.lineSpacingHigh * h
                    || std::min(pl, ql) < s.lengthShare * std::max(pl, ql)
                    || common < s.overlapShare * std::min(pl, ql) || h > 1.6 * std::min(p.height, q.height))
                    continue;
                if (spacing < nearest)
                    nearest = spacing, below[i] = int(j);
            }
        }
        // A zone's lines are printed equally long: each runs over the block's whole length (glare or
        // a shadow may have hidden an end of one).
        auto block = [&](std::vector<size_t> members) {
            double from = 1e18, to = -1e18;
            for (size_t m : members)
                from = std::min(from, lines[m].from), to = std::max(to, lines[m].to);
            ZoneCandidate c;
            for (size_t m : members) {
                Chain whole = lines[m];
                whole.from = from, whole.to = to;
                c.lines.push_back(toZoneLine(whole, deg));
            }
            return c;
        };
        // Both the pair and the triple are offered, since a third line may be other print. Lines
        // A, B and C in sequence give AB, ABC and BC.
        for (size_t i = 0; i < lines.size(); ++i) {
            const int j = below[i];
            if (j < 0)
                continue;
            blocks.push_back(block({i, size_t(j)}));
            if (const int m = below[size_t(j)]; m >= 0)
                blocks.push_back(block({i, size_t(j), size_t(m)}));
        }
    }
    return blocks;
}
