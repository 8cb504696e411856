#include "cell_classifier.h"

#include "cell_network.h"

#include <QtGlobal>

namespace {

const CellNetwork &embeddedNetwork()
{
    static const CellNetwork network = [] {
        CellNetwork n(embeddedCellNetwork());
        // The blob is built in: a mismatch is a build fault, not something a picture can cause.
        if (!n.isValid())
            qFatal("the embedded cell classifier does not fit this program");
        return n;
    }();
    return network;
}

} // namespace

CellClassifier::CellClassifier()
    : m_network(&embeddedNetwork())
{
}

GlyphPosterior CellClassifier::classify(const GrayImage &strip, const CellBox &cell) const
{
    return classify(strip, std::vector<CellBox> {cell}).front();
}

std::vector<GlyphPosterior> CellClassifier::classify(
    const GrayImage &strip, const std::vector<CellBox> &cells) const
{
    std::vector<GlyphPosterior> posteriors(cells.size());
    std::vector<float> scratch, scores(size_t(m_network->outputs()));
    for (size_t i = 0; i < cells.size(); ++i) {
        m_network->probabilities(cutCellPatch(strip, cells[i]), scratch, scores.data());
        // The classes past the glyphs say "no glyph here": that share is spread evenly, so such a
        // cell favours no reading.
        float none = 0;
        for (size_t k = kMrzGlyphClasses; k < scores.size(); ++k)
            none += scores[k];
        for (int k = 0; k < kMrzGlyphClasses; ++k)
            posteriors[i][size_t(k)] = scores[size_t(k)] + none / kMrzGlyphClasses;
    }
    return posteriors;
}
