// Per-lookup filters over one image level: periodic wrap, nearest, bilinear and box average.
// Header-only so that the lookup slots inline them; they allocate nothing and only read.
// Every filter answers four lanes (r, g, b, pad) as fractions 0..1 of full scale.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "hostsim/image_entry.h"
#include "hostsim/image_texels.h"

namespace hostsim {

// Quotients at or beyond this have no fractional bits left in a double; such positions (and
// NaN or infinities) read as position 0 rather than overflowing an integer conversion.
inline constexpr double kMaxWrapQuotient = 4503599627370496.0;  // 2^52

// The per-lookup helpers are small and called from several places in one lookup; inlining
// them keeps a lookup a single straight run.
#define HOSTSIM_HOT_INLINE [[gnu::always_inline]] inline

// Periodic addressing: folds x into [0, period), so that repeated textures tile seamlessly.
HOSTSIM_HOT_INLINE double wrapCoordinate(double x, double period, double invPeriod) {
    if (x >= 0.0 && x < period) return x;
    const double q = x * invPeriod;
    if (!(std::fabs(q) < kMaxWrapQuotient)) return 0.0;
    double whole = static_cast<double>(static_cast<std::int64_t>(q));
    if (whole > q) whole -= 1.0;
    const double r = x - whole * period;
    // Rounding can land a hair outside; both ends are the same place on the period.
    return (r >= 0.0 && r < period) ? r : 0.0;
}

// Both axes at once: whether a position is inside [0, width) x [0, height) already (NaN is
// not).
HOSTSIM_HOT_INLINE bool isInside(Double2 p, Double2 size) {
#if defined(__SSE2__)
    const __m128d v = reinterpret_cast<__m128d>(p);
    const __m128d inside = _mm_and_pd(_mm_cmpge_pd(v, _mm_setzero_pd()),
                                      _mm_cmplt_pd(v, reinterpret_cast<__m128d>(size)));
    return _mm_movemask_pd(inside) == 3;
#else
    return p[0] >= 0.0 && p[0] < size[0] && p[1] >= 0.0 && p[1] < size[1];
#endif
}

HOSTSIM_HOT_INLINE Double2 wrapPosition(Double2 p, Double2 size, Double2 invSize) {
    if (isInside(p, size)) [[likely]]
        return p;
    return Double2{wrapCoordinate(p[0], size[0], invSize[0]),
                   wrapCoordinate(p[1], size[1], invSize[1])};
}

// The luminance weights in a texel's lanes.
inline constexpr Lanes kLumaLanes{kLumaRed, kLumaGreen, kLumaBlue, 0.0f};

// The three products in one multiply, then summed red, green, blue.
HOSTSIM_HOT_INLINE float lumaOf(Lanes v) {
    const Lanes products = v * kLumaLanes;
    return (products[0] + products[1]) + products[2];
}

template <class T>
HOSTSIM_HOT_INLINE const T *texelsOf(const LevelView &level) {
    return static_cast<const T *>(level.texels);
}

// x, y already wrapped into [0, width) x [0, height).
template <class T>
HOSTSIM_HOT_INLINE Lanes sampleNearest(const LevelView &level, double x, double y) {
    const std::size_t column = static_cast<std::size_t>(x);
    const std::size_t row = static_cast<std::size_t>(y);
    const T &t = texelsOf<T>(level)[row * static_cast<std::size_t>(level.width()) + column];
    return TexelTraits<T>::lanes(t) * TexelTraits<T>::kUnitScale;
}

// Where a position falls among the texel centres (i + 0.5): the lower texel index along
// each axis and the weight of the upper neighbour.
struct Cell {
    Int2 lower;
    Lanes weight;  // x, y, 0, 0
};

// The lower index is floor(position - 0.5), taken as trunc(position + 0.5) - 1: the same for
// every position the callers accept, wrapped ones (>= 0) and raw ones only when the cell then
// proves to be inside (see isInterior), and one addition shorter on the way to the texels'
// addresses. A NaN or huge position gives an index that no check accepts.
HOSTSIM_HOT_INLINE Cell cellOf(Double2 position) {
    const Double2 bumped = position + Double2{0.5, 0.5};
#if defined(__SSE2__)
    // The instruction's own answer out of range (INT_MIN), and a subtraction that wraps,
    // rather than undefined behaviour. The fraction is taken from the indices while they are
    // still in a vector register, not from the integers the addresses need.
    // The fraction is bumped minus its truncation: (position - 0.5) - lower exactly, as both
    // differences are exact below 2^52, without waiting for the subtraction of 1.
    const __m128i upper128 = _mm_cvttpd_epi32(reinterpret_cast<__m128d>(bumped));
    const __m128i lower128 = _mm_sub_epi32(upper128, _mm_set1_epi32(1));
    const __m128d fraction =
        _mm_sub_pd(reinterpret_cast<__m128d>(bumped), _mm_cvtepi32_pd(upper128));
    const Int4 lower4 = reinterpret_cast<Int4>(lower128);
    return {__builtin_shufflevector(lower4, lower4, 0, 1),
            reinterpret_cast<Lanes>(_mm_cvtpd_ps(fraction))};
#else
    // Out of range reads as before the first texel, which no check accepts unwrapped.
    auto lowerOf = [](double b) {
        return b >= 0.0 && b < 2147483647.0 ? static_cast<int>(b) - 1 : -1;
    };
    const Int2 lower = {lowerOf(bumped[0]), lowerOf(bumped[1])};
    const Double2 shifted = position - Double2{0.5, 0.5};
    const Double2 fraction = shifted - __builtin_convertvector(lower, Double2);
    return {lower, Lanes{static_cast<float>(fraction[0]), static_cast<float>(fraction[1]), 0, 0}};
#endif
}

// Whether all four texels of the cell lie inside the level without wrapping: then the position
// was inside too, and the cell is the one its wrapped position has.
HOSTSIM_HOT_INLINE bool isInterior(const Cell &cell, const LevelView &level) {
    return static_cast<unsigned>(cell.lower[0]) < static_cast<unsigned>(level.width() - 1) &&
           static_cast<unsigned>(cell.lower[1]) < static_cast<unsigned>(level.height() - 1);
}

// The neighbours of a position along one axis: lower and upper texel index and the weight
// of the upper one.
struct Neighbours {
    int lower;
    int upper;
    float weight;
};

// For a wrapped position in [0, n] (texel centres at i + 0.5); the lower neighbour wraps to
// n - 1 before the first texel, the upper one to 0 past the last. A position a rounding past
// n still truncates to n - 1, so no clamp is needed.
HOSTSIM_HOT_INLINE Neighbours wrapNeighbours(int lower, float weight, int n) {
    // lower is at least -1 and upper at most n: each wraps by one select.
    const int upper = lower + 1;
    return {lower < 0 ? n - 1 : lower, upper == n ? 0 : upper, weight};
}

// The four texels around a position: the two rows, the two columns, and the weights, with a
// scale (to 0..1 from the texels' own units) riding on the row weights, one multiply fewer
// per texel.
template <class T>
struct Footprint {
    const T *row0;
    const T *row1;
    std::size_t column0;
    std::size_t column1;
    float wx0, wx1, wy0, wy1;
    Lanes weight;  // the upper neighbours' weights as they are (x, y, 0, 0), for filters that
                   // form their own
};

template <class T>
HOSTSIM_HOT_INLINE Footprint<T> footprintOf(const T *row0, const T *row1, std::size_t column0,
                                            std::size_t column1, Lanes weight, float scale) {
    return {row0,
            row1,
            column0,
            column1,
            1.0f - weight[0],
            weight[0],
            (1.0f - weight[1]) * scale,
            weight[1] * scale,
            weight};
}

// The cell of a position wrapped into [0, width] x [0, height] of this level, its neighbours
// wrapped.
template <class T>
HOSTSIM_HOT_INLINE Footprint<T> wrappedFootprint(const T *plane, const LevelView &level,
                                                 const Cell &cell, float scale) {
    const Neighbours nx = wrapNeighbours(cell.lower[0], cell.weight[0], level.width());
    const Neighbours ny = wrapNeighbours(cell.lower[1], cell.weight[1], level.height());
    const std::size_t stride = static_cast<std::size_t>(level.width());
    return footprintOf(plane + static_cast<std::size_t>(ny.lower) * stride,
                       plane + static_cast<std::size_t>(ny.upper) * stride,
                       static_cast<std::size_t>(nx.lower), static_cast<std::size_t>(nx.upper),
                       cell.weight, scale);
}

// An interior cell's texels: the next column and the next row, nothing to wrap. Its indices
// are not negative, so they widen as unsigned, for free.
template <class T>
HOSTSIM_HOT_INLINE Footprint<T> interiorFootprint(const T *plane, const LevelView &level,
                                                  const Cell &cell, float scale) {
    const std::size_t stride = static_cast<std::size_t>(level.width());
    const std::size_t column = static_cast<unsigned>(cell.lower[0]);
    const T *row0 = plane + static_cast<unsigned>(cell.lower[1]) * stride;
    return footprintOf(row0, row0 + stride, column, column + 1, cell.weight, scale);
}

// x, y wrapped into [0, width] x [0, height] of this level. Most cells are interior; only those
// on the last half texel of an edge need their neighbours wrapped.
template <class T>
HOSTSIM_HOT_INLINE Footprint<T> footprintAt(const T *plane, const LevelView &level,
                                            Double2 position, float scale) {
    const Cell cell = cellOf(position);
    if (isInterior(cell, level)) [[likely]]
        return interiorFootprint(plane, level, cell, scale);
    return wrappedFootprint(plane, level, cell, scale);
}

// The footprint's four weights, top left, top right, bottom left, bottom right, with the scale
// on the row weights: the products wx * wy the scalar weights give, formed side by side.
HOSTSIM_HOT_INLINE Lanes blendWeights(Lanes weight, float scale) {
    const Lanes pairs = __builtin_shufflevector(weight, weight, 0, 0, 1, 1);  // fx fx fy fy
    const Lanes complements = 1.0f - pairs;
    const Lanes across = __builtin_shufflevector(complements, pairs, 0, 4, 0, 4);  // 1-fx fx ..
    const Lanes down = __builtin_shufflevector(complements, pairs, 2, 2, 6, 6);    // 1-fy .. fy
    return across * (down * scale);
}

// A footprint's four texels in lanes.
struct FourTexels {
    Lanes topLeft, topRight, bottomLeft, bottomRight;
};

template <class T>
HOSTSIM_HOT_INLINE FourTexels fourTexels(const Footprint<T> &f) {
    using Traits = TexelTraits<T>;
    return {Traits::lanes(f.row0[f.column0]), Traits::lanes(f.row0[f.column1]),
            Traits::lanes(f.row1[f.column0]), Traits::lanes(f.row1[f.column1])};
}

// Lane i of v in all four lanes.
template <int i>
HOSTSIM_HOT_INLINE Lanes broadcast(Lanes v) {
#if defined(__SSE2__)
    // The integer shuffle writes a register of its own, where the float one would first need a
    // copy.
    return reinterpret_cast<Lanes>(
        _mm_shuffle_epi32(reinterpret_cast<__m128i>(v), _MM_SHUFFLE(i, i, i, i)));
#else
    return __builtin_shufflevector(v, v, i, i, i, i);
#endif
}

// The texels times their weights (see blendWeights), summed in reading order.
HOSTSIM_HOT_INLINE Lanes blendFour(const FourTexels &t, Lanes w) {
    return t.topLeft * broadcast<0>(w) + t.topRight * broadcast<1>(w) +
           t.bottomLeft * broadcast<2>(w) + t.bottomRight * broadcast<3>(w);
}

template <class T>
HOSTSIM_HOT_INLINE Lanes blendBilinear(const Footprint<T> &f) {
    return blendFour(fourTexels(f), blendWeights(f.weight, TexelTraits<T>::kUnitScale));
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

#if defined(HOSTSIM_HALF_CONVERSION_ASM)
// A row's two halves widened from the row and the left texel's offset in it, so that the lookup
// forms its four texels' addresses as float texels' loads do.
HOSTSIM_HOT_INLINE void widenPair(const TexelHalfF16c *row, std::size_t column, Lanes &a,
                                  Lanes &b) {
    // What the two conversions read: four halves at the left texel and four at the right one.
    struct RowHalves {
        std::uint16_t h[7];
    };
    const std::size_t offset = column * sizeof(TexelHalfF16c);
    __m128 left, right;
    asm("vcvtph2ps (%2,%3), %0\n\t"
        "vcvtph2ps 6(%2,%3), %1"
        : "=x"(left), "=x"(right)
        : "r"(row), "r"(offset), "m"(*reinterpret_cast<const RowHalves *>(row + column)));
    a = reinterpret_cast<Lanes>(left);
    b = reinterpret_cast<Lanes>(right);
}

template <>
HOSTSIM_HOT_INLINE FourTexels interiorTexels(const Footprint<TexelHalfF16c> &f) {
    FourTexels four;
    widenPair(f.row0, f.column0, four.topLeft, four.topRight);
    widenPair(f.row1, f.column0, four.bottomLeft, four.bottomRight);
    return four;
}
#endif

// blendBilinear on an interior footprint.
template <class T>
HOSTSIM_HOT_INLINE Lanes blendInterior(const Footprint<T> &f) {
    return blendFour(interiorTexels(f), blendWeights(f.weight, TexelTraits<T>::kUnitScale));
}

template <class T>
HOSTSIM_HOT_INLINE Lanes sampleBilinear(const LevelView &level, Double2 position) {
    return blendBilinear(
        footprintAt(texelsOf<T>(level), level, position, TexelTraits<T>::kUnitScale));
}

// Luminance only, bilinear, for byte texels: each texel's luminance is taken in exact integer
// arithmetic (weights times 10000 on the bytes), four texels side by side, and only the four
// luminances are blended; a quarter of the conversions the colour filter needs.
#if defined(__SSE2__)
inline constexpr float kLumaScale8 = kUnitPerByte / kLumaWeightScale;

HOSTSIM_HOT_INLINE __m128i loadTexel8(const Texel8 *t) {
    std::int32_t word;
    std::memcpy(&word, t, sizeof word);
    return _mm_cvtsi32_si128(word);
}

// The four texels in one register: top left, top right, bottom left, bottom right.
HOSTSIM_HOT_INLINE __m128i gatherFour(const Footprint<Texel8> &f) {
    const __m128i top =
        _mm_unpacklo_epi32(loadTexel8(f.row0 + f.column0), loadTexel8(f.row0 + f.column1));
    const __m128i bottom =
        _mm_unpacklo_epi32(loadTexel8(f.row1 + f.column0), loadTexel8(f.row1 + f.column1));
    return _mm_unpacklo_epi64(top, bottom);
}

// The same when the right column is the next one: one load per row.
HOSTSIM_HOT_INLINE __m128i gatherFourAdjacent(const Footprint<Texel8> &f) {
    return _mm_unpacklo_epi64(
        _mm_loadl_epi64(reinterpret_cast<const __m128i *>(f.row0 + f.column0)),
        _mm_loadl_epi64(reinterpret_cast<const __m128i *>(f.row1 + f.column0)));
}

// Each texel's luminance times 10000, exact: red and blue (the even bytes) in one multiply-add,
// green (an odd byte, beside the pad, which is 0) in another.
HOSTSIM_HOT_INLINE __m128i lumaTimes10000(__m128i four) {
    const __m128i redBlue = _mm_and_si128(four, _mm_set1_epi32(0x00ff00ff));
    const __m128i green = _mm_srli_epi16(four, 8);
    return _mm_add_epi32(_mm_madd_epi16(redBlue, _mm_set1_epi32(kLumaRed16 | (kLumaBlue16 << 16))),
                         _mm_madd_epi16(green, _mm_set1_epi32(kLumaGreen16)));
}

HOSTSIM_HOT_INLINE float blendLuma(__m128i four, Lanes weight) {
    const __m128 products = _mm_mul_ps(_mm_cvtepi32_ps(lumaTimes10000(four)),
                                       reinterpret_cast<__m128>(blendWeights(weight, kLumaScale8)));
    const __m128 pairs = _mm_add_ps(products, _mm_movehl_ps(products, products));
    return _mm_cvtss_f32(_mm_add_ss(pairs, _mm_shuffle_ps(pairs, pairs, 1)));
}

HOSTSIM_HOT_INLINE float interiorLuma(const LevelView &level, const Cell &cell, const Texel8 *) {
    const Footprint<Texel8> f =
        interiorFootprint(texelsOf<Texel8>(level), level, cell, kLumaScale8);
    return blendLuma(gatherFourAdjacent(f), cell.weight);
}

HOSTSIM_HOT_INLINE float sampleBilinearLuma(const LevelView &level, Double2 position,
                                            const Texel8 *kind) {
    const Cell cell = cellOf(position);
    if (isInterior(cell, level)) [[likely]]
        return interiorLuma(level, cell, kind);
    const Footprint<Texel8> f = wrappedFootprint(texelsOf<Texel8>(level), level, cell, kLumaScale8);
    return blendLuma(gatherFour(f), f.weight);
}
#endif

// Luminance only, bilinear, for float sources: the four texels' luminances from the level's
// plane, each times its weight, summed in reading order.
HOSTSIM_HOT_INLINE float blendPlane(const Footprint<float> &f) {
    return f.row0[f.column0] * (f.wx0 * f.wy0) + f.row0[f.column1] * (f.wx1 * f.wy0) +
           f.row1[f.column0] * (f.wx0 * f.wy1) + f.row1[f.column1] * (f.wx1 * f.wy1);
}

HOSTSIM_HOT_INLINE float sampleBilinearLuma(const LevelView &level, Double2 position,
                                            const TexelFloatPlane *) {
    return blendPlane(footprintAt(level.luma, level, position, 1.0f));
}

HOSTSIM_HOT_INLINE float interiorLuma(const LevelView &level, const Cell &cell,
                                      const TexelFloatPlane *) {
    return blendPlane(interiorFootprint(level.luma, level, cell, 1.0f));
}

// Half images keep their coarser levels as floats: `filter.template operator()<T>()` with T the
// level's own texel type.
template <class T, class Filter>
HOSTSIM_HOT_INLINE decltype(auto) forLevelFormat(const LevelView &level, Filter &&filter) {
    if constexpr (kKeepsCoarserAsFloats<T>) {
        if (level.format == TexelFormat::Half) return filter.template operator()<T>();
        return filter.template operator()<TexelFloat3>();
    } else {
        return filter.template operator()<T>();
    }
}

// Luminance only, bilinear: of the blended colour (16-bit, half and float texels), one product
// per component more than the colour filter.
template <class T>
HOSTSIM_HOT_INLINE float sampleBilinearLuma(const LevelView &level, Double2 position, const T *) {
    return forLevelFormat<T>(level,
                             [&]<class U>() { return lumaOf(sampleBilinear<U>(level, position)); });
}

// An interior cell's luminance in a level of texels T.
template <class T>
HOSTSIM_HOT_INLINE float levelLuma(const LevelView &level, const Cell &cell) {
    return lumaOf(blendInterior(
        interiorFootprint(texelsOf<T>(level), level, cell, TexelTraits<T>::kUnitScale)));
}

template <class T>
HOSTSIM_HOT_INLINE float interiorLuma(const LevelView &level, const Cell &cell, const T *) {
    return forLevelFormat<T>(level, [&]<class U>() { return levelLuma<U>(level, cell); });
}

// Area-weighted mean over the square footprint of side `width` centred on (x, y), x and y
// wrapped. Along an axis the footprint is capped at the image's size: a wider footprint
// averages the whole period there. Cost grows with the footprint; used only before the
// image's pyramid exists.
template <class T>
Lanes sampleBoxAverage(const LevelView &level, double x, double y, double width) {
    using Traits = TexelTraits<T>;
    const double spanX = std::fmin(width, static_cast<double>(level.width()));
    const double spanY = std::fmin(width, static_cast<double>(level.height()));
    const double left = x - 0.5 * spanX;
    const double right = x + 0.5 * spanX;
    const double top = y - 0.5 * spanY;
    const double bottom = y + 0.5 * spanY;
    const int firstColumn = static_cast<int>(std::floor(left));
    const int lastColumn = static_cast<int>(std::ceil(right)) - 1;
    const int firstRow = static_cast<int>(std::floor(top));
    const int lastRow = static_cast<int>(std::ceil(bottom)) - 1;
    const T *p = texelsOf<T>(level);
    const std::size_t stride = static_cast<std::size_t>(level.width());

    // Footprint ends lie within one period of the image, so one fold brings an index back.
    auto fold = [](int i, int n) { return i < 0 ? i + n : (i >= n ? i - n : i); };
    auto overlap = [](int i, double a, double b) {
        return std::fmin(b, i + 1.0) - std::fmax(a, static_cast<double>(i));
    };

    Lanes sum{};
    for (int row = firstRow; row <= lastRow; ++row) {
        const T *line = p + static_cast<std::size_t>(fold(row, level.height())) * stride;
        Lanes rowSum{};
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const float wx = static_cast<float>(overlap(column, left, right));
            Lanes texel = Traits::lanes(line[fold(column, level.width())]);
            if constexpr (kScalesEachTexel<T>) texel *= Traits::kUnitScale;
            rowSum += texel * wx;
        }
        sum += rowSum * static_cast<float>(overlap(row, top, bottom));
    }
    const double sumScale = kScalesEachTexel<T> ? 1.0 : Traits::kUnitScale;
    return sum * static_cast<float>(sumScale / (spanX * spanY));
}

}  // namespace hostsim
