#pragma once

#include "gray_image.h"
#include "text_lines.h"
#include "zone_candidate.h"

#include <vector>

struct LocateSettings
{
    // The search runs on a reduced copy whose longer side is this long: a 12-megapixel photo and a
    // 250-pixel scan take the same time.
    double workingSize = 700;
    // A zone's line lasts 30, 36 or 44 cells of about its height each; a line this much shorter or
    // longer than that, for every length it may have, is other print.
    double cellsPerHeightLow = 0.55;
    double cellsPerHeightHigh = 1.6;
    // Lines of one zone are printed equally long; glare may hide a part of one.
    double shortestLineShare = 0.5;
    // How long a stretch of the line's ink profile is compared with itself one pitch on, in heights:
    // the pitch is looked for between these two.
    double pitchLow = 0.6;
    double pitchHigh = 1.6;
    // Cells the longest line holds at the print's pitch, against a zone's count: a miss of this many
    // cells weighs e^-1/2; a block that fits no count keeps this share of its score (the pitch of
    // blurred print is found poorly).
    double cellCountSpread = 2.5;
    double cellFitFloor = 0.2;
    // Lines that every one of show no print (darker than this share of their dark print) for this many
    // heights are two documents' zones side by side.
    double gapInk = 0.2;
    double documentGap = 4;
    // Candidates whose boxes have this share of both in common with one found before are the same zone.
    double sameZoneOverlap = 0.75;
    int maxCandidates = 6;
    // Below this score the best zone found is not clear: the search goes on a quarter turn, then on
    // the page's dark print alone (grey levels above the page's Otsu level, kept between these, turn
    // to paper).
    double clearScore = 0.15;
    int darkPrintLow = 60;
    int darkPrintHigh = 150;
    TextLineSettings textLines;
};

// Every zone-like block of print in the picture, in any of the four quarter turns and tilted up to
// about 20 degrees, best first.
// `blackInk`, where given, is the picture with its coloured print lifted towards the paper: where no
// clear zone shows, it is searched in place of the page's dark print alone.
std::vector<ZoneCandidate> locateZones(
    const GrayImage &page, const LocateSettings &settings = {}, const GrayImage *blackInk = nullptr);

// Whether two candidates are one zone measured twice: as many lines, their boxes mostly in common.
bool sameZone(const ZoneCandidate &a, const ZoneCandidate &b, const LocateSettings &settings = {});

// How evenly a line's print repeats at one pitch (0 none .. 1 a perfect comb): the fixed-pitch print
// of a zone repeats, a caption's proportional print does not.
// `pitch`, where given, gets the pitch it repeats at.
double linePeriodicity(const GrayImage &image, const ZoneLine &line, const LocateSettings &settings = {},
    double *pitch = nullptr);
