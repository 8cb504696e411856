#pragma once

#include "cell_classifier.h"
#include "glyph_classifier.h"

// The staged reader's classifier: the small network trained on rendered OCR-B.
class LearnedGlyphClassifier : public GlyphClassifier
{
public:
    std::vector<GlyphPosterior> classify(
        const GrayImage &strip, const std::vector<CellBox> &cells) const override;

private:
    CellClassifier m_network;
};
