#pragma once

#include "glyph_classifier.h"
#include "ocrb_templates.h"

// Glyph posteriors from the OCR-B templates: the best normalised correlation of each class over a
// few placements of the cell, turned into probabilities by a softmax.
struct TemplateClassifierSettings
{
    // Correlations this far apart weigh e:1 in the posterior.
    float sharpness = 45;
    // The cell is also tried this many template pixels off its box, each way.
    int shiftReach = 1;
};

class TemplateGlyphClassifier : public GlyphClassifier
{
public:
    explicit TemplateGlyphClassifier(
        const OcrbTemplates &templates, TemplateClassifierSettings settings = {});
    std::vector<GlyphPosterior> classify(
        const GrayImage &strip, const std::vector<CellBox> &cells) const override;

private:
    const OcrbTemplates &m_templates;
    TemplateClassifierSettings m_settings;
    // Where a template's glyph sits: its height and its middle, in template pixels.
    float m_glyphHeight = 0;
    float m_glyphMiddle = 0;
};
