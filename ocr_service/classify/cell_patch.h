#pragma once

#include "gray_image.h"
#include "mrz_cells.h"

#include <array>

// The picture the classifier sees of one cell: a fixed grid over the cell's box, a little wider and
// taller than the glyph so that a box placed a little off still holds all of it. The training script
// cuts its examples with exactly this arithmetic (scripts/train-mrz-classifier.py, cut_patch): change
// one and the other together.
//
// Coordinates are the strip's, with pixel centres on whole numbers (as sampleBilinear reads them).
inline constexpr int kCellPatchWidth = 16;
inline constexpr int kCellPatchHeight = 24;
inline constexpr float kCellPatchPitchSpan = 1.25f; // patch width over the cell pitch
inline constexpr float kCellPatchHeightSpan = 1.5f; // patch height over the glyph height
inline constexpr int kCellPatchMaxSuperSampling = 4;
// Below this spread of grey levels a patch is not stretched further: a blank cell stays faint.
inline constexpr float kCellPatchMinContrast = 40.0f;

// Ink as 1 and paper as 0, row by row.
using CellPatch = std::array<float, kCellPatchWidth * kCellPatchHeight>;

// Samples the cell's box (area-averaged where the strip is finer than the grid, bilinear where it is
// coarser) and stretches its darkest level to 1 and its brightest to 0.
CellPatch cutCellPatch(const GrayImage &strip, const CellBox &cell);
