// The MIP level of detail, log2 of a filter width, without a libm call per lookup.
//
// A double is 2^e * m with m in [1, 2): log2 is e plus log2(m). A table gives log2 and the
// reciprocal at the start of each of 128 stretches of m; within a stretch m = start * (1 + r)
// with r < 1/128, and a four-term series for ln(1 + r) leaves an error below 1e-11.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace hostsim {

inline constexpr int kLodTableBits = 7;
inline constexpr int kLodTableSize = 1 << kLodTableBits;

struct LodTable {
    std::array<double, kLodTableSize> log2Start;
    std::array<double, kLodTableSize> invStart;
};

// Built once at start-up.
extern const LodTable kLodTable;

// log2(width) split into its whole part (the finer of the two levels to blend) and its
// fraction (the weight of the coarser one), for a finite or infinite width > 1 (the caller
// has ruled out the rest). The whole part comes straight from the exponent bits, so that a
// lookup can fetch texels while the fraction is still being computed.
struct LevelOfDetail {
    int whole;
    float fraction;
};

[[gnu::always_inline]] inline LevelOfDetail levelOfDetail(double width) {
    constexpr int kMantissaBits = 52;
    constexpr int kExponentBias = 1023;
    constexpr std::uint64_t kMantissaMask = (std::uint64_t{1} << kMantissaBits) - 1;
    constexpr std::uint64_t kExponentOfOne = std::uint64_t{kExponentBias} << kMantissaBits;
    constexpr double kInvLn2 = 1.4426950408889634074;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(width);
    const int exponent = static_cast<int>(bits >> kMantissaBits) - kExponentBias;
    const std::uint64_t mantissa = bits & kMantissaMask;
    const int index = static_cast<int>(mantissa >> (kMantissaBits - kLodTableBits));
    const double m = std::bit_cast<double>(mantissa | kExponentOfOne);
    const double r = m * kLodTable.invStart[index] - 1.0;
    const double ln = r * (1.0 - r * (0.5 - r * (1.0 / 3.0 - r * 0.25)));
    return {exponent, static_cast<float>(kLodTable.log2Start[index] + ln * kInvLn2)};
}

}  // namespace hostsim
