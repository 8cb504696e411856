#pragma once

#include "glyph_classifier.h"
#include "locate/zone_locator.h"
#include "rectify/line_rectifier.h"
#include "segment/zone_cells.h"
#include "zone_decoder.h"

struct StagedReaderSettings
{
    LocateSettings locate;
    RectifySettings rectify;
    SegmentSettings segment;
    DecodeSettings decode;
    // Of the located zones, best first, this many are read, and only those scoring this share of the
    // best one's score: the rest are other print.
    int zonesRead = 2;
    double weakestZoneShare = 0.15;
    // A zone read both ways up is taken to lie the way its glyphs are the surer of, on average, by
    // at least this much; its other cuts are then read that way only.
    double wayUpMargin = 0.25;
    // A zone whose print runs to the ends of its straightened lines is straightened again with this
    // many times the margin past its located ends.
    double widerEndMargin = 2;
};

// Of two readings of one picture: an answer over a refusal, then the more telling refusal (a doubt
// in one field says more than a zone not found), then the less doubtful.
const ZoneReading &betterReading(const ZoneReading &a, const ZoneReading &b);

// The passport reader as its stages: locate the zones, straighten their lines, cut them into cells,
// classify the cells, decode the zone from their posteriors.
class StagedMrzReader
{
public:
    explicit StagedMrzReader(const GlyphClassifier &classifier, StagedReaderSettings settings = {});

    // `blackInk`, where given, is the page with its coloured print lifted towards the paper (see
    // `loadGrayImage`): it helps find a zone under coloured security print.
    ZoneReading read(const GrayImage &page, const GrayImage *blackInk = nullptr) const;
    // One located zone straightened and cut into cells, the ways the reader reads it.
    std::vector<ZoneCells> cutZone(const GrayImage &page, const ZoneCandidate &zone) const;

private:
    // `sure`, where given, gets the cells' mean top probability; `looks` is how many measurements of
    // the zone have been read, this one included.
    ZoneReading readCells(const ZoneCells &cells, double *sure = nullptr, int looks = 1) const;

    const GlyphClassifier &m_classifier;
    StagedReaderSettings m_settings;
};
