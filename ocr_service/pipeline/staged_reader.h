#pragma once

#include "glyph_classifier.h"
#include "locate/zone_locator.h"
#include "mrz_reading.h"
#include "posterior_decoder.h"
#include "rectify/line_rectifier.h"
#include "segment/zone_cells.h"

// The passport reader as its stages: locate the zones, straighten their lines, cut them into cells,
// classify the cells, decode the zone from their posteriors.
struct StagedReaderSettings
{
    LocateSettings locate;
    RectifySettings rectify;
    SegmentSettings segment;
    PosteriorDecodeSettings decode;
    // Of the located zones, best first, this many are read.
    int zonesRead = 3;
};

class StagedMrzReader
{
public:
    explicit StagedMrzReader(const GlyphClassifier &classifier, StagedReaderSettings settings = {});

    MrzReading read(const GrayImage &page) const;

private:
    MrzReading readCells(const ZoneCells &cells) const;

    const GlyphClassifier &m_classifier;
    StagedReaderSettings m_settings;
};
