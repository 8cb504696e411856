#pragma once

#include "ocrb_templates.h"

#include "mrz/mrz_layout.h"

#include <QStringList>

#include <array>
#include <vector>

// Chooses the zone text from per-cell glyph scores: every position only takes the characters its
// field allows, and among the texts whose check digits all hold, the one with the best total match
// wins. The decoder also says how far that text is from the plain best match of each cell.
struct MrzDecoding
{
    QStringList lines;
    int corrections = 0; // cells whose chosen character is not their best allowed match
    float worstCorrection = 0; // the largest score given up at one cell
    float totalCorrection = 0;
    // Smallest lead of a chosen character over any other the check digits could not tell from it:
    // every other one in names and codes, and those of the same value modulo 10 (F and P, 0 and A)
    // under a check digit.
    float weakestUnchecked = 1;
    float meanScore = 0;
    float weakestCell = 1; // smallest best score of any cell
};

using MrzCellScores = std::array<float, OcrbTemplates::kClasses>;

MrzDecoding decodeMrz(mrz::MrzFormat format, const std::vector<std::vector<MrzCellScores>> &lines);
