#pragma once

#include <QPointF>

#include <vector>

// Where a machine-readable zone may lie in a picture: its two or three printed lines, each as the
// centre line of its glyphs from one end to the other, in the picture's pixels. Lines run in the
// direction the zone reads or exactly against it (a page upside down): the reader tries both.
struct ZoneLine
{
    QPointF left;
    QPointF right;
    double height = 0; // of the glyph band, roughly
};

struct ZoneCandidate
{
    std::vector<ZoneLine> lines; // top line first, as the zone lies
    double score = 0; // how much it looks like a zone; compare within one picture only
    double periodicity = 0; // 0..1, how evenly the lines' print repeats at one pitch
};
