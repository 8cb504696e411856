/*
 * Turns pictures into 8-bit grey buffers and runs the filters that make print stand out:
 * reduction, min and max morphology, an edge measure, thresholding and the search for connected
 * blobs. The filters return a new image, leave their source as it was and keep no state between
 * calls. `blackHat` rests on `closing`, that on `dilate` and `erode`, and both of these on
 * `rectFilter`. The level `otsuThreshold` finds fits `threshold`, whose 0 or 255 output is a form
 * `connectedComponents` can read.
 */
#include "gray_image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

// The pixel format decides, not the colours present: a grey photo stored as RGB32 fills `blackInk`
// too, while a picture in a format other than the two tested leaves it empty, whatever it held
// before. Alpha is ignored.
GrayImage GrayImage::fromQImage(const QImage &image, GrayImage *blackInk)
{
    GrayImage out(image.width(), image.height());
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32) {
        if (blackInk)
            *blackInk = GrayImage(image.width(), image.height());
        // Qt's general conversion is slow for large photos; luma by integer weights is plenty here.
        for (int y = 0; y < image.height(); ++y) {
            const QRgb *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            uint8_t *o = out.row(y);
            for (int x = 0; x < image.width(); ++x)
                o[x] = luma(qRed(in[x]), qGreen(in[x]), qBlue(in[x]));
            if (blackInk) {
                uint8_t *k = blackInk->row(y);
                for (int x = 0; x < image.width(); ++x)
                    k[x] = blackInkLevel(qRed(in[x]), qGreen(in[x]), qBlue(in[x]));
            }
        }
        return out;
    }
    if (blackInk)
        *blackInk = GrayImage();
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // QImage pads its rows to four bytes and `pixels` has no padding, so a row of width 5 takes 8
    // bytes there and 5 here. Copying the block in one go would shear the picture.
    for (int y = 0; y < gray.height(); ++y)
        std::copy_n(gray.constScanLine(y), gray.width(), out.row(y));
    return out;
}

QImage GrayImage::toQImage() const
{
    QImage out(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y)
        std::copy_n(row(y), width, out.scanLine(y));
    return out;
}

// Each output pixel is the mean of a box of whole source pixels, whose sizes may differ by one. A
// width of 10 at scale 0.3 gives 3 columns and a step of 3.33, so the boxes cover columns 0 to 2,
// 3 to 5 and 6 to 9.
GrayImage downscale(const GrayImage &src, double scale)
{
    const int w = std::max(1, int(std::lround(src.width * scale)));
    const int h = std::max(1, int(std::lround(src.height * scale)));
    GrayImage out(w, h);
    const double fx = double(src.width) / w;
    const double fy = double(src.height) / h;
    // Sum rows first, then columns, over the source box of each output pixel.
    std::vector<double> acc(src.width);
    for (int oy = 0; oy < h; ++oy) {
        const int sy0 = int(oy * fy);
        // A box keeps at least one row, and below one column, so the division by its area never
        // meets zero.
        const int sy1 = std::max(sy0 + 1, std::min(src.height, int((oy + 1) * fy)));
        std::fill(acc.begin(), acc.end(), 0.0);
        for (int sy = sy0; sy < sy1; ++sy) {
            const uint8_t *r = src.row(sy);
            for (int x = 0; x < src.width; ++x)
                acc[x] += r[x];
        }
        uint8_t *o = out.row(oy);
        for (int ox = 0; ox < w; ++ox) {
            const int sx0 = int(ox * fx);
            const int sx1 = std::max(sx0 + 1, std::min(src.width, int((ox + 1) * fx)));
            double s = 0;
            for (int sx = sx0; sx < sx1; ++sx)
                s += acc[sx];
            o[ox] = uint8_t(std::clamp(s / ((sx1 - sx0) * (sy1 - sy0)) + 0.5, 0.0, 255.0));
        }
    }
    return out;
}

namespace {

// van Herk / Gil-Werman running min or max over a window of size k along a line of n values.
template<typename Op>
void runningExtreme(const uint8_t *in, uint8_t *out, int n, int k, std::vector<uint8_t> &g,
    std::vector<uint8_t> &h, Op op, uint8_t pad)
{
    // The line is padded by `r` at both ends and rounded up to whole blocks: n = 5 and k = 3 give
    // 7 padded cells, 3 blocks and a length of 9. With an even k the window would reach one cell
    // further left than right.
    const int r = k / 2;
    const int m = n + 2 * r;
    const int blocks = (m + k - 1) / k;
    const int len = blocks * k;
    g.assign(len, pad);
    h.assign(len, pad);
    auto val = [&](int i) { // padded input
        const int s = i - r;
        return s >= 0 && s < n ? in[s] : pad;
    };
    // In each block `g` gathers the extreme from the block's start forwards and `h` from its end
    // backwards.
    for (int b = 0; b < blocks; ++b) {
        const int s = b * k;
        g[s] = val(s);
        for (int i = 1; i < k; ++i)
            g[s + i] = op(g[s + i - 1], val(s + i));
        h[s + k - 1] = val(s + k - 1);
        for (int i = k - 2; i >= 0; --i)
            h[s + i] = op(h[s + i + 1], val(s + i));
    }
    // A window crosses at most one block border, so two values cover it: with k = 3 and x = 1,
    // `h[1]` covers cells 1 and 2 and `g[3]` covers 3. Where both cover the same cells, the
    // overlap does no harm to a min or max.
    for (int x = 0; x < n; ++x) // window [x, x + k - 1] in padded coordinates
        out[x] = op(h[x], g[x + k - 1]);
}

template<typename Op> GrayImage rectFilter(const GrayImage &src, int w, int h, Op op, uint8_t pad)
{
    GrayImage tmp(src.width, src.height);
    std::vector<uint8_t> g, hh;
    if (w > 1) {
        for (int y = 0; y < src.height; ++y)
            runningExtreme(src.row(y), tmp.row(y), src.width, w, g, hh, op, pad);
    } else {
        tmp = src;
    }
    if (h <= 1)
        return tmp;
    // The same running extreme down the columns, done a whole row at a time: walking down single
    // columns of a wide picture misses the cache on every pixel.
    const int W = src.width, H = src.height, r = h / 2;
    const int blocks = (H + 2 * r + h - 1) / h, len = blocks * h;
    const std::vector<uint8_t> padRow(size_t(W), pad);
    auto rowAt = [&](int i) { // padded input
        const int s = i - r;
        return s >= 0 && s < H ? tmp.row(s) : padRow.data();
    };
    // Both buffers hold every padded row, so memory grows with the picture's area: 600 rows and h
    // = 5 make 121 blocks, or 605 rows in each.
    std::vector<uint8_t> gv(size_t(len) * W), hv(size_t(len) * W);
    for (int b = 0; b < blocks; ++b) {
        const int s0 = b * h;
        std::copy_n(rowAt(s0), W, &gv[size_t(s0) * W]);
        for (int i = 1; i < h; ++i) {
            const uint8_t *in = rowAt(s0 + i), *prev = &gv[size_t(s0 + i - 1) * W];
            uint8_t *o = &gv[size_t(s0 + i) * W];
            for (int x = 0; x < W; ++x)
                o[x] = op(prev[x], in[x]);
        }
        std::copy_n(rowAt(s0 + h - 1), W, &hv[size_t(s0 + h - 1) * W]);
        for (int i = h - 2; i >= 0; --i) {
            const uint8_t *in = rowAt(s0 + i), *next = &hv[size_t(s0 + i + 1) * W];
            uint8_t *o = &hv[size_t(s0 + i) * W];
            for (int x = 0; x < W; ++x)
                o[x] = op(next[x], in[x]);
        }
    }
    GrayImage out(W, H);
    for (int y = 0; y < H; ++y) { // window [y, y + h - 1] in padded rows
        const uint8_t *a = &hv[size_t(y) * W], *c = &gv[size_t(y + h - 1) * W];
        uint8_t *o = out.row(y);
        for (int x = 0; x < W; ++x)
            o[x] = op(a[x], c[x]);
    }
    return out;
}

} // namespace

// The padding of 255 can never win a minimum, so cells beyond the border do not darken the edge;
// `dilate` pads with 0 for the same reason.
GrayImage erode(const GrayImage &src, int w, int h)
{
    return rectFilter(
        src, w, h, [](uint8_t a, uint8_t b) { return std::min(a, b); }, 255);
}

GrayImage dilate(const GrayImage &src, int w, int h)
{
    return rectFilter(
        src, w, h, [](uint8_t a, uint8_t b) { return std::max(a, b); }, 0);
}

// The order matters: dilating first lets the paper swallow thin dark strokes, and eroding then
// brings the larger dark areas back to size. The other way round would remove bright details
// instead.
GrayImage closing(const GrayImage &src, int w, int h)
{
    return erode(dilate(src, w, h), w, h);
}

GrayImage blackHat(const GrayImage &src, int w, int h)
{
    GrayImage out = closing(src, w, h);
    // With odd sizes the closing is nowhere darker than the source, so the difference stays within
    // 0 to 255; a stroke of 40 closed to paper of 200 gives 160. Even sizes lose that guarantee
    // and the cast could wrap.
    for (size_t i = 0; i < out.pixels.size(); ++i)
        out.pixels[i] = uint8_t(out.pixels[i] - src.pixels[i]);
    return out;
}

GrayImage horizontalGradient(const GrayImage &src)
{
    GrayImage out(src.width, src.height);
    std::vector<int> mag(size_t(src.width) * src.height, 0);
    // Starting at 1 keeps a flat picture from dividing by zero. The scale is relative to this
    // picture's strongest edge, so values from two pictures do not compare. The outermost pixels
    // stay 0.
    int maxv = 1;
    for (int y = 1; y + 1 < src.height; ++y) {
        const uint8_t *a = src.row(y - 1), *b = src.row(y), *c = src.row(y + 1);
        for (int x = 1; x + 1 < src.width; ++x) {
            const int g
                = std::abs((a[x + 1] + 2 * b[x + 1] + c[x + 1]) - (a[x - 1] + 2 * b[x - 1] + c[x - 1]));
            mag[size_t(y) * src.width + x] = g;
            maxv = std::max(maxv, g);
        }
    }
    for (size_t i = 0; i < mag.size(); ++i)
        out.pixels[i] = uint8_t(mag[i] * 255 / maxv);
    return out;
}

// Tries every level and keeps the one that sets the dark and bright classes furthest apart. The
// result is the last level of the dark class: with only 10 and 200 present it is 10, since later
// equal scores do not replace it. A picture of a single grey yields 0.
int otsuThreshold(const GrayImage &src)
{
    std::array<double, 256> hist {};
    for (uint8_t v : src.pixels)
        hist[v] += 1;
    const double total = double(src.pixels.size());
    double sumAll = 0;
    for (int i = 0; i < 256; ++i)
        sumAll += i * hist[i];
    double wB = 0, sumB = 0, best = -1;
    int level = 0;
    for (int t = 0; t < 256; ++t) {
        wB += hist[t];
        if (wB == 0)
            continue;
        const double wF = total - wB;
        if (wF == 0)
            break;
        sumB += t * hist[t];
        const double mB = sumB / wB, mF = (sumAll - sumB) / wF;
        const double between = wB * wF * (mB - mF) * (mB - mF);
        if (between > best) {
            best = between;
            level = t;
        }
    }
    return level;
}

GrayImage threshold(const GrayImage &src, int level)
{
    GrayImage out(src.width, src.height);
    for (size_t i = 0; i < src.pixels.size(); ++i)
        out.pixels[i] = src.pixels[i] > level ? 255 : 0;
    return out;
}

// Boxes come in the order a row-by-row scan first meets their components, and a label is the index
// of its box.
std::vector<ComponentBox> connectedComponents(const GrayImage &binary)
{
    // Union-find over run starts would be faster; a flood fill with an explicit stack is plenty here.
    std::vector<int> label(binary.pixels.size(), -1);
    std::vector<ComponentBox> boxes;
    std::vector<int> stack;
    for (int y = 0; y < binary.height; ++y) {
        for (int x = 0; x < binary.width; ++x) {
            const size_t i = size_t(y) * binary.width + x;
            if (!binary.pixels[i] || label[i] >= 0)
                continue;
            ComponentBox box {x, y, x, y, 0};
            const int id = int(boxes.size());
            label[i] = id;
            stack.push_back(int(i));
            while (!stack.empty()) {
                const int p = stack.back();
                stack.pop_back();
                const int px = p % binary.width, py = p / binary.width;
                box.x0 = std::min(box.x0, px);
                box.x1 = std::max(box.x1, px);
                box.y0 = std::min(box.y0, py);
                box.y1 = std::max(box.y1, py);
                ++box.area;
                // Raw sums, not yet centred: the variance in x is sxx / area - (sx / area)^2.
                // Pixels at x = 2, 3 and 4 give 29 / 3 - 9 = 0.67.
                box.sx += px;
                box.sy += py;
                box.sxx += double(px) * px;
                box.sxy += double(px) * py;
                box.syy += double(py) * py;
                for (int dy = -1; dy <= 1; ++dy) {
                    const int ny = py + dy;
                    if (ny < 0 || ny >= binary.height)
                        continue;
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = px + dx;
                        if (nx < 0 || nx >= binary.width)
                            continue;
                        const size_t j = size_t(ny) * binary.width + nx;
                        if (binary.pixels[j] && label[j] < 0) {
                            // Labelled when pushed rather than when popped, so a pixel enters the
                            // stack once and is counted once in the area and the sums.
                            label[j] = id;
                            stack.push_back(int(j));
                        }
                    }
                }
            }
            boxes.push_back(box);
        }
    }
    return boxes;
}
