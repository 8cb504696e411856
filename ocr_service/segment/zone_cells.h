#pragma once

#include "mrz_cells.h"
#include "rectify/line_rectifier.h"

#include <functional>
#include <optional>
#include <vector>

// A zone's straightened lines cut into their fixed-pitch cells: every line of one zone holds the
// same number of cells (30 on a card's three lines, 36 or 44 on two).
struct ZoneCells
{
    std::vector<LineStrip> strips; // top line first
    std::vector<std::vector<CellBox>> rows; // one row of cells a strip
    // Cells placed past either end of every row where the zone's ends are not sure: each row holds
    // the zone's cells plus this many at each end, and the decoder drops those that show no glyph.
    int spareCells = 0;
    // A line's print runs to the end of its strip: the zone may go on past what was straightened.
    bool cutShort = false;
    // The classifier's posteriors of each row's cells, when the cells were fitted to its evidence
    // (one row of posteriors a row of cells); none for the zone turned over.
    std::vector<std::vector<GlyphPosterior>> posteriors;

    // The zone read the other way round: the last line first, each strip and its cells turned over.
    ZoneCells turnedOver() const;
};

struct SegmentSettings
{
    // The cells a line holds when known; 0 lets the print tell (30 on three lines, 36 or 44 on two).
    int cells = 0;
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

    // Fitting the cells to the classifier's evidence: how glyph-like a cell is, sampled along each
    // line at this share of the pitch, then the grid of a zone's cell count whose cells hold the
    // most of it, the cells just past its ends the least.
    double evidenceStep = 0.34;
    // The evidence is sampled on a copy of the strip reduced by this factor.
    double evidenceScale = 0.5;
    // The grid's pitch is searched this share either side of the print's own, its first cell this
    // many pitches either side of where the print's ends put it.
    double fitPitchSearch = 0.04;
    double fitPhaseSearch = 1.6;
    // ...and its growth from end to end this share either way, in this many steps (a strong keystone
    // grows the pitch more than the ink's comb allows for).
    double fitGrowthSearch = 0.25;
    int fitGrowthSteps = 7;
    // What a cell just past the grid's ends costs for the glyph evidence it shows; a cell inside
    // counts for its evidence above this (a blank cell inside counts against the grid).
    double outsideWeight = 1.0;
    double evidenceBias = 0.2;
    // Cell counts whose fit to the ink's ends misses by no more than this many cells (over the
    // zone's lines) beyond the best count's are fitted too, and the evidence chooses.
    double countDoubt = 2;
    // Where the best grid beats the one a cell further left or right by less than this much evidence
    // (in cells' worth), the ends are not sure: a spare cell is placed past each end.
    double endMargin = 0.6;
    // Each cell is then moved to the likeliest of these shares of the pitch (and of the glyph height)
    // either side of where the grid put it, as the classifier judges: its surest place of the three.
    double jitter = 0.1;
    double verticalJitter = 0.0;
    // ...where it is less sure of the glyph than this at the grid's place.
    double jitterBelow = 0.999;
    // ...where its evidence there beats the grid's place by this much.
    double jitterGain = 0.0;
    // The fitted grid is then moved up to this share of the pitch to where the ink's comb fits best.
    double combReach = 0.25;
};

// The classifier's posteriors for cells of one straightened line: how the cells' stage tells whether
// a cell sits on a glyph.
using CellJudge
    = std::function<std::vector<GlyphPosterior>(const GrayImage &strip, const std::vector<CellBox> &cells)>;

// Cuts a zone's lines into cells: the ways the print allows, the likeliest first. None when the lines
// show no fixed-pitch print of a zone's length. With a judge, the cells are fitted to its evidence of
// glyphs (one way); without, to the print's ink.
std::vector<ZoneCells> segmentZone(
    std::vector<LineStrip> strips, const SegmentSettings &settings = {}, const CellJudge &judge = {});

// The cells of one line of `cells` cells; `anchor` < 0 places them from the print's left end, > 0
// from its right end, 0 from both. Empty when the line shows no print.
std::vector<CellBox> segmentLine(
    const LineStrip &strip, int cells, int anchor = 0, const SegmentSettings &settings = {});
