#include "mrz_locator.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <tuple>

namespace {

constexpr double kWorkingSize = 700; // longer side of the picture the search runs on

int odd(double v)
{
    const int i = std::max(1, int(std::lround(v)));
    return i | 1;
}

// The angle (degrees) that makes the text lines of a binary mask horizontal: the one whose row
// projection is the most peaked.
double estimateSkew(const GrayImage &mask)
{
    std::vector<std::pair<float, float>> points;
    const int step = std::max(1, int(std::count(mask.pixels.begin(), mask.pixels.end(), 255) / 150000));
    int n = 0;
    for (int y = 0; y < mask.height; ++y) {
        const uint8_t *r = mask.row(y);
        for (int x = 0; x < mask.width; ++x) {
            if (r[x] && (n++ % step) == 0)
                points.emplace_back(float(x), float(y));
        }
    }
    if (points.size() < 50)
        return 0;
    const int diag = int(std::hypot(mask.width, mask.height)) + 2;
    std::vector<int> hist(size_t(2 * diag));
    auto score = [&](double deg) {
        const float s = float(std::sin(deg * M_PI / 180)), c = float(std::cos(deg * M_PI / 180));
        std::fill(hist.begin(), hist.end(), 0);
        for (auto [x, y] : points)
            ++hist[size_t(int(y * c - x * s) + diag)];
        double sum = 0;
        for (int v : hist)
            sum += double(v) * v;
        return sum;
    };
    double best = 0, bestScore = -1;
    for (double a = -24; a <= 24; a += 0.5) {
        const double sc = score(a);
        if (sc > bestScore)
            bestScore = sc, best = a;
    }
    const double coarse = best;
    for (double a = coarse - 0.45; a <= coarse + 0.45; a += 0.1) {
        const double sc = score(a);
        if (sc > bestScore)
            bestScore = sc, best = a;
    }
    return best;
}

// The picture turned by -deg about its centre onto a canvas that holds all of it.
struct Rotated
{
    GrayImage image;
    double cos = 1, sin = 0;
    QPointF srcCentre, dstCentre;

    QPointF toSource(QPointF p) const
    {
        const double dx = p.x() - dstCentre.x(), dy = p.y() - dstCentre.y();
        return {srcCentre.x() + dx * cos - dy * sin, srcCentre.y() + dx * sin + dy * cos};
    }
};

Rotated rotate(const GrayImage &src, double deg)
{
    Rotated r;
    r.cos = std::cos(deg * M_PI / 180);
    r.sin = std::sin(deg * M_PI / 180);
    const double ac = std::abs(r.cos), as = std::abs(r.sin);
    const int w = int(src.width * ac + src.height * as + 1);
    const int h = int(src.width * as + src.height * ac + 1);
    r.image = GrayImage(w, h);
    r.srcCentre = QPointF(src.width / 2.0, src.height / 2.0);
    r.dstCentre = QPointF(w / 2.0, h / 2.0);
    for (int y = 0; y < h; ++y) {
        uint8_t *o = r.image.row(y);
        for (int x = 0; x < w; ++x) {
            const QPointF s = r.toSource(QPointF(x, y));
            if (s.x() < 0 || s.y() < 0 || s.x() > src.width - 1 || s.y() > src.height - 1)
                o[x] = 0;
            else
                o[x] = uint8_t(sampleBilinear(src, float(s.x()), float(s.y())) + 0.5f);
        }
    }
    return r;
}

// The two or three text lines inside a thick bar (centre, direction, length and thickness in the
// picture `edges`): rows of dense edges across it, as line centres and heights. The direction is
// corrected first: glare or a shadow that cuts one line short tilts the bar's own axis.
std::optional<std::vector<std::pair<QPointF, double>>> splitBar(
    const GrayImage &edges, QPointF centre, QPointF &dir, double length, double thickness)
{
    if (thickness < 5 || length < 12 * thickness / 3)
        return std::nullopt;
    const int half = int(thickness);
    const int rows = 2 * half + 1;
    auto profileAlong = [&](QPointF d) {
        const QPointF normal(-d.y(), d.x());
        std::vector<double> profile(size_t(rows), 0);
        for (int r = 0; r < rows; ++r) {
            const double off = r - half;
            int count = 0;
            for (double t = -length / 2 * 0.9; t <= length / 2 * 0.9; t += 1) {
                const QPointF p = centre + d * t + normal * off;
                const int x = int(std::lround(p.x())), y = int(std::lround(p.y()));
                if (x >= 0 && y >= 0 && x < edges.width && y < edges.height && edges.at(x, y))
                    ++count;
            }
            profile[r] = count;
        }
        return profile;
    };
    // The most peaked row profile: the direction of the lines.
    const double barAngle = std::atan2(dir.y(), dir.x()) * 180 / M_PI;
    double bestPeaked = -1;
    std::vector<double> profile;
    QPointF bestDir = dir;
    for (int k = -8; k <= 8; ++k) {
        const double a = (barAngle + k * 0.4) * M_PI / 180;
        const QPointF d(std::cos(a), std::sin(a));
        std::vector<double> p = profileAlong(d);
        double peaked = 0;
        for (double v : p)
            peaked += v * v;
        if (peaked > bestPeaked)
            bestPeaked = peaked, profile = std::move(p), bestDir = d;
    }
    dir = bestDir;
    const QPointF normal(-dir.y(), dir.x());
    // Smooth a little, then take the strongest peaks that stand apart with a clear valley between:
    // blur may fill the gap between lines without closing it.
    std::vector<double> smooth(size_t(rows), 0);
    for (int r = 0; r < rows; ++r) {
        double sum = 0;
        int count = 0;
        for (int k = std::max(0, r - 1); k <= std::min(rows - 1, r + 1); ++k, ++count)
            sum += profile[k];
        smooth[r] = sum / count;
    }
    const double peak = *std::max_element(smooth.begin(), smooth.end());
    if (peak <= 0)
        return std::nullopt;
    std::vector<int> peaks;
    for (int r = 1; r + 1 < rows; ++r)
        if (smooth[r] >= smooth[r - 1] && smooth[r] > smooth[r + 1] && smooth[r] > 0.45 * peak)
            peaks.push_back(r);
    // Merge peaks closer than a line's height apart, keeping the stronger.
    const int minGap = std::max(3, int(0.28 * thickness));
    std::vector<int> kept;
    for (int r : peaks) {
        if (!kept.empty() && r - kept.back() < minGap) {
            if (smooth[r] > smooth[kept.back()])
                kept.back() = r;
            continue;
        }
        kept.push_back(r);
    }
    if (kept.size() < 2 || kept.size() > 3)
        return std::nullopt;
    for (size_t i = 0; i + 1 < kept.size(); ++i) {
        const double valley = *std::min_element(smooth.begin() + kept[i], smooth.begin() + kept[i + 1]);
        if (valley > 0.8 * std::min(smooth[kept[i]], smooth[kept[i + 1]]))
            return std::nullopt;
    }
    // Each line spans the rows around its peak down to half its height, within the valleys: the
    // deepest rows between it and the lines beside it. The count may wave a little across the top
    // of a line (hatching behind the zone), so a small rise does not end the line.
    auto deepest = [&](int from, int to) {
        return int(std::min_element(smooth.begin() + from, smooth.begin() + to + 1) - smooth.begin());
    };
    std::vector<std::pair<int, int>> runs;
    for (size_t i = 0; i < kept.size(); ++i) {
        const int p = kept[i];
        const int low = i > 0 ? deepest(kept[i - 1], p) : 0;
        const int high = i + 1 < kept.size() ? deepest(p, kept[i + 1]) : rows - 1;
        // Past a rise of more than a tenth of the peak the rows belong to something else.
        const double rise = 0.1 * smooth[p];
        int a = p, b = p;
        for (double least = smooth[p];
             a > low && smooth[a - 1] > 0.5 * smooth[p] && smooth[a - 1] <= least + rise;)
            least = std::min(least, smooth[--a]);
        for (double least = smooth[p];
             b < high && smooth[b + 1] > 0.5 * smooth[p] && smooth[b + 1] <= least + rise;)
            least = std::min(least, smooth[++b]);
        runs.emplace_back(a, b);
    }
    std::vector<std::pair<QPointF, double>> out;
    for (auto [a, b] : runs) {
        const double h = b - a + 1;
        if (h < 2)
            return std::nullopt;
        out.emplace_back(centre + normal * ((a + b) / 2.0 - half), h);
    }
    // Lines stand a line's height and a gap apart; blur widens each line's rows until the two
    // nearly meet (a pitch of 1.14 heights on a blurred passport's zone).
    const double pitch = (runs.back().first + runs.back().second - runs.front().first - runs.front().second)
        / 2.0 / double(runs.size() - 1);
    if (pitch < 1.1 * out.front().second || pitch > 3.5 * out.front().second)
        return std::nullopt;
    return out;
}

} // namespace

std::vector<MrzCandidate> locateMrzCandidates(const GrayImage &image)
{
    if (image.width < 60 || image.height < 30)
        return {};
    const double scale = std::min(1.0, kWorkingSize / std::max(image.width, image.height));
    const GrayImage small = scale < 1 ? downscale(image, scale) : image;
    const double size = std::max(small.width, small.height);

    // Dark print smaller than a character cell, bright on black.
    const int k = odd(size / 70);
    const GrayImage hat = blackHat(small, k, k);
    const int level = std::max(otsuThreshold(hat), 20);
    const double skew = estimateSkew(threshold(hat, level));

    const Rotated upright = rotate(hat, skew);
    // Character strokes give strong horizontal gradients; rules and waves in the background do not.
    const GrayImage grad = horizontalGradient(upright.image);
    // Under a glare spot the print is faint: an edge is one that is strong for the picture, or strong
    // among its neighbours (a few characters around) and clear of the noise.
    const int strong = std::max(otsuThreshold(grad), 30);
    const GrayImage near = dilate(grad, 8 * k + 1, 2 * k + 1);
    GrayImage edges(grad.width, grad.height);
    for (size_t i = 0; i < grad.pixels.size(); ++i) {
        const int level = std::min(strong, std::max(strong / 2, int(near.pixels[i]) * 2 / 5));
        edges.pixels[i] = grad.pixels[i] > level ? 255 : 0;
    }
    const GrayImage joined = closing(edges, odd(size / 60), 3);
    const std::vector<ComponentBox> boxes = connectedComponents(joined);
    if (const QString dump = qEnvironmentVariable("KELMOR_OCR_DUMP"); !dump.isEmpty()) {
        hat.toQImage().save(dump + "/hat.png");
        edges.toQImage().save(dump + "/edges.png");
        joined.toQImage().save(dump + "/joined.png");
    }

    // Flat boxes: long thin components, measured along their own axis so that a line that is still
    // a little slanted (perspective) keeps its shape.
    struct Bar
    {
        QPointF centre, dir;
        double length, thickness;
        double left() const { return centre.x() - dir.x() * length / 2; }
    };
    std::vector<Bar> flat;
    for (const ComponentBox &b : boxes) {
        if (b.area < 30 || b.width() < 0.03 * upright.image.width)
            continue;
        const double n = b.area;
        const double mx = b.sx / n, my = b.sy / n;
        const double cxx = b.sxx / n - mx * mx, cyy = b.syy / n - my * my, cxy = b.sxy / n - mx * my;
        const double tr = cxx + cyy, det = cxx * cyy - cxy * cxy;
        const double disc = std::sqrt(std::max(0.0, tr * tr / 4 - det));
        const double l1 = tr / 2 + disc, l2 = std::max(0.0, tr / 2 - disc);
        const double angle = 0.5 * std::atan2(2 * cxy, cxx - cyy);
        Bar bar {QPointF(mx, my), QPointF(std::cos(angle), std::sin(angle)), std::sqrt(12 * l1),
            std::sqrt(12 * l2)};
        if (bar.dir.x() < 0)
            bar.dir = -bar.dir;
        // Lines joined into one block leave a gap inside, so a block may be hollow.
        if (bar.length < 3 * bar.thickness || bar.thickness < 2 || n < 0.35 * bar.length * bar.thickness)
            continue;
        flat.push_back(bar);
    }
    // A glare spot or a shadow edge can break a line into pieces: pieces in line with each other,
    // up to a glare spot's width apart (a dozen stroke widths), are one line.
    for (bool merged = true; merged;) {
        merged = false;
        std::sort(flat.begin(), flat.end(), [](const Bar &a, const Bar &b) { return a.left() < b.left(); });
        for (size_t i = 0; i < flat.size() && !merged; ++i)
            for (size_t j = 0; j < flat.size() && !merged; ++j) {
                if (i == j)
                    continue;
                const Bar &a = flat[i], &b = flat[j];
                const QPointF aRight = a.centre + a.dir * (a.length / 2),
                              bLeft = b.centre - b.dir * (b.length / 2);
                const double t = std::max(a.thickness, b.thickness);
                const double gap = QPointF::dotProduct(bLeft - aRight, a.dir);
                const QPointF n(-a.dir.y(), a.dir.x());
                if (gap < -t || gap > 12 * t || std::abs(QPointF::dotProduct(bLeft - aRight, n)) > 0.6 * t
                    || std::abs(a.thickness - b.thickness) > 0.5 * t
                    || QPointF::dotProduct(a.dir, b.dir) < 0.995)
                    continue;
                const QPointF left = a.centre - a.dir * (a.length / 2),
                              right = b.centre + b.dir * (b.length / 2);
                Bar m {(left + right) / 2,
                    (right - left) / std::hypot((right - left).x(), (right - left).y()),
                    std::hypot((right - left).x(), (right - left).y()), t};
                flat[i] = m;
                flat.erase(flat.begin() + long(j));
                merged = true;
            }
    }
    // Every piece, short ones too, for lengthening the lines found below.
    const std::vector<Bar> pieces = flat;
    // A card's three lines joined into one block are only about six times as long as the block is
    // thick, less when the card is photographed at a slant.
    flat.erase(
        std::remove_if(flat.begin(), flat.end(),
            [&](const Bar &b) { return b.length < 0.1 * upright.image.width || b.length < 4 * b.thickness; }),
        flat.end());
    std::sort(flat.begin(), flat.end(), [](const Bar &a, const Bar &b) { return a.length > b.length; });
    if (qEnvironmentVariableIsSet("KELMOR_OCR_DEBUG"))
        for (const Bar &b : flat)
            qWarning("bar at %.0f,%.0f length %.0f thickness %.1f angle %.1f", b.centre.x(), b.centre.y(),
                b.length, b.thickness, std::atan2(b.dir.y(), b.dir.x()) * 180 / M_PI);

    // A glare spot over a line can part the text from the run of fillers that ends it, and two
    // lines joined into one thick bar do not join the thin pieces beyond the spot: a line takes
    // the pieces in line with it, as thick as one line and up to a dozen line heights away.
    // Returns how far in from either end the line crosses such a gap.
    auto lengthen = [&](QPointF &centre, QPointF dir, double &len, double height) {
        const QPointF normal(-dir.y(), dir.x());
        std::pair<double, double> across {0, 0};
        for (bool grown = true; grown;) {
            grown = false;
            for (const Bar &p : pieces) {
                if (p.thickness > 1.6 * height || std::abs(QPointF::dotProduct(p.dir, dir)) < 0.995
                    || std::abs(QPointF::dotProduct(p.centre - centre, normal)) > 0.5 * height)
                    continue;
                const double a = QPointF::dotProduct(p.centre - centre, dir) - p.length / 2, b = a + p.length;
                const double lo = -len / 2, hi = len / 2;
                if (b > hi + 1 && a > lo && a - hi < 12 * height) {
                    centre += dir * ((b - hi) / 2);
                    len += b - hi;
                    across.second = a > hi ? b - hi + height : across.second > 0 ? across.second + b - hi : 0;
                    grown = true;
                } else if (a < lo - 1 && b < hi && lo - b < 12 * height) {
                    centre += dir * ((a - lo) / 2);
                    len += lo - a;
                    across.first = b < lo ? lo - a + height : across.first > 0 ? across.first + lo - a : 0;
                    grown = true;
                }
            }
        }
        return across;
    };

    std::vector<MrzCandidate> candidates;
    std::vector<bool> used(flat.size());
    for (size_t i = 0; i < flat.size(); ++i) {
        if (used[i])
            continue;
        const Bar &seed = flat[i];
        // Lines close together, joined by blur or security print, make one thick bar: split it by
        // the rows of its edges.
        QPointF along = seed.dir;
        if (auto split = splitBar(edges, seed.centre, along, seed.length, seed.thickness)) {
            if (qEnvironmentVariableIsSet("KELMOR_OCR_DEBUG"))
                qWarning("bar at %.0f,%.0f split into %d lines", seed.centre.x(), seed.centre.y(),
                    int(split->size()));
            used[i] = true;
            // Two lines joined into one block may leave a card's third line a thin bar of its own,
            // a line pitch above or below.
            std::vector<std::tuple<QPointF, double, double>> lines; // centre, height, length
            for (const auto &[centre, height] : *split)
                lines.emplace_back(centre, height, seed.length);
            if (lines.size() == 2) {
                const QPointF normal(-along.y(), along.x());
                const QPointF first = std::get<0>(lines[0]), second = std::get<0>(lines[1]);
                const double pitch = QPointF::dotProduct(second - first, normal);
                const double height = std::max(std::get<1>(lines[0]), std::get<1>(lines[1]));
                for (size_t j = 0; j < flat.size(); ++j) {
                    const Bar &b = flat[j];
                    if (used[j] || b.thickness > 1.8 * height || b.length < 0.55 * seed.length
                        || b.length > 1.3 * seed.length || QPointF::dotProduct(b.dir, along) < 0.99)
                        continue;
                    const double across = QPointF::dotProduct(b.centre - first, normal);
                    const double from = QPointF::dotProduct(b.centre - seed.centre, along) - b.length / 2;
                    const double overlap
                        = std::min(from + b.length, seed.length / 2) - std::max(from, -seed.length / 2);
                    if (overlap < 0.8 * std::min(b.length, seed.length))
                        continue;
                    const bool above = std::abs(across + pitch) < 0.3 * std::abs(pitch),
                               below = std::abs(across - 2 * pitch) < 0.3 * std::abs(pitch);
                    if (!above && !below)
                        continue;
                    lines.insert(above ? lines.begin() : lines.end(), {b.centre, b.thickness, b.length});
                    used[j] = true;
                    break;
                }
            }
            MrzCandidate c;
            for (auto [centre, height, barLength] : lines) {
                double len = barLength;
                const auto [acrossLeft, acrossRight] = lengthen(centre, along, len, height);
                MrzLineGeometry line;
                line.acrossLeft = acrossLeft / scale;
                line.acrossRight = acrossRight / scale;
                line.left = upright.toSource(centre - along * (len / 2)) / scale;
                line.right = upright.toSource(centre + along * (len / 2)) / scale;
                line.height = height / scale;
                c.lines.push_back(line);
                c.score += seed.length;
            }
            candidates.push_back(c);
            continue;
        }
        if (seed.length < 8 * seed.thickness)
            continue;
        std::vector<size_t> group {i};
        for (size_t j = 0; j < flat.size(); ++j) {
            if (j == i || used[j] || flat[j].length < 8 * flat[j].thickness)
                continue;
            const Bar &b = flat[j];
            // A bar far thicker than the other is a block of lines joined by blur, split on its own.
            if (std::max(b.thickness, seed.thickness) > 1.8 * std::min(b.thickness, seed.thickness))
                continue;
            // The lines of a zone are printed parallel, and stay so within a degree in a photo at a
            // slant; a signature's stroke beside the zone runs a few degrees off.
            if (std::abs(QPointF::dotProduct(b.dir, seed.dir)) < std::cos(2 * M_PI / 180))
                continue;
            // Glare or shadow may hide part of a line: the lines must overlap over most of the
            // shorter one, not match in length.
            const double overlap
                = std::min(b.left() + b.length, seed.left() + seed.length) - std::max(b.left(), seed.left());
            if (std::min(b.length, seed.length) < 0.55 * std::max(b.length, seed.length)
                || overlap < 0.8 * std::min(b.length, seed.length))
                continue;
            const double gap = std::abs(b.centre.y() - seed.centre.y());
            if (gap <= 4.2 * std::max(b.thickness, seed.thickness))
                group.push_back(j);
        }
        std::sort(group.begin(), group.end(),
            [&](size_t a, size_t b) { return flat[a].centre.y() < flat[b].centre.y(); });
        // At most three lines: the ones most like the seed in length stay (a line of other print
        // near the zone is shorter or longer than the zone's lines).
        while (group.size() > 3) {
            auto worst = std::max_element(group.begin(), group.end(), [&](size_t x, size_t y) {
                const double dx = x == i ? -1 : std::abs(flat[x].length - seed.length);
                const double dy = y == i ? -1 : std::abs(flat[y].length - seed.length);
                return dx < dy;
            });
            group.erase(worst);
        }
        if (group.size() < 2)
            continue;
        for (size_t g : group)
            used[g] = true;
        MrzCandidate c;
        for (size_t g : group) {
            const Bar &b = flat[g];
            QPointF centre = b.centre;
            double len = b.length;
            const auto [acrossLeft, acrossRight] = lengthen(centre, b.dir, len, b.thickness);
            MrzLineGeometry line;
            line.acrossLeft = acrossLeft / scale;
            line.acrossRight = acrossRight / scale;
            line.left = upright.toSource(centre - b.dir * (len / 2)) / scale;
            line.right = upright.toSource(centre + b.dir * (len / 2)) / scale;
            line.height = b.thickness / scale;
            c.lines.push_back(line);
            c.score += b.length;
        }
        candidates.push_back(c);
    }
    std::sort(
        candidates.begin(), candidates.end(), [](const auto &a, const auto &b) { return a.score > b.score; });
    return candidates;
}
