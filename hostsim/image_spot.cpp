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
#include "hostsim/image_trilinear.h"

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

// Calls `filter.template operator()<T>()` with T the entry's texel type. Well-predicted
// branches: a frame reads few images.
template <class Filter>
HOSTSIM_HOT_INLINE decltype(auto) forFormat(const ImageEntry &entry, Filter &&filter) {
    // Tested in turn, the commonest first, rather than through a jump table.
    const TexelReading reading = entry.reading;
    if (reading == TexelReading::Unorm8) return filter.template operator()<Texel8>();
    if (reading == TexelReading::Float) return filter.template operator()<TexelFloatPlane>();
#if defined(HOSTSIM_HALF_CONVERSION_ASM)
    if (reading == TexelReading::HalfF16c) return filter.template operator()<TexelHalfF16c>();
#endif
    if (reading == TexelReading::Half) return filter.template operator()<TexelHalf>();
    return filter.template operator()<Texel16>();
}

// Calls `filter.template operator()<Fine, Coarse>()` with the texel types of a trilinear
// lookup's two levels, from the finer one's own format: below its first level a half image
// holds floats, and there it reads as a float image does, without a luminance plane.
template <class Filter>
HOSTSIM_HOT_INLINE decltype(auto) forLevelPair(const ImageEntry &entry, const LevelView &fine,
                                               Filter &&filter) {
    const TexelFormat format = fine.format;
    if (format == TexelFormat::Unorm8) return filter.template operator()<Texel8, Texel8>();
    if (format == TexelFormat::Float) {
        if (entry.reading == TexelReading::Float) {
            return filter.template operator()<TexelFloatPlane, TexelFloatPlane>();
        }
        return filter.template operator()<TexelFloat3, TexelFloat3>();
    }
    if (format == TexelFormat::Half) {
#if defined(HOSTSIM_HALF_CONVERSION_ASM)
        if (entry.reading == TexelReading::HalfF16c) {
            return filter.template operator()<TexelHalfF16c, TexelFloat3>();
        }
#endif
        return filter.template operator()<TexelHalf, TexelFloat3>();
    }
    return filter.template operator()<Texel16, Texel16>();
}

// Blended and at most one texel wide: the lookups' common case.
HOSTSIM_HOT_INLINE bool isOneTexelBlend(double width, int blend) {
    return blend != 0 && !(width > 1.0);  // also NaN widths
}

// The straight run: a common lookup whose four texels lie inside the base level unwrapped (a
// row's two read together where the format allows, see interiorTexels). False leaves the lookup
// to the general filters (a position within half a texel of an edge, or outside the image).
HOSTSIM_HOT_INLINE bool plainBilinear(const ImageEntry &entry, Double2 position, Lanes &out) {
    const LevelView &base = entry.levels[0];
    const Cell cell = cellOf(position);
    if (!isInterior(cell, base)) [[unlikely]]
        return false;
    out = forFormat(entry, [&]<class T>() {
        return blendInterior(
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

// The bilinear filters of one level, colour and luminance, as types that trilinear lookups
// apply to two levels, inlined: `at` filters one level, `blend` two. Half images keep their
// coarser levels as floats (see forLevelFormat).
template <class T>
struct ColorFilter {
    [[gnu::always_inline]] static Lanes at(const LevelView &level, Double2 position) {
        return forLevelFormat<T>(level,
                                 [&]<class U>() { return sampleBilinear<U>(level, position); });
    }
    [[gnu::always_inline]] static Lanes blend(const LevelView &fine, Double2 finePosition,
                                              const LevelView &coarse, Double2 coarsePosition,
                                              float t) {
        return blendLevels(at(fine, finePosition), at(coarse, coarsePosition), t);
    }
};

// Luminance: byte texels and float sources' planes blend both levels in the one step the
// straight run takes (see blendLevelRows); the others blend both levels' colours, then their
// luminances side by side (see blendLevelLumas), as the straight run does too.
template <class T>
struct LumaFilter {
    [[gnu::always_inline]] static float at(const LevelView &level, Double2 position) {
        return sampleBilinearLuma(level, position, static_cast<const T *>(nullptr));
    }
    [[gnu::always_inline]] static float blend(const LevelView &fine, Double2 finePosition,
                                              const LevelView &coarse, Double2 coarsePosition,
                                              float t) {
        if constexpr (kBlendsLumaRows<T>) {
            return blendLevelRows<T>(rowsAt<T>(fine, finePosition),
                                     rowsAt<T>(coarse, coarsePosition), t);
        } else if constexpr (kReadsLumaPlane<T>) {
            return at(fine, finePosition) * (1.0f - t) + at(coarse, coarsePosition) * t;
        } else {
            return blendLevelLumas(ColorFilter<T>::at(fine, finePosition),
                                   ColorFilter<T>::at(coarse, coarsePosition), t);
        }
    }
};

// Wider than a texel on a prepared image: the filter in the two levels around log2(width),
// blended; x, y wrapped.
template <class Filter>
HOSTSIM_HOT_INLINE auto sampleTrilinear(const ImageEntry &entry, Double2 position,
                                        LevelOfDetail lod) {
    const int coarsest = entry.levelCount - 1;
    if (lod.whole >= coarsest) {
        return Filter::at(entry.levels[coarsest], position * entry.levels[coarsest].scale);
    }
    const LevelView &fine = entry.levels[lod.whole];
    const LevelView &coarse = entry.levels[lod.whole + 1];
    return Filter::blend(fine, position * fine.scale, coarse, position * coarse.scale,
                         lod.fraction);
}

HOSTSIM_HOT_INLINE bool isTrilinear(const ImageEntry &entry, double width, int blend) {
    return blend != 0 && width > 1.0 && entry.prepared.load(std::memory_order_acquire);
}

// The trilinear straight run: a level of detail below the coarsest level, and the cells in
// both levels inside them unwrapped. False leaves the lookup to sampleTrilinear (a position
// near an edge of either level or outside the image, or a footprint as wide as the image).
template <class Interior>
HOSTSIM_HOT_INLINE bool trilinearRun(const LevelView *levels, Double2 position, Double2 fineScale,
                                     Double2 coarseScale, float t, Interior &&interior) {
    const LevelView &fine = levels[0];
    const LevelView &coarse = levels[1];
    const CellPair cells = cellsOf(position, fineScale, coarseScale);
    if (!areInterior(cells, fine, coarse)) [[unlikely]]
        return false;
    interior(fine, coarse, cells, t);
    return true;
}

template <class Interior>
HOSTSIM_HOT_INLINE bool plainTrilinear(const ImageEntry &entry, Double2 position, double width,
                                       LevelOfDetail lod, Interior &&interior) {
    Double2 fineScale, coarseScale;
    if (lod.whole < entry.exactHalvings) [[likely]] {
        halvingScales(width, fineScale, coarseScale);
    } else {
        if (lod.whole >= entry.levelCount - 1) [[unlikely]]
            return false;
        fineScale = entry.levels[lod.whole].scale;
        coarseScale = entry.levels[lod.whole + 1].scale;
    }
    return trilinearRun(&entry.levels[lod.whole], position, fineScale, coarseScale, lod.fraction,
                        interior);
}

// Trilinear lookups have runs of their own, out of line: the straight run with both levels'
// filters in it, and the rest, which wraps the position and filters level by level.
template <template <class> class Filter>
HOSTSIM_HOT_INLINE auto wrappedTrilinear(const ImageEntry &entry, Double2 position, double width) {
    const LevelOfDetail lod = levelOfDetail(width);
    position = wrapPosition(position, entry.size, entry.invSize);
    return forFormat(entry,
                     [&]<class T>() { return sampleTrilinear<Filter<T>>(entry, position, lod); });
}

[[gnu::noinline]] double anyTrilinearLuma(const ImageEntry &entry, Double2 position, double width) {
    return clampUnit(wrappedTrilinear<LumaFilter>(entry, position, width));
}

[[gnu::noinline]] double trilinearLuma(const ImageEntry &entry, Double2 position, double width) {
    const LevelOfDetail lod = levelOfDetail(width);
    float luma;
    const bool plain = plainTrilinear(
        entry, position, width, lod,
        [&](const LevelView &fine, const LevelView &coarse, const CellPair &cells, float t) {
            luma = forLevelPair(entry, fine, [&]<class Fine, class Coarse>() {
                return interiorTrilinearLuma<Fine, Coarse>(fine, coarse, cells, t);
            });
        });
    if (plain) [[likely]]
        return clampUnit(luma);
    return anyTrilinearLuma(entry, position, width);
}

// Every lookup but trilinear ones: wraps the position, then nearest, bilinear, or the exact
// footprint mean on an image not yet prepared.
[[gnu::noinline]] Lanes anySpot(const ImageEntry &entry, Double2 position, double width,
                                int blend) {
    position = wrapPosition(position, entry.size, entry.invSize);
    return forFormat(entry, [&]<class T>() {
        const LevelView &base = entry.levels[0];
        if (blend == 0) return sampleNearest<T>(base, position[0], position[1]);
        if (!(width > 1.0)) return sampleBilinear<T>(base, position);
        return sampleBoxAverage<T>(base, position[0], position[1], width);
    });
}

// A float source's nearest texel or footprint mean (see anySpot), of its luminance plane: the
// plane's texels in a level's record.
[[gnu::noinline]] float anyPlaneSpot(const ImageEntry &entry, Double2 position, double width,
                                     int blend) {
    position = wrapPosition(position, entry.size, entry.invSize);
    LevelView plane = entry.levels[0];
    plane.texels = plane.luma;
    if (blend == 0) return sampleNearest<LumaTexel>(plane, position[0], position[1])[0];
    return sampleBoxAverage<LumaTexel>(plane, position[0], position[1], width)[0];
}

// Luminance of any lookup but trilinear ones. Blended ones take the luminance filter on the
// wrapped position, so that a position near an edge or outside the image answers what the
// straight run answers inside it.
[[gnu::noinline]] double anySpotLuma(const ImageEntry &entry, Double2 position, double width,
                                     int blend) {
    if (!isOneTexelBlend(width, blend)) {
        if (entry.reading == TexelReading::Float) {
            return clampUnit(anyPlaneSpot(entry, position, width, blend));
        }
        return clampUnit(lumaOf(anySpot(entry, position, width, blend)));
    }
    position = wrapPosition(position, entry.size, entry.invSize);
    return clampUnit(
        forFormat(entry, [&]<class T>() { return LumaFilter<T>::at(entry.levels[0], position); }));
}

HOSTSIM_HOT_INLINE void storeRgb(Lanes p, double rgb[3]) {
    p = clampUnit(p);
    rgb[0] = p[0];
    rgb[1] = p[1];
    rgb[2] = p[2];
}

[[gnu::noinline]] void anyTrilinearRgb(const ImageEntry &entry, Double2 position, double width,
                                       double rgb[3]) {
    storeRgb(wrappedTrilinear<ColorFilter>(entry, position, width), rgb);
}

[[gnu::noinline]] void trilinearRgb(const ImageEntry &entry, Double2 position, double width,
                                    double rgb[3]) {
    const LevelOfDetail lod = levelOfDetail(width);
    Lanes color;
    const bool plain = plainTrilinear(
        entry, position, width, lod,
        [&](const LevelView &fine, const LevelView &coarse, const CellPair &cells, float t) {
            color = forLevelPair(entry, fine, [&]<class Fine, class Coarse>() {
                return interiorTrilinear<Fine, Coarse>(fine, coarse, cells, t);
            });
        });
    if (plain) [[likely]]
        return storeRgb(color, rgb);
    anyTrilinearRgb(entry, position, width, rgb);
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
    if (isTrilinear(*entry, width, blend)) return trilinearLuma(*entry, position, width);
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
    Lanes color;
    if (isOneTexelBlend(width, blend) && plainBilinear(*entry, position, color)) [[likely]]
        return storeRgb(color, rgb);
    if (isTrilinear(*entry, width, blend)) return trilinearRgb(*entry, position, width, rgb);
    anySpotRgb(*entry, position, width, blend, rgb);
}

}  // namespace hostsim
