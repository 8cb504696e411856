#include "line_rectifier.h"

#include "ocr_debug.h"

#include <algorithm>
#include <cmath>

namespace {

double length(QPointF p)
{
    return std::hypot(p.x(), p.y());
}

// Weighted least squares of a polynomial in t; coefficients lowest power first.
std::vector<double> fitPolynomial(
    const std::vector<double> &t, const std::vector<double> &y, const std::vector<double> &w, int degree)
{
    const int n = degree + 1;
    std::vector<double> a(size_t(n * n), 0), b(size_t(n), 0);
    for (size_t i = 0; i < t.size(); ++i) {
        if (w[i] <= 0)
            continue;
        std::vector<double> powers(size_t(n), 1);
        for (int k = 1; k < n; ++k)
            powers[size_t(k)] = powers[size_t(k - 1)] * t[i];
        for (int r = 0; r < n; ++r) {
            b[size_t(r)] += w[i] * powers[size_t(r)] * y[i];
            for (int c = 0; c < n; ++c)
                a[size_t(r * n + c)] += w[i] * powers[size_t(r)] * powers[size_t(c)];
        }
    }
    // Gaussian elimination with partial pivoting; n is at most 3.
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::abs(a[size_t(r * n + col)]) > std::abs(a[size_t(pivot * n + col)]))
                pivot = r;
        if (std::abs(a[size_t(pivot * n + col)]) < 1e-12)
            return {};
        for (int c = 0; c < n; ++c)
            std::swap(a[size_t(col * n + c)], a[size_t(pivot * n + c)]);
        std::swap(b[size_t(col)], b[size_t(pivot)]);
        for (int r = 0; r < n; ++r) {
            if (r == col)
                continue;
            const double f = a[size_t(r * n + col)] / a[size_t(col * n + col)];
            for (int c = 0; c < n; ++c)
                a[size_t(r * n + c)] -= f * a[size_t(col * n + c)];
            b[size_t(r)] -= f * b[size_t(col)];
        }
    }
    std::vector<double> coef(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        coef[size_t(k)] = b[size_t(k)] / a[size_t(k * n + k)];
    return coef;
}

double evaluate(const std::vector<double> &coef, double t)
{
    double v = 0;
    for (size_t k = coef.size(); k-- > 0;)
        v = v * t + coef[k];
    return v;
}

double slope(const std::vector<double> &coef, double t)
{
    double v = 0;
    for (size_t k = coef.size(); k-- > 1;)
        v = v * t + double(k) * coef[k];
    return v;
}

struct BandMeasure
{
    double t = 0; // along the line, picture pixels from the located left end
    double offset = 0; // of the band's centre across the line
    double height = 0;
};

// The glyph band across the line at `t`: the run of rows darker than the paper by a share of the
// darkest row's darkness, the one holding the most ink.
std::optional<BandMeasure> measureBand(const GrayImage &page, QPointF origin, QPointF u, QPointF v, double t,
    double expected, double h, const RectifySettings &s)
{
    constexpr int samplesPerHeight = 16;
    const int half = int(std::ceil(s.searchReach * samplesPerHeight));
    const double step = h / samplesPerHeight;
    std::vector<float> across(size_t(2 * half + 1));
    // Averaged along the line over a few glyphs, so that gaps between glyphs do not count.
    constexpr int alongSamples = 13;
    for (int j = -half; j <= half; ++j) {
        float sum = 0;
        for (int a = 0; a < alongSamples; ++a) {
            const QPointF p = origin
                + u * (t + h * s.measureWidth * (a - alongSamples / 2) / (alongSamples - 1))
                + v * (expected + j * step);
            sum += sampleBilinear(page, float(p.x()), float(p.y()));
        }
        across[size_t(j + half)] = sum / alongSamples;
    }
    const auto [darkest, lightest] = std::minmax_element(across.begin(), across.end());
    if (*lightest - *darkest < s.minContrast)
        return std::nullopt;
    // A capital's middle rows hold only its upright strokes: the band's rows are those darker than a
    // small share of the way from paper to the darkest row.
    const float level = *lightest - s.bandLevel * (*lightest - *darkest);
    // The runs of dark rows; of those holding a fair share of the most ink, the one nearest where the
    // band was expected (the line beside this one may reach into the search).
    struct Run
    {
        int a, b;
        double ink;
    };
    std::vector<Run> runs;
    for (int i = 0; i < int(across.size());) {
        if (across[size_t(i)] >= level) {
            ++i;
            continue;
        }
        Run r {i, i, 0};
        while (r.b < int(across.size()) && across[size_t(r.b)] < level)
            r.ink += level - across[size_t(r.b++)];
        --r.b;
        runs.push_back(r);
        i = r.b + 1;
    }
    // A capital's light middle rows may part its band in two: runs a small gap apart are one.
    for (size_t i = 1; i < runs.size();) {
        if (runs[i].a - runs[i - 1].b - 1 <= s.bandGap * samplesPerHeight) {
            runs[i - 1].b = runs[i].b;
            runs[i - 1].ink += runs[i].ink;
            runs.erase(runs.begin() + long(i));
        } else {
            ++i;
        }
    }
    double most = 0;
    for (const Run &r : runs)
        most = std::max(most, r.ink);
    int bestA = -1, bestB = -1;
    double nearest = 1e18;
    for (const Run &r : runs)
        if (r.ink >= s.fairShare * most && std::abs((r.a + r.b) / 2.0 - half) < nearest)
            nearest = std::abs((r.a + r.b) / 2.0 - half), bestA = r.a, bestB = r.b;
    // A band that reaches the edge of the search is not measured whole.
    if (bestA <= 0 || bestB >= int(across.size()) - 1)
        return std::nullopt;
    // Where the profile crosses the level, between samples.
    auto crossing = [&](int outside, int inside) {
        const float a = across[size_t(outside)], b = across[size_t(inside)];
        return outside + (inside - outside) * double(a - level) / std::max(1e-3, double(a - b));
    };
    const double top = crossing(bestA - 1, bestA), bottom = crossing(bestB + 1, bestB);
    return BandMeasure {t, expected + ((top + bottom) / 2 - half) * step, (bottom - top) * step};
}

// A line's glyph band as measured: its centre across the line as a curve of the position along it,
// its height as a line, both in picture pixels from the located left end.
struct LineFit
{
    QPointF origin, u, v;
    double length = 0;
    std::vector<double> centre, height; // polynomials in 2t/length - 1
    double typical = 0; // a capital's height
    QPointF at(double t) const { return origin + u * t + v * evaluate(centre, 2 * t / length - 1); }
    double slopeAt(double t) const { return slope(centre, 2 * t / length - 1) * 2 / length; }
};

std::optional<LineFit> fitLine(const GrayImage &page, const ZoneLine &line, const RectifySettings &s)
{
    LineFit fit;
    fit.length = length(line.right - line.left);
    if (fit.length < 4 || line.height < 2 || page.isEmpty())
        return std::nullopt;
    fit.origin = line.left;
    fit.u = (line.right - line.left) / fit.length;
    fit.v = QPointF(-fit.u.y(), fit.u.x());
    // Followed from one end to the other: a bent page takes the band away from the located line.
    std::vector<BandMeasure> measures;
    double expected = 0;
    for (int k = 0; k < s.measureColumns; ++k) {
        const double t = (k + 0.5) * fit.length / s.measureColumns;
        if (auto m = measureBand(page, fit.origin, fit.u, fit.v, t, expected, line.height, s)) {
            measures.push_back(*m);
            expected = m->offset;
        }
    }
    if (measures.size() < 3)
        return std::nullopt;
    std::vector<double> ts, offsets, heights, weights(measures.size(), 1);
    for (const BandMeasure &m : measures) {
        ts.push_back(2 * m.t / fit.length - 1);
        offsets.push_back(m.offset);
        heights.push_back(m.height);
    }
    // Runs of fillers are lower than capitals: a capital's height is among the taller measurements.
    std::vector<double> sorted = heights;
    const size_t upper = sorted.size() * 3 / 4;
    std::nth_element(sorted.begin(), sorted.begin() + long(upper), sorted.end());
    fit.typical = sorted[upper];
    for (int pass = 0; pass < 3; ++pass) {
        const int inliers
            = int(std::count_if(weights.begin(), weights.end(), [](double w) { return w > 0; }));
        const int degree = inliers >= 8 ? s.curveDegree : inliers >= 4 ? 1 : 0;
        fit.centre = fitPolynomial(ts, offsets, weights, degree);
        fit.height = fitPolynomial(ts, heights, weights, std::min(degree, 1));
        if (fit.centre.empty() || fit.height.empty())
            return std::nullopt;
        for (size_t i = 0; i < ts.size(); ++i)
            weights[i]
                = std::abs(offsets[i] - evaluate(fit.centre, ts[i])) > s.outlierReach * fit.typical ? 0 : 1;
    }
    ocrdebug::say("rectify", "line of %.0f px: located height %.1f, measured %.1f over %d columns",
        fit.length, line.height, fit.typical, int(measures.size()));
    return fit;
}

// Samples the band along the fitted centre, `heightAt(t)` picture pixels to a glyph's height.
template<typename HeightAt>
LineStrip sampleStrip(const GrayImage &page, const LineFit &fit, HeightAt heightAt, const RectifySettings &s)
{
    LineStrip strip;
    strip.glyphHeight = s.glyphHeight;
    const int rows = int(std::lround(s.stripHeights * s.glyphHeight));
    const double first = -s.endMargin * heightAt(0), last = fit.length + s.endMargin * heightAt(fit.length);
    std::vector<uint8_t> columns;
    for (double t = first; t < last;) {
        const QPointF tangent = fit.u + fit.v * fit.slopeAt(t);
        const double tl = length(tangent);
        const QPointF normal = QPointF(-tangent.y(), tangent.x()) / tl, dir = tangent / tl;
        const double k = heightAt(t) / s.glyphHeight; // picture pixels per strip pixel
        const QPointF mid = fit.at(t);
        strip.centres.push_back(mid);
        // Sampling a larger picture down, average a few points per strip pixel.
        const int sub = k > 1.25 ? 2 : 1;
        for (int r = 0; r < rows; ++r) {
            float sum = 0;
            for (int a = 0; a < sub; ++a)
                for (int b = 0; b < sub; ++b) {
                    const double da = sub == 1 ? 0 : (a - 0.5) * k / 2, db = sub == 1 ? 0 : (b - 0.5) * k / 2;
                    const QPointF p = mid + normal * ((r + 0.5 - rows / 2.0) * k + db) + dir * da;
                    sum += sampleBilinear(page, float(p.x()), float(p.y()));
                }
            columns.push_back(uint8_t(std::clamp(sum / float(sub * sub) + 0.5f, 0.0f, 255.0f)));
        }
        t += k / tl;
    }
    const int width = int(strip.centres.size());
    strip.image = GrayImage(width, rows);
    for (int x = 0; x < width; ++x)
        for (int r = 0; r < rows; ++r)
            strip.image.at(x, r) = columns[size_t(x * rows + r)];
    return strip;
}

} // namespace

LineStrip LineStrip::turnedOver() const
{
    LineStrip out = *this;
    std::reverse(out.image.pixels.begin(), out.image.pixels.end());
    std::reverse(out.centres.begin(), out.centres.end());
    return out;
}

LineStrip rectifyLine(const GrayImage &page, const ZoneLine &line, const RectifySettings &s)
{
    const std::optional<LineFit> fit = fitLine(page, line, s);
    if (!fit)
        return {};
    // Alone, a line's perspective shows in the height of its glyphs.
    return sampleStrip(
        page, *fit,
        [&](double t) {
            const double h = evaluate(fit->height, std::clamp(2 * t / fit->length - 1, -1.5, 1.5));
            return std::clamp(h, 0.6 * fit->typical, 1.6 * fit->typical);
        },
        s);
}

std::vector<LineStrip> rectifyZone(const GrayImage &page, const ZoneCandidate &zone, const RectifySettings &s)
{
    std::vector<LineFit> fits;
    for (const ZoneLine &line : zone.lines) {
        std::optional<LineFit> fit = fitLine(page, line, s);
        if (!fit) {
            ocrdebug::say("rectify", "a line of %d shows no print to measure", int(zone.lines.size()));
            return {};
        }
        fits.push_back(std::move(*fit));
    }
    // Every line of a zone has glyphs of one height. Perspective makes them grow along the lines, but
    // no measure of it here beats the noise (fillers sit lower than capitals, moving the band's centre
    // and height): the cells' stage takes the pitch's change along the line from the print instead.
    std::vector<double> typical;
    for (const LineFit &fit : fits)
        typical.push_back(fit.typical);
    std::sort(typical.begin(), typical.end());
    const double height = typical[typical.size() / 2];
    std::vector<LineStrip> strips;
    for (const LineFit &fit : fits) {
        LineStrip strip = sampleStrip(
            page, fit, [&](double) { return height; }, s);
        ocrdebug::dump(QStringLiteral("strip-%1").arg(strips.size()), strip.image);
        strips.push_back(std::move(strip));
    }
    return strips;
}
