/*
 * Classifies cells by comparing them with the OCR-B templates. Each cell is resampled to template
 * size at several small shifts, normalised, and correlated with every template of every blur
 * level; the best score per class then becomes a probability. The constructor measures a capital's
 * height and middle, which classify uses to line cells up with the templates.
 */
#include "template_classifier.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kW = OcrbTemplates::kPitch, kH = OcrbTemplates::kHeight;
using Patch = std::array<float, OcrbTemplates::kSize>;

// Returns false for a patch of nearly even brightness, which has no pattern to match and would
// mean dividing by almost zero.
bool normalise(Patch &p)
{
    double mean = 0;
    for (float v : p)
        mean += v;
    mean /= double(p.size());
    double norm = 0;
    for (float &v : p) {
        v = float(v - mean);
        norm += double(v) * v;
    }
    if (norm < 1e-6)
        return false;
    const float inv = float(1 / std::sqrt(norm));
    for (float &v : p)
        v *= inv;
    return true;
}

// With both sides zero-mean and unit-norm, this is their correlation, from -1 to 1.
float dot(const Patch &a, const std::array<float, OcrbTemplates::kSize> &b)
{
    float s = 0;
    for (size_t i = 0; i < a.size(); ++i)
        s += a[i] * b[i];
    return s;
}

} // namespace

TemplateGlyphClassifier::TemplateGlyphClassifier(
    const OcrbTemplates &templates, TemplateClassifierSettings settings)
    : m_templates(templates)
    , m_settings(settings)
{
    // The rows that the letter E inks: a capital's height, from its top to the baseline.
    const auto &e = templates.base()[size_t(OcrbTemplates::classOf('E'))].pixels;
    int top = kH, bottom = -1;
    // Templates have zero mean, so a positive pixel is one inked more than the cell's average.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (e[size_t(y * kW + x)] > 0)
                top = std::min(top, y), bottom = std::max(bottom, y);
    m_glyphHeight = float(bottom - top + 1);
    m_glyphMiddle = (top + bottom + 1) / 2.0f;
}

std::vector<GlyphPosterior> TemplateGlyphClassifier::classify(
    const GrayImage &strip, const std::vector<CellBox> &cells) const
{
    std::vector<GlyphPosterior> out;
    out.reserve(cells.size());
    const int reach = m_settings.shiftReach;
    for (const CellBox &cell : cells) {
        // Strip pixels per template pixel: a pitch of 32 over 16 columns gives 2.
        const float sx = cell.pitch / kW, sy = cell.height / m_glyphHeight;
        std::array<float, OcrbTemplates::kClasses> best;
        // The lowest correlation possible; if every patch is flat, all classes stay equal and each
        // gets 1/37.
        best.fill(-1);
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                Patch patch;
                for (int ty = 0; ty < kH; ++ty)
                    for (int tx = 0; tx < kW; ++tx) {
                        const float x = cell.cx + (tx + dx + 0.5f - kW / 2.0f) * sx;
                        const float y = cell.cy + (ty + dy + 0.5f - m_glyphMiddle) * sy;
                        // Inverted because the templates hold ink as high values.
                        patch[size_t(ty * kW + tx)] = 255 - sampleBilinear(strip, x, y);
                    }
                if (!normalise(patch))
                    continue;
                for (int level = 0; level < OcrbTemplates::kBlurLevels; ++level)
                    for (const OcrbTemplates::Template &t : m_templates.level(level))
                        best[size_t(t.cls)] = std::max(best[size_t(t.cls)], dot(patch, t.pixels));
            }
        GlyphPosterior p;
        const float top = *std::max_element(best.begin(), best.end());
        float sum = 0;
        for (int c = 0; c < OcrbTemplates::kClasses; ++c) {
            // The templates' classes are in the posterior's order: digits, letters, the filler.
            p[size_t(c)] = std::exp(m_settings.sharpness * (best[size_t(c)] - top));
            sum += p[size_t(c)];
        }
        for (float &v : p)
            v /= sum;
        out.push_back(p);
    }
    return out;
}
