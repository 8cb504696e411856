#pragma once

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <vector>

// An 8-bit grey picture and the few image operations the MRZ reader needs. Plain buffers keep the
// service free of heavy vision libraries and fast enough to run per request.
struct GrayImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    GrayImage() = default;
    GrayImage(int w, int h, uint8_t fill = 0)
        : width(w)
        , height(h)
        , pixels(size_t(w) * size_t(h), fill)
    {
    }

    bool isEmpty() const { return width <= 0 || height <= 0; }
    uint8_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
    uint8_t &at(int x, int y) { return pixels[size_t(y) * width + x]; }
    const uint8_t *row(int y) const { return pixels.data() + size_t(y) * width; }
    uint8_t *row(int y) { return pixels.data() + size_t(y) * width; }

    // The picture's luma; where `blackInk` is given and the picture has colour, also its grey levels
    // with coloured print lifted towards the paper's (see `blackInkLevel`), else it is left empty.
    static GrayImage fromQImage(const QImage &image, GrayImage *blackInk = nullptr);
    static uint8_t luma(int r, int g, int b) { return uint8_t((r * 77 + g * 150 + b * 29) >> 8); }
    // A machine-readable zone is printed in black, the security print crossing it in colour: the
    // brightest channel, raised by most of the pixel's chroma, leaves black ink as dark as ever and
    // takes a coloured line most of the way to the paper.
    static uint8_t blackInkLevel(int r, int g, int b)
    {
        const int top = std::max({r, g, b}), chroma = top - std::min({r, g, b});
        return uint8_t(std::min(255, top + chroma * 4 / 5));
    }
    QImage toQImage() const;
};

// Area-averaging reduction by an integer-free factor (scale < 1).
GrayImage downscale(const GrayImage &src, double scale);

// Grey-level morphology with a w x h rectangle (odd sizes), O(1) per pixel.
GrayImage erode(const GrayImage &src, int w, int h);
GrayImage dilate(const GrayImage &src, int w, int h);
GrayImage closing(const GrayImage &src, int w, int h);
// Dark details smaller than the rectangle, bright on black.
GrayImage blackHat(const GrayImage &src, int w, int h);
// |d/dx| with a Sobel kernel, scaled to 0..255.
GrayImage horizontalGradient(const GrayImage &src);

// Otsu's threshold over the histogram of the whole picture.
int otsuThreshold(const GrayImage &src);
GrayImage threshold(const GrayImage &src, int level); // 255 where > level

// Bilinear sample, clamped at the border. Inline: the readers call it millions of times.
inline float sampleBilinear(const GrayImage &src, float x, float y)
{
    x = std::clamp(x, 0.0f, float(src.width - 1));
    y = std::clamp(y, 0.0f, float(src.height - 1));
    const int x0 = std::min(int(x), src.width - 2 < 0 ? 0 : src.width - 2);
    const int y0 = std::min(int(y), src.height - 2 < 0 ? 0 : src.height - 2);
    const int x1 = std::min(x0 + 1, src.width - 1), y1 = std::min(y0 + 1, src.height - 1);
    const float fx = x - x0, fy = y - y0;
    const float a = src.at(x0, y0) + (src.at(x1, y0) - src.at(x0, y0)) * fx;
    const float b = src.at(x0, y1) + (src.at(x1, y1) - src.at(x0, y1)) * fx;
    return a + (b - a) * fy;
}

struct ComponentBox
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // inclusive
    int area = 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0; // moments, for orientation
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

// 8-connected components of the non-zero pixels.
std::vector<ComponentBox> connectedComponents(const GrayImage &binary);
