#pragma once

#include "gray_image.h"

#include <QPointF>
#include <QStringList>

// The lines of ordinary print in a rectangle of the picture, as Tesseract's English model reads
// them: the rectangle's corner `origin` and its edges `across` (along the text) and `down`, in
// picture pixels, with print about `glyphHeight` pixels tall. The rectangle is straightened and
// scaled to a size the model reads well, and sharpened first where `sharpen` asks. Lines are found
// as runs of dark marks about as tall as that print, top to bottom, and read one by one. Each line
// comes in capitals, every run of anything but letters made one space. Empty when Tesseract or its
// model is not installed, or nothing is read.
QStringList readPrintedLines(
    const GrayImage &image, QPointF origin, QPointF across, QPointF down, double glyphHeight, bool sharpen);
