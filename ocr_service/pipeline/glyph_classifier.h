#pragma once

#include "gray_image.h"
#include "mrz_cells.h"

#include <vector>

// Tells the glyph of each cell of a straightened line: one posterior per cell, in the cells' order.
class GlyphClassifier
{
public:
    virtual ~GlyphClassifier() = default;
    virtual std::vector<GlyphPosterior> classify(
        const GrayImage &strip, const std::vector<CellBox> &cells) const = 0;
};
