#pragma once

#include "text_recognizer.h"

#include <QString>

// Tesseract's reading of a whole picture, from the kelmor-tesseract module. Tesseract, its image
// library and everything they link weigh several megabytes and slow every symbol look-up of the
// program, so the module is loaded on the first reading only, never at start.
struct TesseractPage
{
    RecognizedText text;
    int height = 0; // of the picture, in its own pixels
    QString error; // a sentence a person can act on; empty when the reading went through
};

// The module's one entry point, exported unmangled as kTesseractReadPageSymbol.
using TesseractReadPage = void (*)(const QString &path, TesseractPage &page);
inline constexpr char kTesseractReadPageSymbol[] = "kelmorTesseractReadPage";
