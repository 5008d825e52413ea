// Choosing the filter for a spot lookup and clamping its result into 0..1.
#include "hostsim/image_spot.h"

#include "hostsim/image_entry.h"
#include "hostsim/image_filters.h"
#include "hostsim/image_lod.h"

namespace hostsim {
namespace {

// Into 0..1 in all lanes at once; NaN falls to 0. Filters can only overshoot by rounding.
HOSTSIM_HOT_INLINE Lanes clampUnit(Lanes v) {
#if defined(__SSE2__)
    return reinterpret_cast<Lanes>(
        _mm_min_ps(_mm_max_ps(reinterpret_cast<__m128>(v), _mm_setzero_ps()), _mm_set1_ps(1.0f)));
#else
    const Lanes zero{};
    const Lanes one = zero + 1.0f;
    v = v > zero ? v : zero;
    return v < one ? v : one;
#endif
}

HOSTSIM_HOT_INLINE double clampUnit(float v) {
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// Wider than a texel on a prepared image: bilinear in the two levels around log2(width),
// blended. Out of line, so that the one-texel lookups stay short.
template <class T>
[[gnu::noinline]] Lanes sampleTrilinear(const ImageEntry &entry, Double2 position, double width) {
    const int coarsest = entry.levelCount - 1;
    const LevelOfDetail lod = levelOfDetail(width);
    if (lod.whole >= coarsest) {
        return sampleBilinear<T>(entry.levels[coarsest], position * entry.levels[coarsest].scale);
    }
    const float t = lod.fraction;
    const LevelView &fine = entry.levels[lod.whole];
    const LevelView &coarse = entry.levels[lod.whole + 1];
    return sampleBilinear<T>(fine, position * fine.scale) * (1.0f - t) +
           sampleBilinear<T>(coarse, position * coarse.scale) * t;
}

template <class T>
HOSTSIM_HOT_INLINE Lanes spot(const ImageEntry &entry, double x, double y, double width,
                              int blend) {
    const Double2 position = wrapPosition(Double2{x, y}, entry.size, entry.invSize);
    const LevelView &base = entry.levels[0];
    if (blend == 0) return sampleNearest<T>(base, position[0], position[1]);
    if (!(width > 1.0)) [[likely]]  // also NaN
        return sampleBilinear<T>(base, position);
    if (!entry.prepared.load(std::memory_order_acquire)) {
        return sampleBoxAverage<T>(base, position[0], position[1], width);
    }
    return sampleTrilinear<T>(entry, position, width);
}

// One branch on the image's storage, well predicted: a frame reads few images.
HOSTSIM_HOT_INLINE Lanes spotAnyFormat(const ImageEntry &entry, double x, double y, double width,
                                       int blend) {
    switch (entry.format) {
        case TexelFormat::Unorm8:
            return spot<Texel8>(entry, x, y, width, blend);
        case TexelFormat::Unorm16:
            return spot<Texel16>(entry, x, y, width, blend);
        case TexelFormat::Float:
            break;
    }
    return spot<TexelFloat>(entry, x, y, width, blend);
}

}  // namespace

double spotLumaSlot(host::ImageHandle image, double x, double y, double width, int blend) {
    const ImageEntry *entry = entryOf(image);
    if (entry == nullptr) return 0.0;
    return clampUnit(lumaOf(spotAnyFormat(*entry, x, y, width, blend)));
}

void spotRgbSlot(host::ImageHandle image, double x, double y, double width, int blend,
                 double rgb[3]) {
    if (rgb == nullptr) return;
    const ImageEntry *entry = entryOf(image);
    if (entry == nullptr) {
        rgb[0] = rgb[1] = rgb[2] = 0.0;
        return;
    }
    const Lanes p = clampUnit(spotAnyFormat(*entry, x, y, width, blend));
    rgb[0] = p[0];
    rgb[1] = p[1];
    rgb[2] = p[2];
}

}  // namespace hostsim
