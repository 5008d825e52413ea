// Choosing the filter for a spot lookup and clamping its result into 0..1.
//
// The common lookup, one texel wide and blended with all four texels inside the image, is a
// short straight run in the slot itself; everything else (wrapping, edges, nearest, wide
// footprints) goes out of line, so that the common run needs no stack frame.
#include "hostsim/image_spot.h"

#include <algorithm>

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

// Written so that NaN falls to 0, in the form that compiles to a maximum and a minimum
// instruction rather than branches on the value.
HOSTSIM_HOT_INLINE double clampUnit(float v) {
    const float low = v > 0.0f ? v : 0.0f;
    return low < 1.0f ? low : 1.0f;
}

// Calls `filter.template operator()<T>()` with T the entry's texel type. One well-predicted
// branch: a frame reads few images.
template <class Filter>
HOSTSIM_HOT_INLINE decltype(auto) forFormat(const ImageEntry &entry, Filter &&filter) {
    switch (entry.format) {
        case TexelFormat::Unorm8:
            return filter.template operator()<Texel8>();
        case TexelFormat::Unorm16:
            return filter.template operator()<Texel16>();
        case TexelFormat::Float:
            break;
    }
    return filter.template operator()<TexelFloat>();
}

// Blended and at most one texel wide: the lookups' common case.
HOSTSIM_HOT_INLINE bool isOneTexelBlend(double width, int blend) {
    return blend != 0 && !(width > 1.0);  // also NaN widths
}

// The straight run: a common lookup whose four texels lie inside the base level unwrapped.
// False leaves the lookup to the general filters (a position within half a texel of an edge,
// or outside the image).
HOSTSIM_HOT_INLINE bool plainBilinear(const ImageEntry &entry, Double2 position, Lanes &out) {
    const LevelView &base = entry.levels[0];
    const Cell cell = cellOf(position);
    if (!isInterior(cell, base)) [[unlikely]]
        return false;
    out = forFormat(entry, [&]<class T>() {
        return blendBilinear(
            interiorFootprint(texelsOf<T>(base), base, cell, TexelTraits<T>::kUnitScale));
    });
    return true;
}

HOSTSIM_HOT_INLINE bool plainBilinearLuma(const ImageEntry &entry, Double2 position, float &out) {
    const LevelView &base = entry.levels[0];
    const Cell cell = cellOf(position);
    if (!isInterior(cell, base)) [[unlikely]]
        return false;
    out = forFormat(entry, [&]<class T>() {
        return interiorLuma(base, cell, static_cast<const T *>(nullptr));
    });
    return true;
}

// Wider than a texel on a prepared image: `sample` (bilinear colour or luminance) in the two
// levels around log2(width), blended.
template <class Sample>
HOSTSIM_HOT_INLINE auto sampleTrilinear(const ImageEntry &entry, Double2 position, double width,
                                        Sample sample) {
    const int coarsest = entry.levelCount - 1;
    const LevelOfDetail lod = levelOfDetail(width);
    if (lod.whole >= coarsest) {
        return sample(entry.levels[coarsest], position * entry.levels[coarsest].scale);
    }
    const float t = lod.fraction;
    const LevelView &fine = entry.levels[lod.whole];
    const LevelView &coarse = entry.levels[lod.whole + 1];
    return sample(fine, position * fine.scale) * (1.0f - t) +
           sample(coarse, position * coarse.scale) * t;
}

HOSTSIM_HOT_INLINE bool isTrilinear(const ImageEntry &entry, double width, int blend) {
    return blend != 0 && width > 1.0 && entry.prepared.load(std::memory_order_acquire);
}

// Every lookup: wraps the position, then nearest, bilinear, the exact footprint mean on an
// image not yet prepared, or trilinear.
[[gnu::noinline]] Lanes anySpot(const ImageEntry &entry, Double2 position, double width,
                                int blend) {
    position = wrapPosition(position, entry.size, entry.invSize);
    return forFormat(entry, [&]<class T>() {
        const LevelView &base = entry.levels[0];
        if (blend == 0) return sampleNearest<T>(base, position[0], position[1]);
        if (!(width > 1.0)) return sampleBilinear<T>(base, position);
        if (!entry.prepared.load(std::memory_order_acquire)) {
            return sampleBoxAverage<T>(base, position[0], position[1], width);
        }
        return sampleTrilinear(entry, position, width, [](const LevelView &level, Double2 p) {
            return sampleBilinear<T>(level, p);
        });
    });
}

// Luminance of any lookup. Blended ones take the luminance filters on the wrapped position,
// so that a position near an edge or outside the image answers what the straight run
// answers inside it; trilinear blends luminances, as the plain lookup does.
[[gnu::noinline]] double anySpotLuma(const ImageEntry &entry, Double2 position, double width,
                                     int blend) {
    const bool oneTexel = isOneTexelBlend(width, blend);
    if (!oneTexel && !isTrilinear(entry, width, blend)) {
        return clampUnit(lumaOf(anySpot(entry, position, width, blend)));
    }
    position = wrapPosition(position, entry.size, entry.invSize);
    return clampUnit(forFormat(entry, [&]<class T>() {
        const T *const kind = nullptr;
        if (oneTexel) return sampleBilinearLuma(entry.levels[0], position, kind);
        return sampleTrilinear(entry, position, width, [kind](const LevelView &level, Double2 p) {
            return sampleBilinearLuma(level, p, kind);
        });
    }));
}

HOSTSIM_HOT_INLINE void storeRgb(Lanes p, double rgb[3]) {
    p = clampUnit(p);
    rgb[0] = p[0];
    rgb[1] = p[1];
    rgb[2] = p[2];
}

[[gnu::noinline]] void anySpotRgb(const ImageEntry &entry, Double2 position, double width,
                                  int blend, double rgb[3]) {
    storeRgb(anySpot(entry, position, width, blend), rgb);
}

}  // namespace

double spotLumaSlot(host::ImageHandle image, double x, double y, double width, int blend) {
    const ImageEntry *entry = entryOf(image);
    if (entry == nullptr) return 0.0;
    const Double2 position{x, y};
    float luma;
    if (isOneTexelBlend(width, blend) && plainBilinearLuma(*entry, position, luma)) [[likely]]
        return clampUnit(luma);
    return anySpotLuma(*entry, position, width, blend);
}

void spotRgbSlot(host::ImageHandle image, double x, double y, double width, int blend,
                 double rgb[3]) {
    if (rgb == nullptr) return;
    const ImageEntry *entry = entryOf(image);
    if (entry == nullptr) {
        rgb[0] = rgb[1] = rgb[2] = 0.0;
        return;
    }
    const Double2 position{x, y};
    Lanes colour;
    if (isOneTexelBlend(width, blend) && plainBilinear(*entry, position, colour)) [[likely]]
        return storeRgb(colour, rgb);
    anySpotRgb(*entry, position, width, blend, rgb);
}

}  // namespace hostsim
