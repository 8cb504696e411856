#pragma once

#include "mrz_cells.h"
#include "rectify/line_rectifier.h"

#include <optional>
#include <vector>

// A zone's straightened lines cut into their fixed-pitch cells: every line of one zone holds the
// same number of cells (30 on a card's three lines, 36 or 44 on two).
struct ZoneCells
{
    std::vector<LineStrip> strips; // top line first
    std::vector<std::vector<CellBox>> rows; // one row of cells a strip

    // The zone read the other way round: the last line first, each strip and its cells turned over.
    ZoneCells turnedOver() const;
};

struct SegmentSettings
{
    // A pixel's paper is the brightest along its row within this many glyph heights.
    double paperReach = 1.5;
    // The pitch is looked for between these, in glyph heights (OCR-B's is about 1.05).
    double pitchLow = 0.7;
    double pitchHigh = 1.5;
    // A column shows print where its band is darker than this share of the line's dark columns.
    double inkLevel = 0.2;
    // ...and the rows above and below the band are not about as dark: a ruled line or a frame's
    // stroke crossing the strip is no glyph.
    double outerInkShare = 0.6;
    // The glyphs' rows are those darker than this share of the line's darkest row; they span about
    // 1/glyphHeightScale of a capital's height (the cells' height): the top and bottom rows of a
    // capital are inked by few glyphs. Fitted on one generator's pages, checked on the other's.
    double glyphRowLevel = 0.25;
    double glyphHeightScale = 1.1;
    // Runs of print narrower than this (glyph heights) are specks, not glyphs.
    double minInkRun = 0.12;
    // A run of print at a line's end narrower than this share of the pitch, and farther than this from
    // the rest, is no glyph of the line (a frame's stroke, a mark beside it).
    double strayWidth = 0.45;
    double strayGap = 1.0;
    // The ink of a line's first and last glyph, as a share of the pitch: from the print's ends, the
    // line is (cells - 1 + inkWidth) pitches long.
    double inkWidth = 0.62;
    // The ends' pitch and the print's own agree to this share on a line whose ends are its print's;
    // beyond it the zone is also cut from either end alone (a third of a cell over a 44-cell line:
    // the autocorrelation's pitch is that good, and the glyphs' probabilities judge the cuts).
    double pitchAgreement = 0.008;
    // How far the fitted pitch and the first cell's place are searched around what the ends say
    // (shares of the pitch).
    double pitchSearch = 0.025;
    double phaseSearch = 0.2;
    int searchSteps = 13;
    // Perspective makes the pitch grow along the line: by up to this share of it from one end to the
    // other, searched in this many steps.
    double growthSearch = 0.12;
    int growthSteps = 7;
};

// Cuts a zone's lines into cells: the ways the print allows, the likeliest first. None when the lines
// show no fixed-pitch print of a zone's length.
std::vector<ZoneCells> segmentZone(std::vector<LineStrip> strips, const SegmentSettings &settings = {});

// The cells of one line of `cells` cells; `anchor` < 0 places them from the print's left end, > 0
// from its right end, 0 from both. Empty when the line shows no print.
std::vector<CellBox> segmentLine(
    const LineStrip &strip, int cells, int anchor = 0, const SegmentSettings &settings = {});
