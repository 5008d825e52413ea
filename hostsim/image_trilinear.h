// The straight run of a trilinear lookup: the two levels around the level of detail filtered
// side by side, when the position's cells in both lie inside their levels unwrapped. Each level
// is blended in the order the single-level filters blend it, so the answers are theirs bit for
// bit; only the set-up is shared and the independent steps of the two levels sit together.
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

// Luminance, in general: each level's as the single-level filter takes it, then blended.
template <class T>
HOSTSIM_HOT_INLINE float interiorTrilinearLuma(const LevelView &fine, const LevelView &coarse,
                                               const CellPair &cells, float t, const T *kind) {
    return interiorLuma(fine, cells.fine, kind) * (1.0f - t) +
           interiorLuma(coarse, cells.coarse, kind) * t;
}

#if defined(__SSE2__)
// Byte texels: both levels' four weighted luminances, then their two horizontal sums side by
// side, each as blendLuma adds its own, (p0 + p2) + (p1 + p3).
HOSTSIM_HOT_INLINE float interiorTrilinearLuma(const LevelView &fine, const LevelView &coarse,
                                               const CellPair &cells, float t, const Texel8 *) {
    auto weighted = [](const LevelView &level, const Cell &cell) {
        const Footprint<Texel8> f =
            interiorFootprint(texelsOf<Texel8>(level), level, cell, kLumaScale8);
        return _mm_mul_ps(_mm_cvtepi32_ps(lumaTimes10000(gatherFourAdjacent(f))),
                          reinterpret_cast<__m128>(blendWeights(cell.weight, kLumaScale8)));
    };
    const __m128 a = weighted(fine, cells.fine);
    const __m128 b = weighted(coarse, cells.coarse);
    const __m128 pairs = _mm_add_ps(_mm_movelh_ps(a, b), _mm_movehl_ps(b, a));  // a0+a2 a1+a3 ..
    const Lanes sums =
        reinterpret_cast<Lanes>(_mm_add_ps(pairs, _mm_shuffle_ps(pairs, pairs, 0xb1)));
    return sums[0] * (1.0f - t) + sums[2] * t;
}
#endif

// Float luminance planes (float and half images): both levels' four weighted luminances, then
// their sums side by side in blendLuma's order, ((p0 + p1) + p2) + p3.
HOSTSIM_HOT_INLINE Lanes weightedLuma(const LevelView &level, const Cell &cell) {
    using Pair = float __attribute__((vector_size(8)));
    const Footprint<float> f = interiorFootprint(level.luma, level, cell, 1.0f);
    Pair top, bottom;  // the two columns are adjacent: one load per row
    std::memcpy(&top, f.row0 + f.column0, sizeof top);
    std::memcpy(&bottom, f.row1 + f.column0, sizeof bottom);
    const Lanes four = __builtin_shufflevector(top, bottom, 0, 1, 2, 3);
    return four * blendWeights(cell.weight, 1.0f);
}

HOSTSIM_HOT_INLINE float interiorTrilinearLuma(const LevelView &fine, const LevelView &coarse,
                                               const CellPair &cells, float t, const TexelFloat *) {
    const Lanes a = weightedLuma(fine, cells.fine);
    const Lanes b = weightedLuma(coarse, cells.coarse);
    const Lanes low = __builtin_shufflevector(a, b, 0, 4, 1, 5);   // a0 b0 a1 b1
    const Lanes high = __builtin_shufflevector(a, b, 2, 6, 3, 7);  // a2 b2 a3 b3
    const Lanes sums = ((low + __builtin_shufflevector(low, low, 2, 3, 2, 3)) + high) +
                       __builtin_shufflevector(high, high, 2, 3, 2, 3);
    return sums[0] * (1.0f - t) + sums[1] * t;
}

HOSTSIM_HOT_INLINE float interiorTrilinearLuma(const LevelView &fine, const LevelView &coarse,
                                               const CellPair &cells, float t, const TexelHalf *) {
    return interiorTrilinearLuma(fine, coarse, cells, t, static_cast<const TexelFloat *>(nullptr));
}

}  // namespace hostsim
