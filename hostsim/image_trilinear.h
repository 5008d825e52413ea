// The straight run of a trilinear lookup: the two levels around the level of detail filtered
// side by side, when the position's cells in both lie inside their levels unwrapped. Colour
// blends each level in the order the single-level filters blend it, so the answers are theirs
// bit for bit; luminance blends both levels' texels in one step (see blendLevelLumas), as the
// wrapped lookups do too.
#pragma once

#include <cstring>

#include "hostsim/image_filters.h"

namespace hostsim {

// One position's cells in two adjacent levels.
struct CellPair {
    Cell fine;
    Cell coarse;
};

HOSTSIM_HOT_INLINE CellPair cellsOf(Double2 position, const LevelView &fine,
                                    const LevelView &coarse) {
    return {cellOf(position * fine.scale), cellOf(position * coarse.scale)};
}

// isInterior for both cells in one step: a lower index i is interior when neither i nor
// lastInteriorLower - i is negative. Taken as unsigned, so that the indices out of range (a NaN
// or huge position) wrap instead of overflowing, and still fail.
HOSTSIM_HOT_INLINE bool areInterior(const CellPair &cells, const LevelView &fine,
                                    const LevelView &coarse) {
    using Unsigned4 = std::uint32_t __attribute__((vector_size(16)));
    const Unsigned4 lowers = reinterpret_cast<Unsigned4>(
        __builtin_shufflevector(cells.fine.lower, cells.coarse.lower, 0, 1, 2, 3));
    const Unsigned4 limits = reinterpret_cast<Unsigned4>(
        __builtin_shufflevector(fine.lastInteriorLower, coarse.lastInteriorLower, 0, 1, 2, 3));
    const Unsigned4 negative = lowers | (limits - lowers);
#if defined(__SSE2__)
    return _mm_movemask_ps(reinterpret_cast<__m128>(negative)) == 0;
#else
    return ((negative[0] | negative[1] | negative[2] | negative[3]) >> 31) == 0;
#endif
}

// The levels' weights in the blend: the fine one 1 - t, the coarse one t.
HOSTSIM_HOT_INLINE Lanes blendLevels(Lanes fine, Lanes coarse, float t) {
    return fine * (1.0f - t) + coarse * t;
}

// An interior footprint's texels: as fourTexels takes them, or faster where a row's two lie
// side by side in one load.
template <class T>
HOSTSIM_HOT_INLINE FourTexels interiorTexels(const Footprint<T> &f) {
    return fourTexels(f);
}

#if defined(__SSE2__)
// Byte texels side by side in a row are widened two at a time, from one load.
HOSTSIM_HOT_INLINE void widenPair(const Texel8 *left, Lanes &a, Lanes &b) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i words =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(left)), zero);
    a = reinterpret_cast<Lanes>(_mm_cvtepi32_ps(_mm_unpacklo_epi16(words, zero)));
    b = reinterpret_cast<Lanes>(_mm_cvtepi32_ps(_mm_unpackhi_epi16(words, zero)));
}

template <>
HOSTSIM_HOT_INLINE FourTexels interiorTexels(const Footprint<Texel8> &f) {
    FourTexels four;
    widenPair(f.row0 + f.column0, four.topLeft, four.topRight);
    widenPair(f.row1 + f.column0, four.bottomLeft, four.bottomRight);
    return four;
}
#endif

// blendBilinear on an interior footprint.
template <class T>
HOSTSIM_HOT_INLINE Lanes blendInterior(const Footprint<T> &f) {
    return blendFour(interiorTexels(f), blendWeights(f.weight, TexelTraits<T>::kUnitScale));
}

template <class Fine, class Coarse>
HOSTSIM_HOT_INLINE Lanes interiorTrilinear(const LevelView &fine, const LevelView &coarse,
                                           const CellPair &cells, float t) {
    const Lanes a = blendInterior(
        interiorFootprint(texelsOf<Fine>(fine), fine, cells.fine, TexelTraits<Fine>::kUnitScale));
    const Lanes b = blendInterior(interiorFootprint(texelsOf<Coarse>(coarse), coarse, cells.coarse,
                                                    TexelTraits<Coarse>::kUnitScale));
    return blendLevels(a, b, t);
}

// Luminance, in general (16-bit texels): each level's as the single-level filter takes it, then
// blended.
template <class T>
HOSTSIM_HOT_INLINE float interiorTrilinearLuma(const LevelView &fine, const LevelView &coarse,
                                               const CellPair &cells, float t, const T *kind) {
    return interiorLuma(fine, cells.fine, kind) * (1.0f - t) +
           interiorLuma(coarse, cells.coarse, kind) * t;
}

// Byte texels and float luminance planes (float and half images) are blended in one step: both
// levels' four luminances, each times its bilinear weight with the level's own weight and the
// scale to 0..1 folded in, summed together. The straight run and the wrapped lookups share it,
// so that a position answers the same wherever the image repeats.
struct FourLumas {
    Lanes values;  // top left, top right, bottom left, bottom right
    Lanes weight;  // the cell's upper neighbours' weights (x, y, 0, 0)
};

template <class T>
inline constexpr bool kHasFourLumas = false;

// Float luminance planes, at every level of float and half images.
template <>
inline constexpr bool kHasFourLumas<TexelFloat> = true;
template <>
inline constexpr bool kHasFourLumas<TexelHalf> = true;

HOSTSIM_HOT_INLINE constexpr float lumaUnitScale(const TexelFloat *) {
    return 1.0f;
}
HOSTSIM_HOT_INLINE constexpr float lumaUnitScale(const TexelHalf *) {
    return 1.0f;
}

HOSTSIM_HOT_INLINE FourLumas interiorLumas(const LevelView &level, const Cell &cell,
                                           const TexelFloat *) {
    using Pair = float __attribute__((vector_size(8)));
    const Footprint<float> f = interiorFootprint(level.luma, level, cell, 1.0f);
    Pair top, bottom;  // the two columns are adjacent: one load per row
    std::memcpy(&top, f.row0 + f.column0, sizeof top);
    std::memcpy(&bottom, f.row1 + f.column0, sizeof bottom);
    return {__builtin_shufflevector(top, bottom, 0, 1, 2, 3), cell.weight};
}

HOSTSIM_HOT_INLINE FourLumas wrappedLumas(const LevelView &level, const Cell &cell,
                                          const TexelFloat *) {
    const Footprint<float> f = wrappedFootprint(level.luma, level, cell, 1.0f);
    return {Lanes{f.row0[f.column0], f.row0[f.column1], f.row1[f.column0], f.row1[f.column1]},
            cell.weight};
}

HOSTSIM_HOT_INLINE FourLumas interiorLumas(const LevelView &level, const Cell &cell,
                                           const TexelHalf *) {
    return interiorLumas(level, cell, static_cast<const TexelFloat *>(nullptr));
}

HOSTSIM_HOT_INLINE FourLumas wrappedLumas(const LevelView &level, const Cell &cell,
                                          const TexelHalf *) {
    return wrappedLumas(level, cell, static_cast<const TexelFloat *>(nullptr));
}

#if defined(__SSE2__)
// Byte texels: the exact integer luminances times 10000, as the bilinear filter forms them.
template <>
inline constexpr bool kHasFourLumas<Texel8> = true;

HOSTSIM_HOT_INLINE constexpr float lumaUnitScale(const Texel8 *) {
    return kLumaScale8;
}

HOSTSIM_HOT_INLINE Lanes lumaValues(__m128i four) {
    return reinterpret_cast<Lanes>(_mm_cvtepi32_ps(lumaTimes10000(four)));
}

HOSTSIM_HOT_INLINE FourLumas interiorLumas(const LevelView &level, const Cell &cell,
                                           const Texel8 *) {
    const Footprint<Texel8> f = interiorFootprint(texelsOf<Texel8>(level), level, cell, 1.0f);
    return {lumaValues(gatherFourAdjacent(f)), cell.weight};
}

HOSTSIM_HOT_INLINE FourLumas wrappedLumas(const LevelView &level, const Cell &cell,
                                          const Texel8 *) {
    const Footprint<Texel8> f = wrappedFootprint(texelsOf<Texel8>(level), level, cell, 1.0f);
    return {lumaValues(gatherFour(f)), cell.weight};
}
#endif

// x, y wrapped into [0, width] x [0, height] of this level.
template <class T>
HOSTSIM_HOT_INLINE FourLumas lumasAt(const LevelView &level, Double2 position, const T *kind) {
    const Cell cell = cellOf(position);
    if (isInterior(cell, level)) [[likely]]
        return interiorLumas(level, cell, kind);
    return wrappedLumas(level, cell, kind);
}

// The fine level weighs 1 - t, the coarse one t; `scale` takes the values to 0..1.
HOSTSIM_HOT_INLINE float blendLevelLumas(const FourLumas &fine, const FourLumas &coarse,
                                         float scale, float t) {
    const Lanes upper = __builtin_shufflevector(fine.weight, coarse.weight, 0, 4, 1, 5);
    const Lanes lower = 1.0f - upper;  // fine x, coarse x, fine y, coarse y
    const Lanes across = __builtin_shufflevector(lower, upper, 0, 4, 1, 5);
    const Lanes levelWeights = Lanes{1.0f - t, 1.0f - t, t, t} * scale;
    const Lanes down = __builtin_shufflevector(lower, upper, 2, 6, 3, 7) * levelWeights;
    const Lanes fineWeights =
        __builtin_shufflevector(across, across, 0, 1, 0, 1) *
        __builtin_shufflevector(down, down, 0, 0, 1, 1);  // top left, top right, ..
    const Lanes coarseWeights = __builtin_shufflevector(across, across, 2, 3, 2, 3) *
                                __builtin_shufflevector(down, down, 2, 2, 3, 3);
    // Each level summed on its own, (p0 + p2) + (p1 + p3), so that a neighbouring cell whose
    // weights put the same texels in other places answers the same: a weight of 0 adds 0.
    const Lanes a = fine.values * fineWeights;
    const Lanes b = coarse.values * coarseWeights;
    const Lanes pairs = __builtin_shufflevector(a, b, 0, 1, 4, 5) +
                        __builtin_shufflevector(a, b, 2, 3, 6, 7);  // a0+a2 a1+a3 b0+b2 b1+b3
    const Lanes sums = pairs + __builtin_shufflevector(pairs, pairs, 1, 0, 3, 2);
    return sums[0] + sums[2];
}

template <class T>
requires kHasFourLumas<T> HOSTSIM_HOT_INLINE float interiorTrilinearLuma(const LevelView &fine,
                                                                         const LevelView &coarse,
                                                                         const CellPair &cells,
                                                                         float t, const T *kind) {
    return blendLevelLumas(interiorLumas(fine, cells.fine, kind),
                           interiorLumas(coarse, cells.coarse, kind), lumaUnitScale(kind), t);
}

}  // namespace hostsim
