/*
 * Renders every character of the alphabet with the bundled font at four times the cell size,
 * averages it down to one cell of darkness values and stores three blurred, normalised copies. The
 * constructor does all the work, and the three collections it fills hold the same templates
 * grouped differently. Blurring must come before normalising, because it changes a cell's mean and
 * length.
 */
#include "ocrb_templates.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <stdexcept>

namespace {

// The position is the class number: '0' is 0, 'A' is 10 and '<' is 36. charOf(), classOf() and the
// templates all rely on this order.
constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ<";
constexpr int kOversample = 4;
// OCR-B advance width per unit of the font's pixel size.
constexpr double kAdvancePerEm = 0.723;

using Cell = std::array<float, OcrbTemplates::kSize>;

// Gaussian blur in two passes, along the rows and then down the columns, which equals one
// two-dimensional blur at less cost. A sigma of 1.5 gives a radius of 4 and so 9 weights.
Cell blurred(const Cell &in, double sigma)
{
    // A sigma of zero would divide by zero in the weights.
    if (sigma <= 0)
        return in;
    constexpr int W = OcrbTemplates::kPitch, H = OcrbTemplates::kHeight;
    const int r = int(std::ceil(sigma * 2.5));
    std::vector<float> k(2 * r + 1);
    float sum = 0;
    for (int i = -r; i <= r; ++i)
        sum += k[i + r] = float(std::exp(-i * i / (2 * sigma * sigma)));
    for (float &v : k)
        v /= sum;
    Cell tmp {}, out {};
    // Outside the cell is paper (0 darkness).
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float a = 0;
            for (int i = -r; i <= r; ++i)
                if (x + i >= 0 && x + i < W)
                    a += k[i + r] * in[y * W + x + i];
            tmp[y * W + x] = a;
        }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float a = 0;
            for (int i = -r; i <= r; ++i)
                if (y + i >= 0 && y + i < H)
                    a += k[i + r] * tmp[(y + i) * W + x];
            out[y * W + x] = a;
        }
    return out;
}

// After this, the sum of products of two cells is their correlation, whatever the brightness or
// contrast of either. A flat cell has length 0; it is divided by 1 and stays all zeros.
void normalise(Cell &c)
{
    double mean = 0;
    for (float v : c)
        mean += v;
    mean /= c.size();
    double norm = 0;
    for (float &v : c) {
        v = float(v - mean);
        norm += double(v) * v;
    }
    norm = std::sqrt(norm);
    for (float &v : c)
        v = float(v / (norm > 0 ? norm : 1));
}

} // namespace

char OcrbTemplates::charOf(int cls)
{
    return kAlphabet[cls];
}

int OcrbTemplates::classOf(char c)
{
    for (int i = 0; i < kClasses; ++i)
        if (kAlphabet[i] == c)
            return i;
    return -1;
}

OcrbTemplates::OcrbTemplates()
{
    const int id = QFontDatabase::addApplicationFont(":/fonts/OCRB.otf");
    // A font that fails to load has the id -1, which yields no families, so the one check below
    // covers both cases.
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        throw std::runtime_error("The built-in OCR-B font could not be loaded.");
    QFont font(families.first());
    font.setHintingPreference(QFont::PreferNoHinting);
    // 16 * 4 / 0.723 is 88.5, so the font is set at 89 pixels and one advance fills about one
    // enlarged cell.
    font.setPixelSize(int(std::lround(kPitch * kOversample / kAdvancePerEm)));

    constexpr int W = kPitch * kOversample, H = kHeight * kOversample;
    for (int cls = 0; cls < kClasses; ++cls) {
        QImage big(W, H, QImage::Format_Grayscale8);
        big.fill(0);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter p(&big);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setPen(Qt::white); // darkness: ink is bright
            p.setFont(font);
            p.drawText(QPointF(0, kBaseline * kOversample), QString(QChar(kAlphabet[cls])));
        }
        Cell cell {};
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kPitch; ++x) {
                int sum = 0;
                for (int yy = 0; yy < kOversample; ++yy) {
                    const uchar *row = big.constScanLine(y * kOversample + yy);
                    for (int xx = 0; xx < kOversample; ++xx)
                        sum += row[x * kOversample + xx];
                }
                // Sixteen full-ink samples add up to 4080, which becomes 1.0.
                cell[y * kPitch + x] = float(sum) / (kOversample * kOversample * 255.0f);
            }
        int level = 0;
        // The number of sigmas must match kBlurLevels, since level indexes m_levels.
        for (double sigma : {0.0, 0.8, 1.5}) {
            Template t {cls, blurred(cell, sigma)};
            normalise(t.pixels);
            m_all.push_back(t);
            m_levels[level++].push_back(t);
            if (sigma == 0.8)
                m_base.push_back(t);
        }
    }
}
