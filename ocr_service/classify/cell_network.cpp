#include "cell_network.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The blob: "KCNN", version, patch height and width, temperature, layer count, then per layer its
// kind and sizes and its float weights (little-endian, as the training script writes them).
constexpr uint32_t kMagic = 0x4e4e434b; // "KCNN"
constexpr uint32_t kVersion = 1;

class BlobReader
{
public:
    explicit BlobReader(std::span<const uint8_t> blob)
        : m_blob(blob)
    {
    }
    bool read(void *out, size_t bytes)
    {
        if (m_blob.size() - m_at < bytes)
            return false;
        std::memcpy(out, m_blob.data() + m_at, bytes);
        m_at += bytes;
        return true;
    }
    bool readU32(uint32_t &v) { return read(&v, sizeof v); }
    bool readFloats(std::vector<float> &v, size_t count)
    {
        v.resize(count);
        return read(v.data(), count * sizeof(float));
    }
    bool atEnd() const { return m_at == m_blob.size(); }

private:
    std::span<const uint8_t> m_blob;
    size_t m_at = 0;
};

} // namespace

CellNetwork::CellNetwork(std::span<const uint8_t> blob)
{
    BlobReader in(blob);
    uint32_t magic = 0, version = 0, height = 0, width = 0, count = 0;
    if (!in.readU32(magic) || !in.readU32(version) || magic != kMagic || version != kVersion)
        return;
    if (!in.readU32(height) || !in.readU32(width) || !in.read(&m_temperature, sizeof m_temperature)
        || !in.readU32(count))
        return;
    if (height != kCellPatchHeight || width != kCellPatchWidth || !(m_temperature > 0) || count > 64)
        return;
    // Follow the activation's shape through the layers, so a blob that does not fit is refused here
    // rather than read out of bounds later.
    int h = kCellPatchHeight, w = kCellPatchWidth, c = 1;
    bool flat = false;
    m_scratchSize = size_t(h * w * c);
    for (uint32_t l = 0; l < count; ++l) {
        uint32_t kind = 0, inputs = 0, outputs = 0;
        if (!in.readU32(kind))
            return;
        Layer layer;
        layer.kind = Kind(kind);
        switch (layer.kind) {
        case Kind::Conv3x3Relu:
            if (flat || !in.readU32(inputs) || !in.readU32(outputs) || int(inputs) != c || outputs == 0
                || outputs > 1024)
                return;
            if (!in.readFloats(layer.weights, size_t(9) * inputs * outputs)
                || !in.readFloats(layer.bias, outputs))
                return;
            c = int(outputs);
            break;
        case Kind::MaxPool2:
            if (flat || h < 2 || w < 2)
                return;
            h /= 2;
            w /= 2;
            break;
        case Kind::DenseRelu:
        case Kind::Dense:
            if (!in.readU32(inputs) || !in.readU32(outputs) || int(inputs) != h * w * c || outputs == 0
                || outputs > 4096)
                return;
            if (!in.readFloats(layer.weights, size_t(inputs) * outputs)
                || !in.readFloats(layer.bias, outputs))
                return;
            flat = true;
            h = w = 1;
            c = int(outputs);
            break;
        default:
            return;
        }
        layer.inChannels = int(inputs);
        layer.outChannels = int(outputs);
        m_scratchSize = std::max(m_scratchSize, size_t(h * w * c));
        m_layers.push_back(std::move(layer));
    }
    if (!in.atEnd() || m_layers.empty() || m_layers.back().kind != Kind::Dense || c <= kMrzGlyphClasses)
        return;
    m_outputs = c;
    m_valid = true;
}

namespace {

// The hot loops, built twice: for any x86-64 and for one with AVX2 and FMA, picked when the program
// loads. Elsewhere only the default is built.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define KELMOR_VECTOR_CLONES __attribute__((target_clones("default", "arch=x86-64-v3")))
#else
#define KELMOR_VECTOR_CLONES
#endif

// 3x3 convolution, zero padding, then ReLU; channels last, weights [ky][kx][in][out]. With the
// output channels known at compile time an output pixel's sums stay in vector registers.
template<int Co>
KELMOR_VECTOR_CLONES void convolve3x3Relu(const float *__restrict src, int h, int w, int c,
    const float *__restrict weights, const float *__restrict bias, float *__restrict dst)
{
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float acc[Co];
            for (int k = 0; k < Co; ++k)
                acc[k] = bias[k];
            for (int ky = 0; ky < 3; ++ky) {
                const int yy = y + ky - 1;
                if (yy < 0 || yy >= h)
                    continue;
                for (int kx = 0; kx < 3; ++kx) {
                    const int xx = x + kx - 1;
                    if (xx < 0 || xx >= w)
                        continue;
                    const float *input = src + size_t((yy * w + xx) * c);
                    const float *tap = weights + size_t((ky * 3 + kx) * c * Co);
                    for (int ci = 0; ci < c; ++ci) {
                        const float v = input[ci];
                        const float *wr = tap + size_t(ci * Co);
                        for (int k = 0; k < Co; ++k)
                            acc[k] += v * wr[k];
                    }
                }
            }
            float *o = dst + size_t((y * w + x) * Co);
            for (int k = 0; k < Co; ++k)
                o[k] = std::max(acc[k], 0.0f);
        }
    }
}

KELMOR_VECTOR_CLONES void convolve3x3Relu(
    const float *src, int h, int w, int c, const float *weights, const float *bias, int co, float *dst)
{
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float *o = dst + size_t((y * w + x) * co);
            std::copy_n(bias, co, o);
            for (int ky = 0; ky < 3; ++ky) {
                const int yy = y + ky - 1;
                if (yy < 0 || yy >= h)
                    continue;
                for (int kx = 0; kx < 3; ++kx) {
                    const int xx = x + kx - 1;
                    if (xx < 0 || xx >= w)
                        continue;
                    const float *input = src + size_t((yy * w + xx) * c);
                    const float *tap = weights + size_t((ky * 3 + kx) * c * co);
                    for (int ci = 0; ci < c; ++ci) {
                        const float v = input[ci];
                        const float *wr = tap + size_t(ci * co);
                        for (int k = 0; k < co; ++k)
                            o[k] += v * wr[k];
                    }
                }
            }
            for (int k = 0; k < co; ++k)
                o[k] = std::max(o[k], 0.0f);
        }
    }
}

void convolve(
    const float *src, int h, int w, int c, const float *weights, const float *bias, int co, float *dst)
{
    switch (co) {
    case 8:
        return convolve3x3Relu<8>(src, h, w, c, weights, bias, dst);
    case 12:
        return convolve3x3Relu<12>(src, h, w, c, weights, bias, dst);
    case 16:
        return convolve3x3Relu<16>(src, h, w, c, weights, bias, dst);
    case 24:
        return convolve3x3Relu<24>(src, h, w, c, weights, bias, dst);
    case 32:
        return convolve3x3Relu<32>(src, h, w, c, weights, bias, dst);
    case 48:
        return convolve3x3Relu<48>(src, h, w, c, weights, bias, dst);
    case 64:
        return convolve3x3Relu<64>(src, h, w, c, weights, bias, dst);
    default:
        return convolve3x3Relu(src, h, w, c, weights, bias, co, dst);
    }
}

// Dense layer, weights [in][out].
KELMOR_VECTOR_CLONES void multiply(
    const float *src, int n, const float *weights, const float *bias, int co, float *dst)
{
    std::copy_n(bias, co, dst);
    for (int i = 0; i < n; ++i) {
        const float v = src[i];
        if (v == 0)
            continue;
        const float *wr = weights + size_t(i * co);
        for (int k = 0; k < co; ++k)
            dst[k] += v * wr[k];
    }
}

} // namespace

void CellNetwork::probabilities(const CellPatch &patch, std::vector<float> &scratch, float *out) const
{
    scratch.resize(2 * m_scratchSize);
    float *src = scratch.data(), *dst = scratch.data() + m_scratchSize;
    std::copy(patch.begin(), patch.end(), src);
    int h = kCellPatchHeight, w = kCellPatchWidth, c = 1;
    for (const Layer &layer : m_layers) {
        switch (layer.kind) {
        case Kind::Conv3x3Relu:
            convolve(src, h, w, c, layer.weights.data(), layer.bias.data(), layer.outChannels, dst);
            c = layer.outChannels;
            break;
        case Kind::MaxPool2: {
            const int ph = h / 2, pw = w / 2;
            for (int y = 0; y < ph; ++y) {
                for (int x = 0; x < pw; ++x) {
                    const float *a = src + size_t(((2 * y) * w + 2 * x) * c);
                    const float *b = a + size_t(w * c);
                    float *o = dst + size_t((y * pw + x) * c);
                    for (int k = 0; k < c; ++k)
                        o[k] = std::max(std::max(a[k], a[k + c]), std::max(b[k], b[k + c]));
                }
            }
            h = ph;
            w = pw;
            break;
        }
        case Kind::DenseRelu:
        case Kind::Dense: {
            const int co = layer.outChannels;
            multiply(src, layer.inChannels, layer.weights.data(), layer.bias.data(), co, dst);
            if (layer.kind == Kind::DenseRelu) {
                for (int k = 0; k < co; ++k)
                    dst[k] = std::max(dst[k], 0.0f);
            }
            h = w = 1;
            c = co;
            break;
        }
        }
        std::swap(src, dst);
    }
    float top = src[0];
    for (int k = 1; k < m_outputs; ++k)
        top = std::max(top, src[k]);
    float sum = 0;
    for (int k = 0; k < m_outputs; ++k) {
        out[k] = std::exp((src[k] - top) / m_temperature);
        sum += out[k];
    }
    for (int k = 0; k < m_outputs; ++k)
        out[k] /= sum;
}
