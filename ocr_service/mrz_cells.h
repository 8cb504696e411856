#pragma once

#include <array>
#include <vector>

// What the reader's stages hand each other between cutting a zone's lines into cells and deciding
// its text: where each cell of a straightened line lies, and how likely each glyph is there.

// The glyphs a machine-readable zone prints, in the order of every posterior's classes.
inline constexpr char kMrzGlyphs[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ<";
inline constexpr int kMrzGlyphClasses = 37;

// The index of `c` in kMrzGlyphs, or -1.
constexpr int mrzGlyphIndex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return 10 + (c - 'A');
    return c == '<' ? 36 : -1;
}

// One cell of a straightened line strip, in the strip's pixels: the centre of the glyph's box, the
// distance from one cell's centre to the next (the print's pitch), and the height of the glyphs.
struct CellBox
{
    float cx = 0;
    float cy = 0;
    float pitch = 0;
    float height = 0;
};

// The probability of each glyph of kMrzGlyphs in one cell; the classes sum to 1.
using GlyphPosterior = std::array<float, kMrzGlyphClasses>;

// A zone's cells as classified: one row of posteriors per line, top line first.
using ZonePosteriors = std::vector<std::vector<GlyphPosterior>>;
