#include "zone_cells.h"

#include "ocr_debug.h"

#include <algorithm>
#include <cmath>

namespace {

// What the cells' stage sees of one strip: how much print each column holds, where the print
// begins and ends, and at what pitch it repeats.
struct LineInk
{
    std::vector<double> profile; // darkness of the glyph band, per column, as a share of its paper
    double left = -1, right = -1; // first and last column of print
    double pitch = 0; // from the profile's autocorrelation, strip pixels
    double centreRow = 0;
    double glyphHeight = 0; // a capital's height, strip pixels
    bool found() const { return right > left && pitch > 0; }
    double extent() const { return right - left + 1; }
};

double percentile(std::vector<double> v, double share)
{
    if (v.empty())
        return 0;
    const auto k = std::min(v.size() - 1, size_t(share * double(v.size())));
    std::nth_element(v.begin(), v.begin() + long(k), v.end());
    return v[k];
}

LineInk measureInk(const LineStrip &strip, const SegmentSettings &s)
{
    LineInk ink;
    const GrayImage &img = strip.image;
    const double g = strip.glyphHeight;
    const int w = img.width, h = img.height;
    if (w < 4 || h < 4 || g <= 0)
        return ink;
    const int bandTop = std::max(0, int(h / 2.0 - 0.55 * g)),
              bandBottom = std::min(h - 1, int(h / 2.0 + 0.55 * g));
    const int outerTop = std::max(0, int(h / 2.0 - 0.75 * g)),
              outerBottom = std::min(h - 1, int(h / 2.0 + 0.75 * g));
    // The paper's level at each pixel: the brightest along its row over a few glyphs, so that a ruled
    // or security line running along the band counts as paper, as it is no glyph's stroke.
    const int reach = std::max(1, int(s.paperReach * g));
    const GrayImage paper = dilate(img, 2 * reach + 1, 1);
    auto darkness = [&](int x, int y) {
        const double p = std::max(24, int(paper.at(x, y)));
        return std::max(0.0, p - img.at(x, y)) / p;
    };
    ink.profile.assign(size_t(w), 0);
    std::vector<double> outer(size_t(w), 0);
    for (int x = 0; x < w; ++x) {
        double band = 0, out = 0;
        int outRows = 0;
        for (int y = 0; y < h; ++y) {
            const double dark = darkness(x, y);
            if (y >= bandTop && y <= bandBottom) {
                band += dark;
            } else if (y < outerTop || y > outerBottom) {
                out += dark;
                ++outRows;
            }
        }
        ink.profile[size_t(x)] = band / (bandBottom - bandTop + 1);
        outer[size_t(x)] = outRows ? out / outRows : 0;
    }
    const double dark = percentile(ink.profile, 0.9);
    if (dark <= 0.02)
        return ink;
    const double level = s.inkLevel * dark;
    // Print: dark in the band, not as dark outside it, in runs wider than a speck.
    std::vector<bool> printed(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x)
        printed[size_t(x)]
            = ink.profile[size_t(x)] > level && outer[size_t(x)] < s.outerInkShare * ink.profile[size_t(x)];
    const int minRun = std::max(1, int(s.minInkRun * g));
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < w;) {
        if (!printed[size_t(x)]) {
            ++x;
            continue;
        }
        int e = x;
        while (e < w && printed[size_t(e)])
            ++e;
        if (e - x >= minRun)
            runs.emplace_back(x, e - 1);
        x = e;
    }
    if (runs.empty())
        return ink;
    ink.left = runs.front().first;
    ink.right = runs.back().second;
    // The glyphs' height: the rows across the print darker than a share of the darkest row (capitals
    // and digits reach the top and bottom rows, fillers only the middle ones).
    std::vector<double> rowInk(size_t(h), 0);
    for (int x = int(ink.left); x <= int(ink.right); ++x)
        for (int y = 0; y < h; ++y)
            rowInk[size_t(y)] += darkness(x, y);
    const int peakRow
        = int(std::max_element(rowInk.begin() + bandTop, rowInk.begin() + bandBottom + 1) - rowInk.begin());
    // Noise darkens every row a little against its brightest pixels: the share is taken above the
    // least inked row.
    const double floor = *std::min_element(rowInk.begin(), rowInk.end());
    const double rowLevel = floor + s.glyphRowLevel * (rowInk[size_t(peakRow)] - floor);
    int top = peakRow, bottom = peakRow;
    while (top > 0 && rowInk[size_t(top - 1)] > rowLevel)
        --top;
    while (bottom < h - 1 && rowInk[size_t(bottom + 1)] > rowLevel)
        ++bottom;
    ink.glyphHeight = (bottom - top + 1) * s.glyphHeightScale;
    ink.centreRow = (top + bottom) / 2.0;
    // The pitch: the autocorrelation's highest peak over the print, between the bounds.
    const int a = int(ink.left), b = int(ink.right);
    double mean = 0;
    for (int x = a; x <= b; ++x)
        mean += ink.profile[size_t(x)];
    mean /= (b - a + 1);
    auto correlation = [&](int lag) {
        double sum = 0;
        for (int x = a; x + lag <= b; ++x)
            sum += (ink.profile[size_t(x)] - mean) * (ink.profile[size_t(x + lag)] - mean);
        return sum / std::max(1, b - a + 1 - lag);
    };
    const int lagLow = std::max(2, int(s.pitchLow * g)), lagHigh = int(s.pitchHigh * g) + 1;
    if (b - a < 3 * lagHigh)
        return ink;
    std::vector<double> c(size_t(lagHigh + 2));
    for (int lag = lagLow - 1; lag <= lagHigh + 1; ++lag)
        c[size_t(lag)] = correlation(lag);
    int best = lagLow;
    for (int lag = lagLow; lag <= lagHigh; ++lag)
        if (c[size_t(lag)] > c[size_t(best)])
            best = lag;
    const double l = c[size_t(best - 1)], m = c[size_t(best)], r = c[size_t(best + 1)];
    const double bend = l - 2 * m + r;
    ink.pitch = best + (bend < 0 ? std::clamp(0.5 * (l - r) / bend, -0.5, 0.5) : 0);
    // A narrow run of print standing off the line's end by more than a gap between glyphs is a ruled
    // frame's stroke or a mark beside the zone, not its first or last glyph.
    auto stray = [&](std::pair<int, int> run, int gap) {
        return run.second - run.first + 1 < s.strayWidth * ink.pitch && gap > s.strayGap * ink.pitch;
    };
    while (runs.size() > 2 && stray(runs.front(), runs[1].first - runs.front().second))
        runs.erase(runs.begin());
    while (runs.size() > 2 && stray(runs.back(), runs.back().first - runs[runs.size() - 2].second))
        runs.pop_back();
    ink.left = runs.front().first;
    ink.right = runs.back().second;
    return ink;
}

// Where cell i of `cells` lies: from `first` at `pitch`, the pitch growing by `growth` pitches from one
// end of the line to the other (a page photographed at a slant).
double cellCentre(double first, double pitch, double growth, int i, int cells)
{
    const double f = double(i) / (cells - 1);
    return first + pitch * (cells - 1) * (f + growth / 2 * (f * f - f));
}

// How well cells at `first + i * pitch` sit on the print: ink across each glyph's middle, paper in
// the gaps between glyphs (a glyph's own middle may be paper, as in 0 or H; a gap never has ink).
double combScore(const LineInk &ink, double first, double pitch, double growth, int cells)
{
    const std::vector<double> &profile = ink.profile;
    auto mean = [&](double from, double to) {
        const int a = std::max(0, int(std::ceil(from))),
                  b = std::min(int(profile.size()) - 1, int(std::floor(to)));
        double sum = 0;
        for (int x = a; x <= b; ++x)
            sum += profile[size_t(x)];
        return b >= a ? sum / (b - a + 1) : 0.0;
    };
    double score = 0;
    for (int i = 0; i < cells; ++i) {
        const double c = cellCentre(first, pitch, growth, i, cells);
        score += mean(c - 0.3 * pitch, c + 0.3 * pitch) - 2 * mean(c + 0.38 * pitch, c + 0.62 * pitch)
            - (i == 0 ? 2 * mean(c - 0.62 * pitch, c - 0.38 * pitch) : 0);
    }
    // Print the cells leave out counts against them, as many glyphs' worth as it is wide: a placement
    // shifted past the print's end would otherwise cost nothing.
    const double from = first - 0.55 * pitch,
                 to = cellCentre(first, pitch, growth, cells - 1, cells) + 0.55 * pitch;
    const double outside = mean(ink.left, from) * std::max(0.0, from - ink.left)
        + mean(to, ink.right) * std::max(0.0, ink.right - to);
    return score - 2 * outside / pitch;
}

// The cells' first centre and pitch from the print's ends, then the best comb near them. Where the
// ends' pitch disagrees with the one the print repeats at, an end is not the print's own (a shadow,
// the page's edge, a mark beside the zone): the cells are also tried from either end alone, at the
// print's pitch, and the best comb of all wins.
std::vector<CellBox> placeCells(
    const LineInk &ink, int cells, int anchor, const SegmentSettings &s, double *score = nullptr)
{
    if (!ink.found() || cells < 2)
        return {};
    const double inkW = s.inkWidth;
    const std::vector<int> anchors {anchor};
    double bestScore = -1e18, bestFirst = 0, bestPitch = 0, bestGrowth = 0, first0 = 0, pitch0 = 0;
    for (int from : anchors) {
        // Whole lines fix the pitch by their ends; a line missing one uses its own autocorrelation.
        const double p0 = from == 0 ? ink.extent() / (cells - 1 + inkW) : ink.pitch;
        const double f0 = from <= 0 ? ink.left + inkW * p0 / 2 : ink.right - inkW * p0 / 2 - (cells - 1) * p0;
        if (from == anchor)
            first0 = f0, pitch0 = p0;
        const int n = s.searchSteps;
        for (int g = 0; g < s.growthSteps; ++g) {
            const double growth = s.growthSearch * (2.0 * g / (s.growthSteps - 1) - 1);
            for (int i = 0; i < n; ++i) {
                const double pitch = p0 * (1 + s.pitchSearch * (2.0 * i / (n - 1) - 1));
                for (int j = 0; j < n; ++j) {
                    // A line placed from one end keeps that end where it is as the pitch changes.
                    double first = f0 + s.phaseSearch * p0 * (2.0 * j / (n - 1) - 1);
                    if (from > 0)
                        first -= (cells - 1) * (pitch - p0);
                    const double score = combScore(ink, first, pitch, growth, cells);
                    if (score > bestScore)
                        bestScore = score, bestFirst = first, bestPitch = pitch, bestGrowth = growth;
                }
            }
        }
    }
    ocrdebug::say("segment",
        "cells placed from %.1f, pitch %.2f growing %.0f%%; the ends gave %.1f, pitch %.2f", bestFirst,
        bestPitch, bestGrowth * 100, first0, pitch0);
    if (score)
        *score = bestScore;
    std::vector<CellBox> row;
    for (int i = 0; i < cells; ++i) {
        const double f = double(i) / (cells - 1);
        const double pitch = bestPitch * (1 + bestGrowth * (f - 0.5));
        // The glyphs grow with the pitch.
        row.push_back(CellBox {float(cellCentre(bestFirst, bestPitch, bestGrowth, i, cells)),
            float(ink.centreRow), float(pitch), float(ink.glyphHeight * pitch / bestPitch)});
    }
    return row;
}

// The number of cells a line of this print's length and pitch holds, as a real number.
double cellsOf(const LineInk &ink, const SegmentSettings &s)
{
    return ink.extent() / ink.pitch + 1 - s.inkWidth;
}

// How sure the classifier is that a cell centred at each sampled column of a line holds a glyph: a
// cell on blank paper, or straddling two glyphs, gets a flat posterior and little evidence.
struct LineEvidence
{
    double from = 0, step = 1; // strip columns of the first sample and between samples
    std::vector<double> value;
};

double glyphEvidence(const GlyphPosterior &p)
{
    return *std::max_element(p.begin(), p.end());
}

CellBox cellAt(const LineInk &ink, double cx, double pitch)
{
    return CellBox {
        float(cx), float(ink.centreRow), float(pitch), float(ink.glyphHeight * pitch / ink.pitch)};
}

LineEvidence measureEvidence(const LineStrip &strip, const LineInk &ink, double from, double to,
    const CellJudge &judge, const SegmentSettings &s)
{
    LineEvidence e;
    e.step = std::max(1.0, s.evidenceStep * ink.pitch);
    e.from = std::max(0.0, from);
    to = std::min(double(strip.image.width - 1), to);
    // On a reduced copy of the strip: the glyphs are still plain at half the size, and the classifier
    // averages fewer pixels a patch.
    const GrayImage reduced = s.evidenceScale < 1 ? downscale(strip.image, s.evidenceScale) : GrayImage();
    const GrayImage &image = s.evidenceScale < 1 ? reduced : strip.image;
    const double fx = double(strip.image.width) / image.width, fy = double(strip.image.height) / image.height;
    std::vector<CellBox> cells;
    for (double x = e.from; x <= to; x += e.step) {
        CellBox c = cellAt(ink, x, ink.pitch);
        c.cx = float((c.cx + 0.5) / fx - 0.5), c.cy = float((c.cy + 0.5) / fy - 0.5);
        c.pitch = float(c.pitch / fx), c.height = float(c.height / fy);
        cells.push_back(c);
    }
    for (const GlyphPosterior &p : judge(image, cells))
        e.value.push_back(glyphEvidence(p));
    return e;
}

// A zone's grid in one coordinate along its lines: the first cell's centre, the pitch at the line's
// middle and its growth from end to end.
struct Grid
{
    double first = 0, pitch = 0, growth = 0;
};

// The cells of a zone fitted to the classifier's evidence. The lines share one grid along the zone
// (they begin and end together, at one pitch), each then refined alone, and each cell moved a little
// to where its glyph shows best. Empty when a strip's columns do not run along the zone.
std::optional<ZoneCells> fitToEvidence(const std::vector<LineStrip> &strips, const std::vector<LineInk> &inks,
    const std::vector<int> &counts, const CellJudge &judge, const SegmentSettings &s)
{
    int cells = counts.front(); // the count being fitted
    const size_t lines = strips.size();
    // Each strip's columns as places along the first line's direction: nearly a straight map,
    // fitted by least squares.
    const QPointF first = strips[0].centres.front(), last = strips[0].centres.back();
    const QPointF dir = (last - first) / std::max(1e-6, std::hypot((last - first).x(), (last - first).y()));
    std::vector<double> offset(lines), scale(lines);
    for (size_t l = 0; l < lines; ++l) {
        const auto &c = strips[l].centres;
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        const double n = double(c.size());
        for (size_t x = 0; x < c.size(); ++x) {
            const double y = QPointF::dotProduct(c[x] - first, dir);
            sx += double(x), sy += y, sxx += double(x) * double(x), sxy += double(x) * y;
        }
        scale[l] = (n * sxy - sx * sy) / std::max(1e-9, n * sxx - sx * sx);
        offset[l] = (sy - scale[l] * sx) / n;
        if (std::abs(scale[l]) < 1e-6)
            return std::nullopt;
    }
    auto column = [&](size_t l, double place) { return (place - offset[l]) / scale[l]; };
    auto place = [&](size_t l, double x) { return offset[l] + scale[l] * x; };

    std::vector<double> pitches;
    double zoneLeft = 1e18, zoneRight = -1e18;
    for (size_t l = 0; l < lines; ++l) {
        pitches.push_back(inks[l].pitch * scale[l]);
        zoneLeft = std::min(zoneLeft, place(l, inks[l].left));
        zoneRight = std::max(zoneRight, place(l, inks[l].right));
    }
    std::sort(pitches.begin(), pitches.end());
    const double pitch0 = pitches[pitches.size() / 2];
    const double reach = (s.fitPhaseSearch + 1) * pitch0;
    std::vector<LineEvidence> evidence;
    for (size_t l = 0; l < lines; ++l) {
        const double a = column(l, zoneLeft - reach), b = column(l, zoneRight + reach);
        evidence.push_back(measureEvidence(strips[l], inks[l], std::min(a, b), std::max(a, b), judge, s));
    }

    // The evidence a grid's cells hold on one line, less that of the cells just past its ends. (The
    // search calls this most: a place along the zone goes straight to its sample.)
    std::vector<double> sampleScale(lines), sampleOffset(lines);
    for (size_t l = 0; l < lines; ++l) {
        sampleScale[l] = 1 / (scale[l] * evidence[l].step);
        sampleOffset[l] = -(offset[l] / scale[l] + evidence[l].from) / evidence[l].step;
    }
    auto lineScore = [&](size_t l, const Grid &g, int shift = 0) {
        const std::vector<double> &v = evidence[l].value;
        if (v.size() < 2)
            return 0.0;
        const double last = double(v.size()) - 1;
        const double span = g.pitch * (cells - 1), bend = g.growth / 2;
        double sum = 0;
        for (int i = -1; i <= cells; ++i) {
            const double f = double(i + shift) / (cells - 1);
            const double t = (g.first + span * (f + bend * (f * f - f))) * sampleScale[l] + sampleOffset[l];
            if (t < 0 || t > last)
                continue;
            const size_t k = std::min(v.size() - 2, size_t(t));
            const double e = v[k] + (t - double(k)) * (v[k + 1] - v[k]);
            sum += (i < 0 || i == cells) ? -s.outsideWeight * e : e - s.evidenceBias;
        }
        return sum;
    };
    auto zoneScore = [&](const Grid &g, int shift = 0) {
        double sum = 0;
        for (size_t l = 0; l < lines; ++l)
            sum += lineScore(l, g, shift);
        return sum;
    };

    // A grid moved a little: pitch, growth and first cell.
    auto refine = [&](Grid around, auto score, double phaseReach, double phaseStep) {
        Grid out = around;
        double top = score(around);
        for (double dp = -0.006; dp <= 0.006 + 1e-9; dp += 0.0015)
            for (double dg = -0.04; dg <= 0.04 + 1e-9; dg += 0.01)
                for (double df = -phaseReach; df <= phaseReach + 1e-9; df += phaseStep) {
                    const Grid g {around.first + df * around.pitch, around.pitch * (1 + dp),
                        std::clamp(around.growth + dg, -s.fitGrowthSearch, s.fitGrowthSearch)};
                    if (const double v = score(g); v > top)
                        top = v, out = g;
                }
        return out;
    };
    // Coarse, every pitch and growth with the first cell near where either end of the print puts
    // it; then fine, the zone as one.
    auto fit = [&] {
        Grid best;
        double bestScore = -1e18;
        const int pitchSteps = std::max(3, int(std::lround(2 * s.fitPitchSearch / 0.012)) + 1);
        for (int pi = 0; pi < pitchSteps; ++pi) {
            const double pitch = pitch0 * (1 + s.fitPitchSearch * (2.0 * pi / (pitchSteps - 1) - 1));
            const double fromLeft = zoneLeft + s.inkWidth * pitch / 2,
                         fromRight = zoneRight - s.inkWidth * pitch / 2 - (cells - 1) * pitch;
            // Between and a little past the two: extra print beyond one end (a mark, other text) moves
            // that end of the ink, not the zone.
            const double low = std::min(fromLeft, fromRight) - s.fitPhaseSearch * pitch,
                         high = std::max(fromLeft, fromRight) + s.fitPhaseSearch * pitch;
            for (double start = low; start <= high + 1e-9; start += 0.125 * pitch) {
                for (int gi = 0; gi < s.fitGrowthSteps; ++gi) {
                    const Grid g {
                        start, pitch, s.fitGrowthSearch * (2.0 * gi / std::max(1, s.fitGrowthSteps - 1) - 1)};
                    if (const double score = zoneScore(g); score > bestScore)
                        bestScore = score, best = g;
                }
            }
        }
        best = refine(
            best, [&](const Grid &g) { return zoneScore(g); }, 0.1, 0.02);
        bestScore = zoneScore(best);
        // A grid a whole cell over that holds more evidence is taken, until none does.
        for (int moves = 0; moves < 4; ++moves) {
            const int shift = zoneScore(best, -1) > zoneScore(best, 1) ? -1 : 1;
            if (zoneScore(best, shift) <= bestScore)
                break;
            best.first = cellCentre(best.first, best.pitch, best.growth, shift, cells);
            best = refine(
                best, [&](const Grid &g) { return zoneScore(g); }, 0.1, 0.02);
            bestScore = zoneScore(best);
        }
        return best;
    };
    // Each cell count the zone may have: a wrong one leaves glyphs out or cells on blank paper.
    Grid best;
    double bestScore = -1e18;
    int bestCells = cells;
    for (int n : counts) {
        cells = n;
        const Grid g = fit();
        if (const double score = zoneScore(g); score > bestScore)
            bestScore = score, best = g, bestCells = n;
    }
    cells = bestCells;
    // The same grid a cell further either way: close to the best, the zone's ends are not sure.
    const double margin = bestScore - std::max(zoneScore(best, -1), zoneScore(best, 1));
    const int spare = margin < s.endMargin ? 1 : 0;
    ocrdebug::say("segment",
        "fitted to the evidence: pitch %.2f (print's %.2f) growing %.0f%%, %.2f cells' worth "
        "over the next grid%s",
        best.pitch, pitch0, best.growth * 100, margin, spare ? ": a spare cell past each end" : "");

    ZoneCells zone;
    zone.strips = strips;
    zone.spareCells = spare;
    for (size_t l = 0; l < lines; ++l) {
        // Each line alone: a keystoned page's lines differ a little in pitch.
        const Grid fitted = refine(
            best, [&](const Grid &h) { return lineScore(l, h); }, 0.06, 0.02);
        // The evidence knows which cells the print holds; the ink's comb, where within a cell each glyph
        // sits (the classifier is as sure a little either side of a glyph's middle).
        Grid g {column(l, fitted.first), fitted.pitch / scale[l], fitted.growth};
        if (s.combReach > 0) {
            // Coarse, then fine around the best.
            auto search
                = [&](Grid around, double reach, double phaseStep, double pitchStep, double growthStep) {
                      Grid top = around;
                      double topScore = combScore(inks[l], around.first, around.pitch, around.growth, cells);
                      for (int dp = -2; dp <= 2; ++dp)
                          for (int dg = -1; dg <= 1; ++dg)
                              for (double df = -reach; df <= reach + 1e-9; df += phaseStep) {
                                  const Grid h {around.first + df * around.pitch,
                                      around.pitch * (1 + dp * pitchStep), around.growth + dg * growthStep};
                                  if (const double v = combScore(inks[l], h.first, h.pitch, h.growth, cells);
                                      v > topScore)
                                      topScore = v, top = h;
                              }
                      return top;
                  };
            g = search(g, s.combReach, 0.05, 0.002, 0.02);
            g = search(g, 0.05, 0.0125, 0.0005, 0.01);
        }
        ocrdebug::say("segment", "line %d: cells placed from %.1f, pitch %.2f growing %.0f%%", int(l) + 1,
            g.first, g.pitch, g.growth * 100);
        std::vector<CellBox> row;
        for (int i = -spare; i < cells + spare; ++i) {
            const double c = cellCentre(g.first, g.pitch, g.growth, i, cells);
            const double next = cellCentre(g.first, g.pitch, g.growth, i + 1, cells);
            row.push_back(cellAt(inks[l], c, std::abs(next - c)));
        }
        // Each cell where the classifier sees its glyph best, a little either way; a cell it is
        // already sure of stays. The posteriors go with the cells: the reader need not judge them again.
        std::vector<GlyphPosterior> judged = judge(strips[l].image, row);
        if (s.jitter > 0 || s.verticalJitter > 0) {
            std::vector<CellBox> tries;
            std::vector<size_t> triedFor;
            for (size_t k = 0; k < row.size(); ++k) {
                if (glyphEvidence(judged[k]) >= s.jitterBelow)
                    continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        if ((!dx && !dy) || (dx && s.jitter <= 0) || (dy && s.verticalJitter <= 0))
                            continue;
                        CellBox t = row[k];
                        t.cx += float(dx * s.jitter * t.pitch);
                        t.cy += float(dy * s.verticalJitter * t.height);
                        tries.push_back(t);
                        triedFor.push_back(k);
                    }
            }
            if (!tries.empty()) {
                const std::vector<GlyphPosterior> moved = judge(strips[l].image, tries);
                std::vector<double> top;
                for (const GlyphPosterior &p : judged)
                    top.push_back(glyphEvidence(p) + s.jitterGain);
                for (size_t t = 0; t < tries.size(); ++t) {
                    const size_t k = triedFor[t];
                    if (const double e = glyphEvidence(moved[t]); e > top[k])
                        top[k] = e, row[k] = tries[t], judged[k] = moved[t];
                }
            }
        }
        zone.posteriors.push_back(std::move(judged));
        zone.rows.push_back(std::move(row));
    }
    return zone;
}

// The strips with each cell's left edge marked, for KELMOR_OCR_DUMP.
void dumpCells(const ZoneCells &zone)
{
    if (!ocrdebug::enabled())
        return;
    for (size_t i = 0; i < zone.strips.size(); ++i) {
        GrayImage marked = zone.strips[i].image;
        for (const CellBox &c : zone.rows[i])
            for (int y = 0; y < marked.height; y += 2)
                marked.at(std::clamp(int(c.cx - c.pitch / 2), 0, marked.width - 1), y) = 0;
        ocrdebug::dump(QStringLiteral("cells-%1").arg(i), marked);
    }
}

} // namespace

ZoneCells ZoneCells::turnedOver() const
{
    ZoneCells out;
    for (size_t i = strips.size(); i-- > 0;) {
        const LineStrip &strip = strips[i];
        out.strips.push_back(strip.turnedOver());
        std::vector<CellBox> row;
        for (size_t k = rows[i].size(); k-- > 0;) {
            CellBox c = rows[i][k];
            c.cx = float(strip.image.width - 1) - c.cx;
            c.cy = float(strip.image.height - 1) - c.cy;
            row.push_back(c);
        }
        out.rows.push_back(std::move(row));
    }
    out.spareCells = spareCells;
    out.cutShort = cutShort;
    // The posteriors were of the glyphs the other way up.
    return out;
}

std::vector<CellBox> segmentLine(const LineStrip &strip, int cells, int anchor, const SegmentSettings &s)
{
    return placeCells(measureInk(strip, s), cells, anchor, s);
}

std::vector<ZoneCells> segmentZone(
    std::vector<LineStrip> strips, const SegmentSettings &s, const CellJudge &judge)
{

    if (strips.size() < 2 || strips.size() > 3)
        return {};
    std::vector<LineInk> inks;
    for (const LineStrip &strip : strips) {
        inks.push_back(measureInk(strip, s));
        if (!inks.back().found()) {
            ocrdebug::say("segment", "a line shows no fixed-pitch print");
            return {};
        }
    }
    // The cell count every line agrees on best: a card's three lines hold 30, two lines 36 or 44.
    const std::vector<int> counts = s.cells > 0 ? std::vector<int> {s.cells}
        : strips.size() == 3                    ? std::vector<int> {30}
                                                : std::vector<int> {36, 44};
    int cells = 0;
    double bestMiss = 1e18;
    std::vector<double> misses;
    for (int n : counts) {
        double miss = 0;
        for (const LineInk &ink : inks)
            miss += std::min(std::abs(cellsOf(ink, s) - n), 4.0);
        misses.push_back(miss);
        if (miss < bestMiss)
            bestMiss = miss, cells = n;
    }
    // The counts the ink leaves in doubt, for the classifier's evidence to choose from.
    std::vector<int> doubtful;
    for (size_t k = 0; k < counts.size(); ++k)
        if (counts[k] == cells || misses[k] < bestMiss + s.countDoubt)
            doubtful.push_back(counts[k]);
    // A zone's lines begin and end at the same place on the page. Glare, a shadow or a finger may hide
    // one line's end: each line is cut between the ends its lines reach together, measured across the
    // picture along the first line's direction.
    const QPointF first = strips[0].centres.front(), last = strips[0].centres.back();
    const QPointF dir = (last - first) / std::max(1e-6, std::hypot((last - first).x(), (last - first).y()));
    auto along = [&](size_t line, double x) {
        const auto &c = strips[line].centres;
        return QPointF::dotProduct(
            c[size_t(std::clamp(int(std::lround(x)), 0, int(c.size()) - 1))] - first, dir);
    };
    std::vector<double> printedLeft, printedRight;
    for (const LineInk &ink : inks)
        printedLeft.push_back(ink.left), printedRight.push_back(ink.right);
    double zoneLeft = 1e18, zoneRight = -1e18;
    for (size_t i = 0; i < inks.size(); ++i) {
        zoneLeft = std::min(zoneLeft, along(i, inks[i].left));
        zoneRight = std::max(zoneRight, along(i, inks[i].right));
        ocrdebug::say("segment", "line %d: print from %.0f to %.0f of %d, pitch %.2f, %.2f cells", int(i) + 1,
            inks[i].left, inks[i].right, strips[i].image.width, inks[i].pitch, cellsOf(inks[i], s));
    }
    // The strip column of a place along the zone.
    auto columnAt = [&](size_t line, double place) {
        const auto &c = strips[line].centres;
        int best = 0;
        double miss = 1e18;
        for (int x = 0; x < int(c.size()); ++x)
            if (const double m = std::abs(QPointF::dotProduct(c[size_t(x)] - first, dir) - place); m < miss)
                miss = m, best = x;
        return double(best);
    };
    for (size_t i = 0; i < strips.size(); ++i) {
        const double left = columnAt(i, zoneLeft), right = columnAt(i, zoneRight);
        if (left > inks[i].left + 1 || right < inks[i].right - 1)
            ocrdebug::say("segment", "line %d: the zone's ends lie outside its print", int(i) + 1);
        inks[i].left = std::min(left, inks[i].left);
        inks[i].right = std::max(right, inks[i].right);
    }
    if (judge) {
        // Glare or other print at an end moves the ink's ends, not the glyphs: where the ink leaves
        // a two-line zone's length in doubt, the evidence tells.
        std::optional<ZoneCells> fitted = fitToEvidence(strips, inks, doubtful, judge, s);
        if (!fitted)
            return {};
        for (size_t i = 0; i < strips.size(); ++i)
            if (printedLeft[i] < inks[i].pitch || printedRight[i] > strips[i].image.width - 1 - inks[i].pitch)
                fitted->cutShort = true;
        dumpCells(*fitted);
        return {std::move(*fitted)};
    }
    // Cut between the ends; where the ends' pitch disagrees with the one the print repeats at, an end
    // is not the print's own (a shadow, the page's edge, a mark beside the zone), and the zone is also
    // cut from either end alone at the print's pitch. Every way is handed on, the best comb first:
    // the glyphs' probabilities tell them apart better than the ink does.
    std::vector<int> anchors {0};
    for (const LineInk &ink : inks)
        if (std::abs(ink.extent() / (cells - 1 + s.inkWidth) / ink.pitch - 1) > s.pitchAgreement)
            anchors = {0, -1, 1};
    std::vector<std::pair<double, ZoneCells>> ways;
    for (int anchor : anchors) {
        ZoneCells zone;
        double total = 0;
        for (size_t i = 0; i < strips.size(); ++i) {
            double score = 0;
            std::vector<CellBox> row = placeCells(inks[i], cells, anchor, s, &score);
            if (row.empty())
                return {};
            total += score;
            zone.rows.push_back(std::move(row));
        }
        zone.strips = strips;
        ways.emplace_back(total, std::move(zone));
    }
    std::stable_sort(
        ways.begin(), ways.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    std::vector<ZoneCells> out;
    for (auto &[score, zone] : ways)
        out.push_back(std::move(zone));
    dumpCells(out.front());
    ocrdebug::say("segment", "%d lines of %d cells, pitch %.1f, cut %d ways", int(strips.size()), cells,
        double(out.front().rows.front().front().pitch), int(out.size()));
    return out;
}
