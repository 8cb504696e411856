/*
 * Passes the cells to the network, which gives the posteriors.
 */
#include "learned_classifier.h"

std::vector<GlyphPosterior> LearnedGlyphClassifier::classify(
    const GrayImage &strip, const std::vector<CellBox> &cells) const
{
    return m_network.classify(strip, cells);
}
