#include "cell_patch.h"

#include <cmath>

CellPatch cutCellPatch(const GrayImage &strip, const CellBox &cell)
{
    CellPatch patch {};
    // A box a segmenter got wrong (not a number, no size) reads as blank paper, never out of bounds.
    const bool usable = std::isfinite(cell.cx) && std::isfinite(cell.cy) && std::isfinite(cell.pitch)
        && std::isfinite(cell.height) && cell.pitch > 0 && cell.height > 0;
    if (strip.isEmpty() || !usable)
        return patch;
    const float stepX = kCellPatchPitchSpan * cell.pitch / kCellPatchWidth;
    const float stepY = kCellPatchHeightSpan * cell.height / kCellPatchHeight;
    const float left = cell.cx - kCellPatchPitchSpan * cell.pitch / 2;
    const float top = cell.cy - kCellPatchHeightSpan * cell.height / 2;
    // As many samples per grid step as strip pixels, so a large glyph is averaged, not aliased.
    const int samplesX = std::clamp(int(std::ceil(stepX)), 1, kCellPatchMaxSuperSampling);
    const int samplesY = std::clamp(int(std::ceil(stepY)), 1, kCellPatchMaxSuperSampling);
    const float weight = 1.0f / float(samplesX * samplesY);

    float lo = 255, hi = 0;
    for (int i = 0; i < kCellPatchHeight; ++i) {
        for (int j = 0; j < kCellPatchWidth; ++j) {
            float sum = 0;
            for (int a = 0; a < samplesY; ++a) {
                const float y = top + (float(i) + (float(a) + 0.5f) / float(samplesY)) * stepY;
                for (int b = 0; b < samplesX; ++b) {
                    const float x = left + (float(j) + (float(b) + 0.5f) / float(samplesX)) * stepX;
                    sum += sampleBilinear(strip, x, y);
                }
            }
            const float value = sum * weight;
            patch[size_t(i * kCellPatchWidth + j)] = value;
            lo = std::min(lo, value);
            hi = std::max(hi, value);
        }
    }
    const float scale = 1.0f / std::max(hi - lo, kCellPatchMinContrast);
    for (float &value : patch)
        value = (hi - value) * scale;
    return patch;
}
