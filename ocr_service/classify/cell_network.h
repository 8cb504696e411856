#pragma once

#include "cell_patch.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A small feed-forward network over a cell patch, as the training script exports it: 3x3
// convolutions (batch norm folded in) with ReLU, 2x2 max pooling and dense layers, held channels
// last so the innermost loops run over contiguous output channels.
class CellNetwork
{
public:
    // Reads the exported blob; an unreadable or mismatched one leaves the network invalid.
    explicit CellNetwork(std::span<const uint8_t> blob);

    bool isValid() const { return m_valid; }
    // The number of classes the network scores: the glyphs, then one for "no glyph".
    int outputs() const { return m_outputs; }

    // Calibrated class probabilities (the final logits divided by the fitted temperature).
    // `scratch` is reused between calls to spare allocations.
    void probabilities(const CellPatch &patch, std::vector<float> &scratch, float *out) const;

private:
    enum class Kind : uint32_t { Conv3x3Relu = 1, MaxPool2 = 2, DenseRelu = 3, Dense = 4 };
    struct Layer
    {
        Kind kind = Kind::Dense;
        int inChannels = 0, outChannels = 0; // for dense: inputs and outputs
        std::vector<float> weights, bias;
    };
    std::vector<Layer> m_layers;
    int m_outputs = 0;
    float m_temperature = 1;
    size_t m_scratchSize = 0;
    bool m_valid = false;
};

// The network compiled into the program.
std::span<const uint8_t> embeddedCellNetwork();
