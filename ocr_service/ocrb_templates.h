#pragma once

#include <array>
#include <vector>

// Reference glyphs of the 37 MRZ characters, rendered from the OCR-B font every MRZ is printed in,
// at a fixed cell size. Needs a QGuiApplication (any platform plugin, "offscreen" will do).
class OcrbTemplates
{
public:
    static constexpr int kPitch = 16; // cell width in pixels
    static constexpr int kHeight = 22; // cell height in pixels
    static constexpr int kBaseline = 19; // row of the baseline inside the cell
    static constexpr int kClasses = 37;
    static constexpr int kSize = kPitch * kHeight;
    // Ink of an OCR-B glyph inside its cell, as shares of the pitch.
    static constexpr double kInkLeft = 0.156;
    static constexpr double kInkWidth = 0.69;

    // Character of class i: digits, letters, then the filler.
    static char charOf(int cls);
    static int classOf(char c);

    // Throws std::runtime_error when the font cannot be loaded.
    OcrbTemplates();

    // Zero-mean, unit-norm templates, several blur levels per class.
    struct Template
    {
        int cls;
        std::array<float, kSize> pixels;
    };
    const std::vector<Template> &all() const { return m_all; }
    // The templates of one blur level, every class once.
    static constexpr int kBlurLevels = 3;
    const std::vector<Template> &level(int i) const { return m_levels[i]; }
    // One sharp-ish template per class, for quick alignment.
    const std::vector<Template> &base() const { return m_base; }

private:
    std::vector<Template> m_all;
    std::vector<Template> m_base;
    std::array<std::vector<Template>, kBlurLevels> m_levels;
};
