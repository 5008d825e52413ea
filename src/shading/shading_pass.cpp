#include "shading/shading_pass.h"

#include <cstdint>
#include <cstring>

#include "shading/alpha_spectrum.h"
#include "shading/composite.h"
#include "shading/image_sampling.h"
#include "shading/projection.h"

namespace velluto {

namespace {

// Samples in the top-left 3 x 3 pixels are filtered with a width of one pixel.
constexpr int kCornerSize = 3;

// Record fields of channels 1..5, which hold one value each.
constexpr double host::ShadingRecord::*kChannelValue[kChannelCount] = {
    nullptr,
    &host::ShadingRecord::luminosity,
    &host::ShadingRecord::diffuse,
    &host::ShadingRecord::specular,
    &host::ShadingRecord::reflectivity,
    &host::ShadingRecord::transparency,
};

// The shared block is written by another plug-in; read it once, as it stands now.
void snapshotSharedBlock(const MapperInstance &instance, std::int32_t shared[kChannelCount]) {
    if (instance.sharedBlock == nullptr) {
        std::memset(shared, 0, sizeof(std::int32_t) * kChannelCount);
        return;
    }
    std::memcpy(shared, instance.sharedBlock, sizeof(std::int32_t) * kChannelCount);
}

void readEntryValues(const host::ShadingRecord &record, double entry[kChannelCount]) {
    entry[kColor] = (record.color[0] + record.color[1] + record.color[2]) / 3.0;
    for (int c = 1; c < kChannelCount; ++c) entry[c] = record.*kChannelValue[c];
}

// View cosine over the threshold, capped at 1. A zero threshold counts every sample as
// facing the viewer beyond it (the quotient would be infinite, or undefined at a zero cosine).
double edgeFactor(const MapperInstance &instance, int c, double viewCosine) {
    const double threshold = instance.curEdgeThreshold[c];
    double e = threshold == 0.0 ? 1.0 : viewCosine / threshold;
    if (e > 1.0) e = 1.0;
    if (instance.invertEdge[c] == 1) e = 1.0 - e;
    return e;
}

double blendAmount(double spectrum, double alpha, double opacity, double edge,
                   double edgeOpacity) {
    return (spectrum * alpha * opacity / 100.0) * ((edge - 1.0) * (1.0 - edgeOpacity / 100.0) + 1.0);
}

Rgb currentValue(const host::ShadingRecord &record, int c) {
    if (c == kColor) return {record.color[0], record.color[1], record.color[2]};
    const double value = record.*kChannelValue[c];
    return {value, value, value};
}

// old + (new - old) x amount, unclamped.
void writeBack(host::ShadingRecord &record, int c, const Rgb &old, const Rgb &value,
               double amount) {
    if (c == kColor) {
        for (int i = 0; i < 3; ++i) record.color[i] = (value[i] - old[i]) * amount + old[i];
        return;
    }
    record.*kChannelValue[c] = (value[0] - old[0]) * amount + old[0];
}

}  // namespace

void evaluate(const MapperInstance &instance, host::ShadingRecord &record) {
    if (instance.disabled == 1) return;

    const bool corner = record.screenX < kCornerSize && record.screenY < kCornerSize;
    std::int32_t shared[kChannelCount];
    snapshotSharedBlock(instance, shared);
    double entry[kChannelCount];
    readEntryValues(record, entry);

    for (int c = 0; c < kChannelCount; ++c) {
        if (instance.textureImage[c] == nullptr && instance.ignoreImage[c] == 0) continue;

        const Vec3 reference = referencePosition(instance, record, c);
        TexturePoint texture;
        if (!projectSample(instance, record, c, reference, instance.textureCenter[c],
                           instance.textureSize[c], entry, texture)) {
            return;
        }
        TexturePoint alphaAt = texture;
        if (instance.alphaSizeEnable[c] == 1 &&
            !projectSample(instance, record, c, reference, instance.alphaTextureCenter[c],
                           instance.alphaTextureSize[c], entry, alphaAt)) {
            return;
        }

        const double alpha = instance.alphaImage[c] != nullptr
                                 ? sampleAlpha(instance, c, alphaAt, record.spotSize, corner)
                                 : 1.0;
        const double edge = edgeFactor(instance, c, record.viewCosine);
        const double spectrum =
            instance.useAlphaSpectrum[c] == 1 ? spectrumLookup(instance, c, entry, shared) : 1.0;
        const double amount = blendAmount(spectrum, alpha, instance.curOpacity[c], edge,
                                          instance.curEdgeOpacity[c]);

        Rgb value = sampleTexture(instance, c, texture, record.spotSize, corner);
        const Rgb old = currentValue(record, c);
        composite(instance.compositeMode[c], old, value);
        writeBack(record, c, old, value, amount);
    }
}

}  // namespace velluto
