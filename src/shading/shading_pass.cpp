// The per-sample shading pass: lays each active channel's texture over the shading record,
// following the per-frame plan of each channel.
#include "shading/shading_pass.h"

#include <cstdint>
#include <cstring>

#include "shading/alpha_spectrum.h"
#include "shading/composite.h"
#include "shading/frame_divisor.h"
#include "shading/planned_projection.h"
#include "shading/planned_sampling.h"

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

// What every channel of one sample shares, and the projections later channels may reuse.
struct Sample {
    const host::ImageListService *images;
    bool corner;
    bool sharedTaken;  // `shared` holds the snapshot (taken when a channel first needs it)
    std::int32_t shared[kChannelCount];
    double entry[kChannelCount];
    Vec3 reference[kChannelCount];          // position in the channel's texture frame
    TexturePoint projected[kChannelCount];  // before the repeat tests and the warp
};

// The shared block is written by another plug-in; read it once per pass, as it stands then,
// and only in a pass that reads it.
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

// Texture coordinates, then alpha coordinates (the texture's unless the alpha size is
// separate). False for the outside result. kPlain (here and below): the plan's plainImage is
// set, so the settings it stands for need no test; kPlainAxis is then its axis.
// A channel whose plan names an earlier one with the same projection takes that channel's
// reference position and projected point: the same steps on the same values.
template <bool kPlain, int kPlainAxis>
[[gnu::always_inline]] inline bool channelCoordinates(const MapperInstance &m, int c,
                                                      const ChannelPlan &plan,
                                                      const host::ShadingRecord &record, Sample &s,
                                                      TexturePoint &texture,
                                                      TexturePoint &alphaAt) {
    const int from = plan.projectionFrom;
    if (from == kOwnProjection) {
        s.reference[c] = plannedReference<kPlain>(m, c, plan, record);
        s.projected[c] =
            projectedPoint<kPlain, kPlainAxis>(m, c, plan, plan.texture, record, s.reference[c]);
    } else {
        s.reference[c] = s.reference[from];
        s.projected[c] = s.projected[from];
    }
    if (!finishProjection<kPlain>(m, c, plan, s.projected[c], s.entry, texture)) return false;
    alphaAt = texture;
    if constexpr (kPlain) return true;
    return !plan.separateAlpha ||
           projectPlanned(m, c, plan, plan.alpha, record, s.reference[c], s.entry, alphaAt);
}

// View cosine over the threshold, capped at 1. A zero threshold counts every sample as
// facing the viewer beyond it (the quotient would be infinite, or undefined at a zero cosine).
template <bool kPlain>
inline double edgeFactor(const ChannelPlan &plan, double viewCosine) {
    double e = !kPlain && plan.zeroEdgeThreshold ? 1.0 : divideBy(viewCosine, plan.edgeThreshold);
    if (e > 1.0) e = 1.0;
    if (!kPlain && plan.invertEdge) e = 1.0 - e;
    return e;
}

template <bool kPlain>
inline double blendAmount(const MapperInstance &m, int c, const ChannelPlan &plan, double spectrum,
                          double alpha, double edge) {
    const double strength = kPlain || plan.plainAmount
                                ? plan.opacityFraction
                                : spectrum * alpha * m.curOpacity[c] / kPercentPerUnit;
    return strength * ((edge - 1.0) * plan.edgeKeep + 1.0);
}

// The composite of a single-value channel: its triples have three equal components, of which
// the pass keeps the first.
[[gnu::always_inline]] inline double compositeLevel(int mode, double old, double value) {
    const auto named = static_cast<CompositeMode>(mode);
    if (named < CompositeMode::Hue) [[likely]]
        return compositeComponent(named, old, value);
    Rgb t{value, value, value};
    compositeHsv(named, {old, old, old}, t);
    return t[0];
}

// Edge factor, spectrum factor and the blend amount of a channel.
template <bool kPlain>
[[gnu::always_inline]] inline double channelAmount(const MapperInstance &m, int c,
                                                   const ChannelPlan &plan, Sample &s,
                                                   double viewCosine, double alpha) {
    const double edge = edgeFactor<kPlain>(plan, viewCosine);
    double spectrum = 1.0;
    if (!kPlain && plan.useSpectrum) {
        if (plan.masterSpectrum && !s.sharedTaken) {
            snapshotSharedBlock(m, s.shared);
            s.sharedTaken = true;
        }
        spectrum = spectrumAt(m, c, plan.masterSpectrum, plan.spectrumSource, s.entry, s.shared);
    }
    return blendAmount<kPlain>(m, c, plan, spectrum, alpha, edge);
}

// One channel's steps. False when the sample lies outside a non-repeating image, which ends
// the pass.
template <bool kColourChannel, bool kPlain, int kPlainAxis = -1>
[[gnu::always_inline]] inline bool shadeActiveChannel(const MapperInstance &m, int c,
                                                      const ChannelPlan &plan, Sample &s,
                                                      host::ShadingRecord &record) {
    // Coordinates; a channel whose coordinates nothing reads has none.
    TexturePoint texture{}, alphaAt{};
    if ((kPlain || plan.needsCoordinates) &&
        !channelCoordinates<kPlain, kPlainAxis>(m, c, plan, record, s, texture, alphaAt)) {
        return false;
    }
    // The two lookups, alpha then texture, come before the amount: it needs neither the
    // texture value nor anything the lookups change, and the lookups start sooner.
    const double alpha = !kPlain && plan.hasAlpha ? plannedAlpha(m, c, plan, s.images, alphaAt,
                                                                 record.spotSize, s.corner)
                                                  : 1.0;
    if constexpr (kColourChannel) {
        Rgb value =
            !kPlain && plan.ignoreImage
                ? Rgb{plan.fixedTexture[0], plan.fixedTexture[1], plan.fixedTexture[2]}
                : plannedColour<kPlain>(m, plan, s.images, texture, record.spotSize, s.corner);
        const double amount = channelAmount<kPlain>(m, c, plan, s, record.viewCosine, alpha);
        // Old value, composite, and the write-back old + (new - old) x amount, unclamped.
        const Rgb old{record.color[0], record.color[1], record.color[2]};
        const Rgb mixed = compositeColour(plan.compositeMode, old, value);
        for (int i = 0; i < 3; ++i) record.color[i] = (mixed[i] - old[i]) * amount + old[i];
    } else {
        const double value =
            !kPlain && plan.ignoreImage
                ? plan.fixedTexture[0]
                : plannedLevel<kPlain>(m, c, plan, s.images, texture, record.spotSize, s.corner);
        const double amount = channelAmount<kPlain>(m, c, plan, s, record.viewCosine, alpha);
        double &field = record.*kChannelValue[c];
        const double old = field;
        field = (compositeLevel(plan.compositeMode, old, value) - old) * amount + old;
    }
    return true;
}

// Skips a channel without image and fixed value; shades the others on the plain or the
// general path.
template <bool kColourChannel>
[[gnu::always_inline]] inline bool shadeChannel(const MapperInstance &m, int c, Sample &s,
                                                host::ShadingRecord &record) {
    const ChannelPlan &plan = m.channelPlan[c];
    if (!plan.active) return true;
    if (plan.plainImage) {
        // The plain path with its axis compiled in.
        switch (plan.axis) {
            case kAxisX:
                return shadeActiveChannel<kColourChannel, true, kAxisX>(m, c, plan, s, record);
            case kAxisY:
                return shadeActiveChannel<kColourChannel, true, kAxisY>(m, c, plan, s, record);
            default:
                return shadeActiveChannel<kColourChannel, true, kAxisZ>(m, c, plan, s, record);
        }
    }
    return shadeActiveChannel<kColourChannel, false>(m, c, plan, s, record);
}

}  // namespace

void evaluate(const MapperInstance &instance, host::ShadingRecord &record) {
    if (instance.disabled == 1) return;

    Sample s;
    s.images = instance.images;
    s.corner = record.screenX < kCornerSize && record.screenY < kCornerSize;
    s.sharedTaken = false;
    readEntryValues(record, s.entry);

    if (!shadeChannel<true>(instance, kColor, s, record)) return;
#pragma GCC unroll 5
    for (int c = 1; c < kChannelCount; ++c) {
        if (!shadeChannel<false>(instance, c, s, record)) return;
    }
}

}  // namespace velluto
