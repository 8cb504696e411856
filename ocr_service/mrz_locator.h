#pragma once

#include "gray_image.h"

#include <QPointF>

#include <vector>

// One printed line of a candidate MRZ, in the coordinates of the full picture: the centre line of
// its glyphs from the left end to the right end, and the height of the glyph band.
struct MrzLineGeometry
{
    QPointF left;
    QPointF right;
    double height = 0;
    // How far in from either end the line runs across a gap between pieces of it found in line
    // (a glare spot between the text and its fillers), in picture pixels.
    double acrossLeft = 0, acrossRight = 0;
};

// Two or three parallel lines of equal length, top to bottom as the page lies in the picture
// (which may be upside down: the reader tries both ways).
struct MrzCandidate
{
    std::vector<MrzLineGeometry> lines;
    double score = 0;
};

// Finds the wide, flat blocks of dense small print that an MRZ makes. Best candidate first.
std::vector<MrzCandidate> locateMrzCandidates(const GrayImage &image);
