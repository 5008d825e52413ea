// The per-sample shading pass: lays each active channel's texture over the shading record,
// following the per-frame plan of each channel.
#include "shading/shading_pass.h"

#include <cmath>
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

// One channel's lookups: where they sample (found first, for every channel), then what they
// answered (the lookups come together, after every channel's spots are known).
struct ChannelLookups {
    LookupSpot alphaSpot, textureSpot;
    int spotOf;    // the channel whose textureSpot the texture lookup takes: this one or spotFrom
    double alpha;  // the alpha image's lookup
    Rgb texture;   // the texture image's lookup; a single-value channel's in the first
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
    TexturePoint texture[kChannelCount];    // after them (of a channel that finds its own spot)
    ChannelLookups lookups[kChannelCount];
    double amount[kChannelCount];  // blend amounts, which later channels may share
    unsigned lookupChannels;       // bit c: channel c is shaded after the lookups
    bool entriesFinite;            // every entry value is finite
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

// A record field as the host stored it, read by itself. The host fills the record just before
// it calls the pass, and a load of two fields at once cannot take them from its separate stores:
// it waits until they reach the cache. The empty statement keeps the compiler from joining the
// loads; a volatile read would as well, but costs the code around it more.
inline double freshField(const double &field) {
#if defined(__GNUC__) && defined(__SSE2__)
    double value;
    std::memcpy(&value, &field, sizeof value);
    asm("" : "+x"(value));
    return value;
#else
    return *static_cast<const volatile double *>(&field);
#endif
}

// The channels' entry values, and whether every one is finite (as they are but in broken
// records), which answers the spot warp tests of the sample at once.
bool readEntryValues(const host::ShadingRecord &record, double entry[kChannelCount]) {
    const double colorSum =
        freshField(record.color[0]) + freshField(record.color[1]) + freshField(record.color[2]);
    entry[kColor] = colorSum / 3.0;
    double zeros = colorSum - colorSum;  // x - x is 0 for every finite x, not a number otherwise
    for (int c = 1; c < kChannelCount; ++c) {
        entry[c] = freshField(record.*kChannelValue[c]);
        zeros += entry[c] - entry[c];
    }
    return zeros == 0.0;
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
    // Found or copied into locals, and stored for later channels: read back from the arrays,
    // a value copied in one wide store could wait for it.
    const int from = plan.projectionFrom;
    Vec3 reference;
    TexturePoint projected;
    if (from == kOwnProjection) {
        reference = plannedReference<kPlain>(m, c, plan, record);
        projected = projectedPoint<kPlain, kPlainAxis>(m, c, plan, plan.texture, record, reference);
    } else {
        reference = s.reference[from];
        projected = s.projected[from];
    }
    s.reference[c] = reference;
    s.projected[c] = projected;
    if (!finishProjection<kPlain>(m, c, plan, projected, s.entry, texture)) return false;
    alphaAt = texture;
    if constexpr (kPlain) return true;
    return !plan.separateAlpha ||
           projectPlanned(m, c, plan, plan.alpha, record, reference, s.entry, alphaAt);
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
    if (plan.amountFrom != kOwnProjection) return s.amount[plan.amountFrom];
    const double edge = edgeFactor<kPlain>(plan, viewCosine);
    double spectrum = 1.0;
    if (!kPlain && plan.useSpectrum) {
        if (plan.masterSpectrum && !s.sharedTaken) {
            snapshotSharedBlock(m, s.shared);
            s.sharedTaken = true;
        }
        spectrum = spectrumAt(m, c, plan.masterSpectrum, plan.spectrumSource, s.entry, s.shared);
    }
    s.amount[c] = blendAmount<kPlain>(m, c, plan, spectrum, alpha, edge);
    return s.amount[c];
}

// Whether a channel that copies an earlier one's texture spot under zero warps from another
// source (spotWarpTest) warps as that one did: zero warps leave the coordinates alone when
// their source is finite, and make them 0 otherwise. Two values, each loaded as it was stored.
inline bool sameWarpOutcome(const MapperInstance &m, const ChannelPlan &plan, const Sample &s) {
    const int earlierSource = m.channelPlan[plan.spotFrom].warpSource;
    return std::isfinite(s.entry[plan.warpSource] - 0.5) ==
           std::isfinite(s.entry[earlierSource] - 0.5);
}

// A channel that tests, warps and places its lookup as an earlier one copies what that one
// found (it passed the same tests) and is done with step one; false when it must find its own.
[[gnu::always_inline]] inline bool copySpot(const MapperInstance &m, int c, const ChannelPlan &plan,
                                            Sample &s, const host::ShadingRecord &record) {
    if (plan.spotWarpTest && !s.entriesFinite && !sameWarpOutcome(m, plan, s)) return false;
    ChannelLookups &lookups = s.lookups[c];
    lookups.spotOf = plan.spotFrom;
    if (plan.hasAlpha) {
        lookups.alphaSpot = plan.alphaAtTextureSpot ? s.lookups[plan.spotFrom].textureSpot
                                                    : alphaSpot(plan, s.texture[plan.spotFrom],
                                                                record.spotSize, s.corner);
    }
    s.lookupChannels |= 1u << c;
    return true;
}

// Step one of a channel: its coordinates and where its lookups sample. False when the sample
// lies outside a non-repeating image, which ends the pass before this channel.
template <bool kPlain, int kPlainAxis = -1>
[[gnu::always_inline]] inline bool locateActiveChannel(const MapperInstance &m, int c,
                                                       const ChannelPlan &plan, Sample &s,
                                                       const host::ShadingRecord &record) {
    ChannelLookups &lookups = s.lookups[c];
    // Coordinates; a channel whose coordinates nothing reads has none. They are found in locals
    // and stored for later channels whole: the spots below read each point as one pair, which
    // a load cannot take from two separate stores still on their way to memory.
    TexturePoint texture{};
    TexturePoint alphaAt{};
    if ((kPlain || plan.needsCoordinates) &&
        !channelCoordinates<kPlain, kPlainAxis>(m, c, plan, record, s, texture, alphaAt)) {
        return false;
    }
    s.texture[c] = texture;
    if (kPlain || !plan.ignoreImage) {
        lookups.textureSpot = textureSpot<kPlain>(plan, texture, record.spotSize, s.corner);
        lookups.spotOf = c;
    }
    if (!kPlain && plan.hasAlpha) {
        lookups.alphaSpot = plan.alphaAtTextureSpot
                                ? lookups.textureSpot
                                : alphaSpot(plan, alphaAt, record.spotSize, s.corner);
    }
    return true;
}

// Step two of a channel: its lookups, alpha then texture, at the spots step one found. Without
// an image list they answer 0.
template <bool kColorChannel>
[[gnu::always_inline]] inline void lookUpChannel(const MapperInstance &m, int c, Sample &s) {
    const ChannelPlan &plan = m.channelPlan[c];
    ChannelLookups &lookups = s.lookups[c];
    if (s.images == nullptr) [[unlikely]] {
        lookups.alpha = 0.0;
        lookups.texture = {0.0, 0.0, 0.0};
        return;
    }
    const host::ImageListService &images = *s.images;
    if (plan.hasAlpha) {
        lookups.alpha = lookUpLuma(images, m.alphaImage[c], lookups.alphaSpot, m.pixelBlending[c]);
    }
    if (plan.ignoreImage) return;
    if constexpr (kColorChannel) {
        lookups.texture = lookUpRgb(images, m.textureImage[kColor],
                                    s.lookups[lookups.spotOf].textureSpot, m.pixelBlending[kColor]);
    } else {
        lookups.texture[0] = lookUpLuma(images, m.textureImage[c],
                                        s.lookups[lookups.spotOf].textureSpot, m.pixelBlending[c]);
    }
}

// Step three of a channel: the lookups' values finished (negatives and tables), the blend
// amount, the composite with the channel's value and the write-back.
template <bool kColorChannel, bool kPlain>
[[gnu::always_inline]] inline void shadeActiveChannel(const MapperInstance &m, int c,
                                                      const ChannelPlan &plan, Sample &s,
                                                      host::ShadingRecord &record) {
    const ChannelLookups &lookups = s.lookups[c];
    double alpha = 1.0;
    if (!kPlain && plan.hasAlpha) {
        alpha = s.images == nullptr ? 0.0 : finishAlpha(m, c, plan, lookups.alpha);
    }
    if constexpr (kColorChannel) {
        Rgb value{plan.fixedTexture[0], plan.fixedTexture[1], plan.fixedTexture[2]};
        if (kPlain || !plan.ignoreImage) {
            value = lookups.texture;
            finishColor<kPlain>(m, plan, value);
        }
        const double amount = channelAmount<kPlain>(m, c, plan, s, record.viewCosine, alpha);
        // Old value, composite, and the write-back old + (new - old) x amount, unclamped.
        const Rgb old{record.color[0], record.color[1], record.color[2]};
        const Rgb mixed = compositeColor(plan.compositeMode, old, value);
        for (int i = 0; i < 3; ++i) record.color[i] = (mixed[i] - old[i]) * amount + old[i];
    } else {
        const double value = !kPlain && plan.ignoreImage
                                 ? plan.fixedTexture[0]
                                 : finishLevel<kPlain>(m, c, plan, lookups.texture[0]);
        const double amount = channelAmount<kPlain>(m, c, plan, s, record.viewCosine, alpha);
        double &field = record.*kChannelValue[c];
        const double old = field;
        field = (compositeLevel(plan.compositeMode, old, value) - old) * amount + old;
    }
}

template <bool kColorChannel>
[[gnu::always_inline]] inline void shadeChannel(const MapperInstance &m, int c, Sample &s,
                                                host::ShadingRecord &record) {
    const ChannelPlan &plan = m.channelPlan[c];
    if (plan.plainImage) return shadeActiveChannel<kColorChannel, true>(m, c, plan, s, record);
    shadeActiveChannel<kColorChannel, false>(m, c, plan, s, record);
}

// Step one of a channel. A channel that makes no lookup has nothing to wait for: it is shaded
// as soon as it is reached (it writes only its own value, which no other channel reads).
template <bool kColorChannel>
[[gnu::always_inline]] inline bool locateChannel(const MapperInstance &m, int c, Sample &s,
                                                 host::ShadingRecord &record) {
    const ChannelPlan &plan = m.channelPlan[c];
    if (!plan.active) return true;
    // A channel that takes an earlier one's spot makes lookups (it has an image it samples).
    if (plan.spotFrom != kOwnProjection && copySpot(m, c, plan, s, record)) return true;
    if (!plan.looksUp && !plan.needsCoordinates) {
        // A fixed value without alpha image or repeat test: nothing to locate or look up, and
        // no later channel reads its coordinates or spot.
        shadeActiveChannel<kColorChannel, false>(m, c, plan, s, record);
        return true;
    }
    if (plan.plainImage) {
        // The plain path with its axis compiled in; it tests no edge, so never ends the pass.
        s.lookupChannels |= 1u << c;
        switch (plan.axis) {
            case kAxisX:
                return locateActiveChannel<true, kAxisX>(m, c, plan, s, record);
            case kAxisY:
                return locateActiveChannel<true, kAxisY>(m, c, plan, s, record);
            default:
                return locateActiveChannel<true, kAxisZ>(m, c, plan, s, record);
        }
    }
    if (!locateActiveChannel<false>(m, c, plan, s, record)) return false;
    if (plan.looksUp) {
        s.lookupChannels |= 1u << c;
    } else {
        shadeActiveChannel<kColorChannel, false>(m, c, plan, s, record);
    }
    return true;
}

// Step one for every channel in turn, up to the first whose sample lies outside a
// non-repeating image (neither it nor a later channel is shaded); it leaves in
// s.lookupChannels the channels that step two and three then take.
[[gnu::always_inline]] inline void locateChannels(const MapperInstance &m, Sample &s,
                                                  host::ShadingRecord &record) {
    if (!locateChannel<true>(m, kColor, s, record)) return;
#pragma GCC unroll 5
    for (int c = 1; c < kChannelCount; ++c) {
        if (!locateChannel<false>(m, c, s, record)) return;
    }
}

}  // namespace

void evaluate(const MapperInstance &instance, host::ShadingRecord &record) {
    if (instance.disabled == 1) return;

    Sample s;
    s.images = instance.images;
    s.corner = record.screenX < kCornerSize && record.screenY < kCornerSize;
    s.sharedTaken = false;
    s.entriesFinite = readEntryValues(record, s.entry);

    // Every channel's coordinates and lookup spots first, then all their lookups back to back,
    // so that the lookups' memory traffic overlaps instead of waiting one miss after another;
    // then each channel's value, amount, composite and write-back. The host sees the lookups in
    // the order one channel after another would make them.
    s.lookupChannels = 0;
    locateChannels(instance, s, record);
    const unsigned later = s.lookupChannels;
    if (later == 0) return;
    if (later & 1u << kColor) lookUpChannel<true>(instance, kColor, s);
#pragma GCC unroll 5
    for (int c = 1; c < kChannelCount; ++c) {
        if (later & 1u << c) lookUpChannel<false>(instance, c, s);
    }
    if (later & 1u << kColor) shadeChannel<true>(instance, kColor, s, record);
#pragma GCC unroll 5
    for (int c = 1; c < kChannelCount; ++c) {
        if (later & 1u << c) shadeChannel<false>(instance, c, s, record);
    }
}

}  // namespace velluto
