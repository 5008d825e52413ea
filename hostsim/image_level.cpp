// Building image levels: clamping decoded values, luminance, and 2x2 box reduction.
#include "hostsim/image_level.h"

#include <algorithm>

namespace hostsim {
namespace {

// Written so that NaN falls to 0 rather than passing through.
float clampUnit(float v) {
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

float lumaOf(const Texel &p) {
    return kLumaRed * p.r + kLumaGreen * p.g + kLumaBlue * p.b;
}

void fillLuma(ImageLevel &level) {
    level.luma.resize(level.rgb.size());
    for (std::size_t i = 0; i < level.rgb.size(); ++i) {
        level.luma[i] = clampUnit(lumaOf(level.rgb[i]));
    }
}

}  // namespace

ImageLevel makeLevel(int width, int height, const float *interleavedRgb) {
    ImageLevel level;
    if (width <= 0 || height <= 0 || interleavedRgb == nullptr) return level;
    level.width = width;
    level.height = height;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    level.rgb.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const float *p = interleavedRgb + 3 * i;
        level.rgb[i] = {clampUnit(p[0]), clampUnit(p[1]), clampUnit(p[2]), 0.0f};
    }
    fillLuma(level);
    return level;
}

ImageLevel halveLevel(const ImageLevel &finer) {
    ImageLevel coarser;
    if (finer.width <= 0 || finer.height <= 0) return coarser;
    coarser.width = (finer.width + 1) / 2;
    coarser.height = (finer.height + 1) / 2;
    coarser.rgb.resize(static_cast<std::size_t>(coarser.width) *
                       static_cast<std::size_t>(coarser.height));
    const int lastColumn = finer.width - 1;
    const int lastRow = finer.height - 1;
    for (int row = 0; row < coarser.height; ++row) {
        const int r0 = 2 * row;
        const int r1 = std::min(r0 + 1, lastRow);
        for (int column = 0; column < coarser.width; ++column) {
            const int c0 = 2 * column;
            const int c1 = std::min(c0 + 1, lastColumn);
            const Texel sum = finer.texel(c0, r0) + finer.texel(c1, r0) + finer.texel(c0, r1) +
                              finer.texel(c1, r1);
            coarser.rgb[static_cast<std::size_t>(row) * static_cast<std::size_t>(coarser.width) +
                        static_cast<std::size_t>(column)] = sum * 0.25f;
        }
    }
    // Luminance of the averaged colour equals the average luminance: the weights are linear.
    fillLuma(coarser);
    return coarser;
}

}  // namespace hostsim
