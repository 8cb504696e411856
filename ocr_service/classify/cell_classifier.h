#pragma once

#include "gray_image.h"
#include "mrz_cells.h"

#include <vector>

class CellNetwork;

// Tells which glyph of kMrzGlyphs a cell of a straightened line holds, as calibrated probabilities:
// a small convolutional network trained on rendered OCR-B under photo conditions, its weights
// compiled into the program. A cell without a glyph (blank paper, noise, a box between two glyphs)
// gets a flat posterior: it says nothing for or against any glyph.
class CellClassifier
{
public:
    // Shares the one copy of the embedded network, read at the first construction.
    CellClassifier();

    // `strip` holds one straightened line, dark ink on light paper; `cell` is in its pixels.
    GlyphPosterior classify(const GrayImage &strip, const CellBox &cell) const;
    std::vector<GlyphPosterior> classify(const GrayImage &strip, const std::vector<CellBox> &cells) const;

private:
    const CellNetwork *m_network;
};
