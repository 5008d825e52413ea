// Per-lookup filters over one image level: periodic wrap, nearest, bilinear and box average.
// Header-only so that the lookup slots inline them; they allocate nothing and only read.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "hostsim/image_level.h"

namespace hostsim {

// Quotients at or beyond this have no fractional bits left in a double; such positions (and
// NaN or infinities) read as position 0 rather than overflowing an integer conversion.
inline constexpr double kMaxWrapQuotient = 4503599627370496.0;  // 2^52

// The per-lookup helpers are small and called from several places in one lookup; inlining
// them keeps a lookup a single straight run.
#if defined(__GNUC__)
#define HOSTSIM_HOT_INLINE [[gnu::always_inline]] inline
#else
#define HOSTSIM_HOT_INLINE inline
#endif

// Periodic addressing: folds x into [0, period), so that repeated textures tile seamlessly.
HOSTSIM_HOT_INLINE double wrapCoordinate(double x, double period, double invPeriod) {
    if (x >= 0.0 && x < period) return x;  // the common case: already inside
    const double q = x * invPeriod;
    if (!(std::fabs(q) < kMaxWrapQuotient)) return 0.0;
    double whole = static_cast<double>(static_cast<std::int64_t>(q));
    if (whole > q) whole -= 1.0;
    const double r = x - whole * period;
    // Rounding can land a hair outside; both ends are the same place on the period.
    return (r >= 0.0 && r < period) ? r : 0.0;
}

// How a filter reads one plane (luminance or RGB) of a level.
struct LumaPlane {
    using Value = float;
    static const float *data(const ImageLevel &level) { return level.luma.data(); }
};
struct RgbPlane {
    using Value = Texel;
    static const Texel *data(const ImageLevel &level) { return level.rgb.data(); }
};

// x, y already wrapped into [0, width) x [0, height).
template <class Plane>
HOSTSIM_HOT_INLINE typename Plane::Value sampleNearest(const ImageLevel &level, double x,
                                                       double y) {
    const std::size_t column = static_cast<std::size_t>(x);
    const std::size_t row = static_cast<std::size_t>(y);
    return Plane::data(level)[row * static_cast<std::size_t>(level.width) + column];
}

// Lower neighbour index and weight of the upper one, for a wrapped position in [0, n]
// (texel centres at i + 0.5); the upper neighbour wraps to 0 past the last texel.
struct Neighbours {
    int lower;
    int upper;
    float weight;
};

HOSTSIM_HOT_INLINE Neighbours neighboursAt(double position, int n) {
    const double shifted = position - 0.5;  // >= -0.5, so truncating after +1 is floor
    int lower = static_cast<int>(shifted + 1.0) - 1;
    const float weight = static_cast<float>(shifted - static_cast<double>(lower));
    if (lower >= n) lower = n - 1;  // position == n after rounding
    int upper = lower + 1;
    if (lower < 0) lower += n;
    if (upper >= n) upper -= n;
    return {lower, upper, weight};
}

// x, y wrapped into [0, width] x [0, height].
template <class Plane>
HOSTSIM_HOT_INLINE typename Plane::Value sampleBilinear(const ImageLevel &level, double x,
                                                        double y) {
    const Neighbours nx = neighboursAt(x, level.width);
    const Neighbours ny = neighboursAt(y, level.height);
    const auto *p = Plane::data(level);
    const std::size_t stride = static_cast<std::size_t>(level.width);
    const auto *row0 = p + static_cast<std::size_t>(ny.lower) * stride;
    const auto *row1 = p + static_cast<std::size_t>(ny.upper) * stride;
    const float wx1 = nx.weight;
    const float wx0 = 1.0f - wx1;
    const float wy1 = ny.weight;
    const float wy0 = 1.0f - wy1;
    return row0[nx.lower] * (wx0 * wy0) + row0[nx.upper] * (wx1 * wy0) +
           row1[nx.lower] * (wx0 * wy1) + row1[nx.upper] * (wx1 * wy1);
}

// Area-weighted mean over the square footprint of side `width` centred on (x, y), x and y
// wrapped. Along an axis the footprint is capped at the image's size: a wider footprint
// averages the whole period there. Cost grows with the footprint; used only before the
// image's pyramid exists.
template <class Plane>
typename Plane::Value sampleBoxAverage(const ImageLevel &level, double x, double y, double width) {
    using Value = typename Plane::Value;
    const double spanX = std::fmin(width, static_cast<double>(level.width));
    const double spanY = std::fmin(width, static_cast<double>(level.height));
    const double left = x - 0.5 * spanX;
    const double right = x + 0.5 * spanX;
    const double top = y - 0.5 * spanY;
    const double bottom = y + 0.5 * spanY;
    const int firstColumn = static_cast<int>(std::floor(left));
    const int lastColumn = static_cast<int>(std::ceil(right)) - 1;
    const int firstRow = static_cast<int>(std::floor(top));
    const int lastRow = static_cast<int>(std::ceil(bottom)) - 1;
    const auto *p = Plane::data(level);
    const std::size_t stride = static_cast<std::size_t>(level.width);

    // Footprint ends lie within one period of the image, so one fold brings an index back.
    auto fold = [](int i, int n) { return i < 0 ? i + n : (i >= n ? i - n : i); };
    auto overlap = [](int i, double a, double b) {
        return std::fmin(b, i + 1.0) - std::fmax(a, static_cast<double>(i));
    };

    Value sum{};
    for (int row = firstRow; row <= lastRow; ++row) {
        const auto *line = p + static_cast<std::size_t>(fold(row, level.height)) * stride;
        Value rowSum{};
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const float wx = static_cast<float>(overlap(column, left, right));
            rowSum = rowSum + line[fold(column, level.width)] * wx;
        }
        sum = sum + rowSum * static_cast<float>(overlap(row, top, bottom));
    }
    return sum * static_cast<float>(1.0 / (spanX * spanY));
}

}  // namespace hostsim
