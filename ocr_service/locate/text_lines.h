#pragma once

#include "gray_image.h"
#include "zone_candidate.h"

#include <vector>

struct TextLineSettings
{
    // Dark print narrower than this share of the picture's longer side is taken as glyphs' strokes.
    double strokeShare = 1.0 / 70;
    // A pixel is print where its darkness over the paper around it is above this, and above this
    // share of the darkest print near it (print under glare is faint, not gone).
    int minInk = 18;
    double localInkShare = 0.4;
    double localReach = 1.0 / 25; // of the longer side
    // Blobs of print as high as this (shares of the longer side) may be glyphs or runs of them.
    double minGlyph = 2.5;
    double maxGlyphShare = 1.0 / 12;
    // Glyph blobs follow each other along a line: the next one starts within this many heights of the
    // last one's end, its centre within this many heights across, and its height within this ratio.
    double joinGap = 1.3;
    double joinAcross = 0.35;
    double joinHeightRatio = 2.2;
    // A line of a zone spans 30 to 44 cells: a chain shorter than this many heights is other print.
    double minLineHeights = 12;
    // Pieces of one line parted by glare or a gap in the print, this many heights apart, are joined.
    double pieceGap = 12;
    // Directions the print may run in: the strongest this many peaks of how the blobs bunch into rows,
    // this far apart (degrees).
    int directions = 3;
    double directionApart = 12;
    // Lines of one zone: their centres this many heights apart, lengths within this share of each
    // other, overlapping over this share of the shorter one.
    double lineSpacingLow = 1.15;
    double lineSpacingHigh = 2.6;
    double lengthShare = 0.5;
    double overlapShare = 0.6;
};

// Zone-like blocks of two or three lines found from the picture's glyph blobs in any direction:
// blobs of a glyph's size chained into lines along the directions the print runs in, lines grouped
// with their neighbours of the same height and length. A caption above a zone, a frame drawn around
// it or a second document beside it makes lines of its own rather than one block with the zone.
// In the picture's own pixels; the blocks' scores are left to the caller.
std::vector<ZoneCandidate> findTextLineBlocks(const GrayImage &image, const TextLineSettings &settings = {});
