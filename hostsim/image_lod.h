// The MIP level of detail, log2 of a filter width, without a libm call per lookup.
//
// A double is 2^e * m with m in [1, 2): log2 is e plus log2(m). m falls in one of 128 stretches
// of [1, 2); on each, log2 is taken as the quadratic through its values at the stretch's start,
// middle and end, in the distance d from the start. That leaves an error below 2e-8 (before the
// fraction is rounded to a float), and none at the start itself: a width of a whole power of
// two reads exactly one level.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace hostsim {

inline constexpr int kLodTableBits = 7;
inline constexpr int kLodTableSize = 1 << kLodTableBits;

// log2(start + d) ~ log2Start + d * slope + d * d * curvature on one stretch.
struct LodStretch {
    double log2Start;
    double slope;
    double curvature;
};

// Built once at start-up.
extern const std::array<LodStretch, kLodTableSize> kLodTable;

// log2(width) split into its whole part (the finer of the two levels to blend) and its
// fraction (the weight of the coarser one), for a finite or infinite width > 1 (the caller
// has ruled out the rest). The whole part comes straight from the exponent bits, so that a
// lookup can fetch texels while the fraction is still being computed; the fraction's two
// products are independent, so that it is ready soon after.
struct LevelOfDetail {
    int whole;
    float fraction;
};

[[gnu::always_inline]] inline LevelOfDetail levelOfDetail(double width) {
    constexpr int kMantissaBits = 52;
    constexpr int kExponentBias = 1023;
    constexpr int kWithinStretchBits = kMantissaBits - kLodTableBits;
    constexpr std::uint64_t kMantissaMask = (std::uint64_t{1} << kMantissaBits) - 1;
    constexpr std::uint64_t kWithinStretchMask = (std::uint64_t{1} << kWithinStretchBits) - 1;
    constexpr std::uint64_t kExponentOfOne = std::uint64_t{kExponentBias} << kMantissaBits;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(width);
    const int exponent = static_cast<int>(bits >> kMantissaBits) - kExponentBias;
    const std::uint64_t mantissa = bits & kMantissaMask;
    const LodStretch &stretch = kLodTable[mantissa >> kWithinStretchBits];
    // 1 + d exactly: the mantissa's bits below the stretch's index over 1.0.
    const double d = std::bit_cast<double>((mantissa & kWithinStretchMask) | kExponentOfOne) - 1.0;
    const double log2Mantissa =
        (stretch.log2Start + d * stretch.slope) + (d * d) * stretch.curvature;
    return {exponent, static_cast<float>(log2Mantissa)};
}

}  // namespace hostsim
