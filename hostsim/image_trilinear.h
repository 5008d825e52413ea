// The straight run of a trilinear lookup: the two levels around the level of detail filtered
// side by side, when the position's cells in both lie inside their levels unwrapped. Colour
// blends each level in the order the single-level filters blend it, so the answers are theirs
// bit for bit; luminance blends both levels' texels in one step (see blendLevelRows), as the
// wrapped lookups do too.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "hostsim/image_filters.h"

namespace hostsim {

// One position's cells in two adjacent levels.
struct CellPair {
    Cell fine;
    Cell coarse;
};

HOSTSIM_HOT_INLINE CellPair cellsOf(Double2 position, Double2 fineScale, Double2 coarseScale) {
    return {cellOf(position * fineScale), cellOf(position * coarseScale)};
}

// The scales of levels k and k + 1 for a width 2^k * m (m in [1, 2), k below 1022), where
// these are 2^-k and 2^-(k + 1): straight from the width's exponent bits, in the register the
// width arrives in, so that the positions in both levels need not wait for the level's record.
HOSTSIM_HOT_INLINE void halvingScales(double width, Double2 &fine, Double2 &coarse) {
    constexpr std::uint64_t kExponentMask = 0x7ff0000000000000;
    constexpr std::uint64_t kTwiceBias = 0x7fe0000000000000;  // 2^-k: (2 * 1023 - (1023 + k))
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 52;   // one less in the exponent
#if defined(__SSE2__)
    const __m128i exponent = _mm_and_si128(_mm_castpd_si128(_mm_set1_pd(width)),
                                           _mm_set1_epi64x(static_cast<long long>(kExponentMask)));
    const __m128i fineBits =
        _mm_sub_epi64(_mm_set1_epi64x(static_cast<long long>(kTwiceBias)), exponent);
    fine = reinterpret_cast<Double2>(fineBits);
    coarse = reinterpret_cast<Double2>(
        _mm_sub_epi64(_mm_set1_epi64x(static_cast<long long>(kTwiceBias - kHalf)), exponent));
#else
    const std::uint64_t exponent = std::bit_cast<std::uint64_t>(width) & kExponentMask;
    const double f = std::bit_cast<double>(kTwiceBias - exponent);
    const double c = std::bit_cast<double>(kTwiceBias - kHalf - exponent);
    fine = Double2{f, f};
    coarse = Double2{c, c};
#endif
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

// blendWeights of both levels' cells, formed side by side: the same products.
HOSTSIM_HOT_INLINE void blendWeightPair(Lanes fine, Lanes coarse, float fineScale,
                                        float coarseScale, Lanes &fineWeights,
                                        Lanes &coarseWeights) {
    const Lanes upper = __builtin_shufflevector(fine, coarse, 0, 4, 1, 5);  // fx cx fy cy
    const Lanes lower = 1.0f - upper;
    const Lanes across = __builtin_shufflevector(lower, upper, 0, 4, 1, 5);  // 1-fx fx 1-cx cx
    const Lanes down = __builtin_shufflevector(lower, upper, 2, 6, 3, 7);    // 1-fy fy 1-cy cy
    fineWeights = __builtin_shufflevector(across, across, 0, 1, 0, 1) *
                  (__builtin_shufflevector(down, down, 0, 0, 1, 1) * fineScale);
    coarseWeights = __builtin_shufflevector(across, across, 2, 3, 2, 3) *
                    (__builtin_shufflevector(down, down, 2, 2, 3, 3) * coarseScale);
}

// lumaOf(fine) * (1 - t) + lumaOf(coarse) * t, both luminances summed side by side: the same
// products and sums in the same order.
HOSTSIM_HOT_INLINE float blendLevelLumas(Lanes fine, Lanes coarse, float t) {
    const Lanes f = fine * kLumaLanes;
    const Lanes c = coarse * kLumaLanes;
    const Lanes redsGreens = __builtin_shufflevector(f, c, 0, 4, 1, 5);  // fr cr fg cg
    const Lanes blues = __builtin_shufflevector(f, c, 2, 6, 3, 7);       // fb cb
    const Lanes lumas =
        (redsGreens + __builtin_shufflevector(redsGreens, redsGreens, 2, 3, 2, 3)) + blues;
    const Lanes weighted = lumas * Lanes{1.0f - t, t, 0.0f, 0.0f};
    return weighted[0] + weighted[1];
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

#if defined(__SSE2__)
// Byte texels and float sources' luminance planes are blended in one step: both levels' four
// luminances, each times its bilinear weight with the level's own weight and the scale to 0..1
// folded in, summed together. The straight run and the wrapped lookups share it, so that a
// position answers the same wherever the image repeats. A texel is a four-byte word that gives its
// luminance (the bytes, or the plane's float), so that a cell's rows are read as two words side by
// side in the low half of a register.
template <class T>
inline constexpr bool kBlendsLumaRows = false;

template <class T>
struct LumaWords;

template <>
struct LumaWords<Texel8> {
    static constexpr float kUnitScale = kLumaScale8;
    static const std::uint32_t *plane(const LevelView &level) {
        return static_cast<const std::uint32_t *>(level.texels);
    }
    // The exact integer luminances times 10000, as the bilinear filter forms them.
    static Lanes lumas(__m128i words) {
        return reinterpret_cast<Lanes>(_mm_cvtepi32_ps(lumaTimes10000(words)));
    }
};
template <>
inline constexpr bool kBlendsLumaRows<Texel8> = true;

// Float sources: the words are the plane's luminances themselves.
template <>
struct LumaWords<TexelFloatPlane> {
    static constexpr float kUnitScale = 1.0f;
    static const std::uint32_t *plane(const LevelView &level) {
        return reinterpret_cast<const std::uint32_t *>(level.luma);
    }
    static Lanes lumas(__m128i words) { return reinterpret_cast<Lanes>(words); }
};
template <>
inline constexpr bool kBlendsLumaRows<TexelFloatPlane> = true;

// A cell's top and bottom row, left word then right word.
struct CellRows {
    __m128i top, bottom;
    Lanes weight;  // the cell's upper neighbours' weights (x, y, 0, 0)
};

HOSTSIM_HOT_INLINE __m128i loadWord(const std::uint32_t *word) {
    std::int32_t bits;
    std::memcpy(&bits, word, sizeof bits);
    return _mm_cvtsi32_si128(bits);
}

// The two columns are adjacent: one load per row.
HOSTSIM_HOT_INLINE CellRows interiorRows(const std::uint32_t *plane, const LevelView &level,
                                         const Cell &cell) {
    const Footprint<std::uint32_t> f = interiorFootprint(plane, level, cell, 1.0f);
    return {_mm_loadl_epi64(reinterpret_cast<const __m128i *>(f.row0 + f.column0)),
            _mm_loadl_epi64(reinterpret_cast<const __m128i *>(f.row1 + f.column0)), cell.weight};
}

HOSTSIM_HOT_INLINE CellRows wrappedRows(const std::uint32_t *plane, const LevelView &level,
                                        const Cell &cell) {
    const Footprint<std::uint32_t> f = wrappedFootprint(plane, level, cell, 1.0f);
    return {_mm_unpacklo_epi32(loadWord(f.row0 + f.column0), loadWord(f.row0 + f.column1)),
            _mm_unpacklo_epi32(loadWord(f.row1 + f.column0), loadWord(f.row1 + f.column1)),
            cell.weight};
}

// x, y wrapped into [0, width] x [0, height] of this level.
template <class T>
HOSTSIM_HOT_INLINE CellRows rowsAt(const LevelView &level, Double2 position) {
    const std::uint32_t *plane = LumaWords<T>::plane(level);
    const Cell cell = cellOf(position);
    if (isInterior(cell, level)) [[likely]]
        return interiorRows(plane, level, cell);
    return wrappedRows(plane, level, cell);
}

// The fine level weighs 1 - t, the coarse one t. The top rows of both levels share a register,
// and so do the bottom ones: one product each, and their sum is already each level's column
// sums. Each level is summed on its own, (p0 + p2) + (p1 + p3), so that a neighbouring cell
// whose weights put the same texels in other places answers the same: a weight of 0 adds 0.
template <class T>
HOSTSIM_HOT_INLINE float blendLevelRows(const CellRows &fine, const CellRows &coarse, float t) {
    using Words = LumaWords<T>;
    const Lanes top = Words::lumas(_mm_unpacklo_epi64(fine.top, coarse.top));  // fine l r, coarse
    const Lanes bottom = Words::lumas(_mm_unpacklo_epi64(fine.bottom, coarse.bottom));
    const Lanes upper = __builtin_shufflevector(fine.weight, coarse.weight, 0, 4, 1, 5);
    const Lanes lower = 1.0f - upper;  // fine x, coarse x, fine y, coarse y
    const Lanes across = __builtin_shufflevector(lower, upper, 0, 4, 1, 5);
    const Lanes levelWeights =
        (Lanes{1.0f, 1.0f, 0.0f, 0.0f} + Lanes{-1.0f, -1.0f, 1.0f, 1.0f} * t) * Words::kUnitScale;
    const Lanes down = __builtin_shufflevector(lower, upper, 2, 6, 3, 7) * levelWeights;
    const Lanes columns = top * (across * __builtin_shufflevector(down, down, 0, 0, 2, 2)) +
                          bottom * (across * __builtin_shufflevector(down, down, 1, 1, 3, 3));
    const Lanes sums = columns + __builtin_shufflevector(columns, columns, 1, 0, 3, 2);
    return sums[0] + sums[2];
}

#else
template <class T>
inline constexpr bool kBlendsLumaRows = false;
#endif

// Luminance of the two levels, fine texels Fine and coarse ones Coarse. Byte texels and float
// sources' luminance planes blend both levels in one step (see blendLevelRows); the others blend
// each level's colour as the single-level filter does, both levels' weights formed together, then
// take both luminances side by side (see blendLevelLumas).
template <class Fine, class Coarse>
HOSTSIM_HOT_INLINE float interiorTrilinearLuma(const LevelView &fine, const LevelView &coarse,
                                               const CellPair &cells, float t) {
#if defined(__SSE2__)
    if constexpr (kBlendsLumaRows<Fine>) {
        return blendLevelRows<Fine>(
            interiorRows(LumaWords<Fine>::plane(fine), fine, cells.fine),
            interiorRows(LumaWords<Coarse>::plane(coarse), coarse, cells.coarse), t);
    }
#endif
    if constexpr (kReadsLumaPlane<Fine> && !kBlendsLumaRows<Fine>) {
        return interiorLuma(fine, cells.fine, static_cast<const Fine *>(nullptr)) * (1.0f - t) +
               interiorLuma(coarse, cells.coarse, static_cast<const Coarse *>(nullptr)) * t;
    }
    Lanes fineWeights, coarseWeights;
    blendWeightPair(cells.fine.weight, cells.coarse.weight, TexelTraits<Fine>::kUnitScale,
                    TexelTraits<Coarse>::kUnitScale, fineWeights, coarseWeights);
    const Lanes fineColor =
        blendFour(interiorTexels(interiorFootprint(texelsOf<Fine>(fine), fine, cells.fine, 1.0f)),
                  fineWeights);
    const Lanes coarseColor = blendFour(
        interiorTexels(interiorFootprint(texelsOf<Coarse>(coarse), coarse, cells.coarse, 1.0f)),
        coarseWeights);
    return blendLevelLumas(fineColor, coarseColor, t);
}

}  // namespace hostsim
