// Building image levels: storage at each precision, clamping, floats kept as halves where they
// are halves, and 2x2 box reduction.
#include "hostsim/image_level.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <type_traits>
#include <utility>

namespace hostsim {
namespace {

// Written so that NaN falls to 0 rather than passing through.
float clampUnit(float v) {
    // Any comparison with NaN is false, so the outer test has to be the one that selects the
    // value: testing v <= 0 first would send NaN on to the inner test and return 1.
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

template <class T>
TexelFloat unitOf(const T &t) {
    using Traits = TexelTraits<T>;
    // The fourth component is padding here and is set to 0 whatever the source texel holds.
    return {Traits::unit(t.r), Traits::unit(t.g), Traits::unit(t.b), 0.0f};
}

// The rounded mean of four integer components; ties go to the even value so that repeated
// halving does not drift upwards.
template <class C>
C meanOfFour(unsigned a, unsigned b, unsigned c, unsigned d) {
    // Four 16-bit components add up to at most 262140, so the sum cannot overflow unsigned.
    const unsigned sum = a + b + c + d;
    // Bit 2 of the sum is the low bit of the truncated mean, so an exact half goes up only from an
    // odd value. Sum 6 (1.5) gives (6 + 1 + 1) >> 2 = 2, while sum 10 (2.5) gives (10 + 1 + 0) >>
    // 2 = 2.
    return static_cast<C>((sum + 1 + ((sum >> 2) & 1)) >> 2);
}

Texel8 averageOf(const Texel8 &p, const Texel8 &q, const Texel8 &s, const Texel8 &t) {
    using C = std::uint8_t;
    return {meanOfFour<C>(p.r, q.r, s.r, t.r), meanOfFour<C>(p.g, q.g, s.g, t.g),
            meanOfFour<C>(p.b, q.b, s.b, t.b), 0};
}

Texel16 averageOf(const Texel16 &p, const Texel16 &q, const Texel16 &s, const Texel16 &t) {
    using C = std::uint16_t;
    return {meanOfFour<C>(p.r, q.r, s.r, t.r), meanOfFour<C>(p.g, q.g, s.g, t.g),
            meanOfFour<C>(p.b, q.b, s.b, t.b), 0};
}

// Summed in this order, then scaled: the means float levels have always had.
float meanOfFour(float a, float b, float c, float d) {
    return (((a + b) + c) + d) * 0.25f;
}

TexelFloat3 averageOf(const TexelFloat3 &p, const TexelFloat3 &q, const TexelFloat3 &s,
                      const TexelFloat3 &t) {
    return {meanOfFour(p.r, q.r, s.r, t.r), meanOfFour(p.g, q.g, s.g, t.g),
            meanOfFour(p.b, q.b, s.b, t.b)};
}

// A finer texel as the coarser level keeps it: itself, or a half widened to a float.
template <class Out, class In>
Out asCoarser(const In &t) {
    if constexpr (std::is_same_v<Out, In>) {
        return t;
    } else {
        const TexelFloat unit = unitOf(t);
        return {unit.r, unit.g, unit.b};
    }
}

// Expects coarser to be already allocated in the format of Out and finer to hold In. With another
// format, texels() would hand back the data of a vector that holds no texels.
template <class In, class Out = In>
void halveInto(const ImageLevel &finer, ImageLevel &coarser) {
    const In *in = finer.texels<In>();
    Out *out = coarser.texels<Out>();
    const int lastColumn = finer.width - 1;
    const int lastRow = finer.height - 1;
    for (int row = 0; row < coarser.height; ++row) {
        const int r0 = 2 * row;
        // With an odd height the last row has no partner and is used twice. For height 5, coarse
        // row 2 reads r0 = 4 and r1 = min(5, 4) = 4. r0 itself stays in range because the coarser
        // height is rounded up.
        const int r1 = std::min(r0 + 1, lastRow);
        for (int column = 0; column < coarser.width; ++column) {
            const int c0 = 2 * column;
            const int c1 = std::min(c0 + 1, lastColumn);
            out[coarser.indexOf(column, row)] =
                averageOf(asCoarser<Out>(in[finer.indexOf(c0, r0)]),
                          asCoarser<Out>(in[finer.indexOf(c1, r0)]),
                          asCoarser<Out>(in[finer.indexOf(c0, r1)]),
                          asCoarser<Out>(in[finer.indexOf(c1, r1)]));
        }
    }
}

// Into 0..1 as clampUnit does to the float the half stands for: negatives and NaN to 0, above
// 1 (infinity too) to 1.
std::uint16_t clampHalf(std::uint16_t h) {
    constexpr std::uint16_t kSign = 0x8000;
    constexpr std::uint16_t kInfinity = 0x7c00;
    constexpr std::uint16_t kOne = 0x3c00;
    // Halves without a sign bit sort in the order of their bit patterns, so integer comparisons
    // are enough. Patterns above infinity are NaN; infinity itself passes this test and is cut to
    // 1 below. For example, 0x4000 (2.0) becomes 0x3c00.
    if ((h & kSign) != 0 || h > kInfinity) return 0;
    return h > kOne ? kOne : h;
}

// The half that is exactly `v`, a value in 0..1 (not NaN), if there is one.
bool exactHalf(float v, std::uint16_t &half) {
    constexpr int kMantissaBits = 23;
    constexpr int kDroppedBits = kMantissaBits - 10;  // a half keeps 10 of them
    constexpr std::uint32_t kDroppedMask = (std::uint32_t{1} << kDroppedBits) - 1;
    constexpr int kSmallestNormalExponent = 127 - 14;  // biased, as a float
    constexpr int kExponentRebias = 127 - 15;
    constexpr float kSubnormalSteps = 0x1p24f;  // subnormal halves are multiples of 2^-24
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
    const int exponent = static_cast<int>(bits >> kMantissaBits);
    if (v == 0.0f) {
        half = 0;
    } else if (exponent >= kSmallestNormalExponent) {
        if ((bits & kDroppedMask) != 0) return false;
        half = static_cast<std::uint16_t>(((exponent - kExponentRebias) << 10) |
                                          ((bits >> kDroppedBits) & 0x3ff));
    } else {
        const float steps = v * kSubnormalSteps;  // below 1024, exactly
        if (steps != std::floor(steps)) return false;
        half = static_cast<std::uint16_t>(steps);
    }
    return TexelTraits<TexelHalf>::unit(half) == v;
}

// The float level as halves, when every value is one.
bool narrowToHalves(ImageLevel &level) {
    ImageLevel narrow = allocateLevel(level.width, level.height, TexelFormat::Half);
    for (std::size_t i = 0; i < level.texelCount(); ++i) {
        const TexelFloat3 &t = level.floats[i];
        TexelHalf &h = narrow.halves[i];
        if (!exactHalf(t.r, h.r) || !exactHalf(t.g, h.g) || !exactHalf(t.b, h.b)) return false;
    }
    level = std::move(narrow);
    return true;
}

// Each texel's luminance from its colour, in the order and with the clamp of pixel queries.
void fillLuma(ImageLevel &level) {
    level.luma.resize(level.texelCount());
    for (std::size_t i = 0; i < level.luma.size(); ++i) {
        level.luma[i] = unitLuma(unitOf(level.floats[i]));
    }
}

}  // namespace

ImageLevel allocateLevel(int width, int height, TexelFormat format) {
    ImageLevel level;
    if (width <= 0 || height <= 0) return level;
    level.width = width;
    level.height = height;
    level.format = format;
    switch (format) {
        case TexelFormat::Unorm8:
            level.unorm8.resize(level.texelCount());
            break;
        case TexelFormat::Unorm16:
            level.unorm16.resize(level.texelCount());
            break;
        case TexelFormat::Half:
            level.halves.resize(level.texelCount() + kTailTexels);
            break;
        case TexelFormat::Float:
            level.floats.resize(level.texelCount() + kTailTexels);
            break;
    }
    return level;
}

ImageLevel makeLevel(int width, int height, const float *interleavedRgb) {
    if (interleavedRgb == nullptr) return {};
    ImageLevel level = allocateLevel(width, height, TexelFormat::Float);
    for (std::size_t i = 0; i < level.texelCount(); ++i) {
        const float *p = interleavedRgb + 3 * i;
        level.floats[i] = {p[0], p[1], p[2]};
    }
    finishFloatLevel(level);
    return level;
}

// Bytes need no clamping, and no luminance plane is filled for this format.
ImageLevel makeLevel(int width, int height, const std::uint8_t *interleavedRgb) {
    if (interleavedRgb == nullptr) return {};
    ImageLevel level = allocateLevel(width, height, TexelFormat::Unorm8);
    for (std::size_t i = 0; i < level.unorm8.size(); ++i) {
        const std::uint8_t *p = interleavedRgb + 3 * i;
        level.unorm8[i] = {p[0], p[1], p[2], 0};
    }
    return level;
}

void finishFloatLevel(ImageLevel &level) {
    for (std::size_t i = 0; i < level.texelCount(); ++i) {
        TexelFloat3 &t = level.floats[i];
        t = {clampUnit(t.r), clampUnit(t.g), clampUnit(t.b)};
    }
    if (!narrowToHalves(level)) fillLuma(level);
}

void finishHalfLevel(ImageLevel &level) {
    for (std::size_t i = 0; i < level.texelCount(); ++i) {
        TexelHalf &t = level.halves[i];
        t = {clampHalf(t.r), clampHalf(t.g), clampHalf(t.b)};
    }
}

TexelFloat unitTexel(const ImageLevel &level, int column, int row) {
    const std::size_t i = level.indexOf(column, row);
    switch (level.format) {
        case TexelFormat::Unorm8:
            return unitOf(level.unorm8[i]);
        case TexelFormat::Unorm16:
            return unitOf(level.unorm16[i]);
        case TexelFormat::Half:
            return unitOf(level.halves[i]);
        case TexelFormat::Float:
            break;
    }
    return unitOf(level.floats[i]);
}

float unitLuma(const TexelFloat &t) {
    // The weights add up to 1, but float rounding can push the sum for white slightly past it,
    // hence the clamp.
    return clampUnit(kLumaRed * t.r + kLumaGreen * t.g + kLumaBlue * t.b);
}

ImageLevel halveLevel(const ImageLevel &finer) {
    if (finer.width <= 0 || finer.height <= 0) return {};
    ImageLevel coarser =
        allocateLevel((finer.width + 1) / 2, (finer.height + 1) / 2, coarserFormat(finer.format));
    switch (finer.format) {
        case TexelFormat::Unorm8:
            halveInto<Texel8>(finer, coarser);
            break;
        case TexelFormat::Unorm16:
            halveInto<Texel16>(finer, coarser);
            break;
        case TexelFormat::Half:
            halveInto<TexelHalf, TexelFloat3>(finer, coarser);
            break;
        case TexelFormat::Float:
            halveInto<TexelFloat3>(finer, coarser);
            if (!finer.luma.empty()) fillLuma(coarser);  // not below a half source's first level
            break;
    }
    return coarser;
}

std::uint64_t pyramidTexelCount(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    // Widened before multiplying so that the product is formed in 64 bits.
    std::uint64_t w = static_cast<std::uint64_t>(width);
    std::uint64_t h = static_cast<std::uint64_t>(height);
    std::uint64_t total = w * h;
    // Uses the same rounding as halveLevel, and a side that has reached 1 stays there. A 5x3 image
    // counts 15 + 6 + 2 + 1 = 24.
    while (w > 1 || h > 1) {
        w = (w + 1) / 2;
        h = (h + 1) / 2;
        total += w * h;
    }
    return total;
}

}  // namespace hostsim
