#pragma once

#include "gray_image.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <vector>

// A line of ordinary print as Tesseract read it: capitals and digits, every run of anything else one
// space, and for each character whether Tesseract was sure of it (no other letter or digit came
// near it among the glyphs its model weighed there).
struct PrintedLine
{
    QString text;
    std::vector<bool> sure;
};

// How a rectangle of print is shown to Tesseract: scaled so that its capitals stand this many
// pixels tall, and its edges steepened by this much (an unsharp mask; 0 leaves them as they are).
struct PrintedLook
{
    double glyph = 26;
    float sharpen = 0;
};

// The lines of ordinary print in a rectangle of the picture, as Tesseract's English model reads
// them: the rectangle's corner `origin` and its edges `across` (along the text) and `down`, in
// picture pixels, with print about `glyphHeight` pixels tall. The rectangle is straightened and
// scaled, and sharpened, as `look` says. Lines are found as runs of dark marks about as tall as
// that print, top to bottom, and read one by one. Empty when Tesseract or its model is not
// installed, or nothing is read.
QList<PrintedLine> readPrintedLines(const GrayImage &image, QPointF origin, QPointF across, QPointF down,
    double glyphHeight, PrintedLook look);
