#pragma once

#include "gray_image.h"
#include "locate/zone_locator.h"

#include <QPointF>

#include <vector>

// One printed line of a zone, straightened: its glyphs upright on a level band of one height, dark
// print on light paper as in the picture, at a scale where a glyph is `glyphHeight` pixels high.
// The glyph band's centre is the strip's middle row.
struct LineStrip
{
    GrayImage image;
    float glyphHeight = 0;
    // The picture point each strip column's middle row was sampled from, for drawing and checks.
    std::vector<QPointF> centres;

    // The same line read the other way round (the page upside down).
    LineStrip turnedOver() const;
};

struct RectifySettings
{
    float glyphHeight = 32; // strip pixels of a glyph's height
    float stripHeights = 2; // the strip's height, in glyph heights
    // The strip runs past the located ends by this much, in glyph heights: the ends found on a reduced
    // copy are rough, and the cells' stage finds the print's own ends.
    float endMargin = 2;
    // Where along the line the glyph band's centre and height are measured, and how far across it
    // (in located heights, either side) ink is looked for.
    int measureColumns = 32;
    float searchReach = 0.9f;
    // Of the dark runs across the search, those with this share of the most ink are the band's
    // candidates; the nearest to where it was expected wins.
    float fairShare = 0.3f;
    float bandGap = 0.3f; // heights: dark runs this close are one band

    // Each measurement averages this many heights along the line, and takes as the band the rows
    // darker than paper by this share of the darkest row's darkness.
    float measureWidth = 3;
    float bandLevel = 0.3f;
    // A column whose band is this much darker than its paper shows print to measure.
    float minContrast = 12;
    // The centre line is a curve of this degree along the line (a page bent a little); the height
    // changes linearly (perspective).
    int curveDegree = 2;
    // A measurement farther than this from the fitted curve (in heights) is left out of the next fit.
    float outlierReach = 0.25f;
};

// Straightens one line. Empty when the line leaves the picture or shows no print to measure.
LineStrip rectifyLine(const GrayImage &page, const ZoneLine &line, const RectifySettings &settings = {});

// Every line of a zone, top line first; empty when one of them cannot be straightened.
std::vector<LineStrip> rectifyZone(
    const GrayImage &page, const ZoneCandidate &zone, const RectifySettings &settings = {});
