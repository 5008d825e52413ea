// Truncation of fractions and floating intermediates to the integers of the 0..255 scale,
// saturating so that no conversion is undefined and no table index leaves its table.
#pragma once

#include <array>
#include <climits>
#include <cstdint>

#include "record/constants.h"

namespace velluto {

inline constexpr int kByteMax = 255;
inline constexpr double kByteScale = kByteMax;
inline constexpr int kLastTableIndex = kTableSize - 1;

// k / 255 for every byte k, folded at compile time with the same rounding as the division:
// the pass reads a table entry where it would divide.
inline constexpr std::array<double, kTableSize> kByteFractions = [] {
    std::array<double, kTableSize> fractions{};
    for (int k = 0; k < kTableSize; ++k) fractions[k] = k / kByteScale;
    return fractions;
}();

// k / 255 of a table entry.
inline double byteFraction(std::uint8_t k) {
    return kByteFractions[k];
}

// k / 255 of any integer; from the table when k is a byte.
inline double scaleFraction(int k) {
    return static_cast<unsigned>(k) <= static_cast<unsigned>(kLastTableIndex) ? kByteFractions[k]
                                                                              : k / kByteScale;
}

// Truncation toward zero, saturated to the range of int; NaN gives 0.
inline int truncateToInt(double x) {
    constexpr double kIntHigh = static_cast<double>(INT_MAX);
    constexpr double kIntLow = static_cast<double>(INT_MIN);
    if (x >= kIntHigh) return INT_MAX;
    if (x > kIntLow) return static_cast<int>(x);
    return x != x ? 0 : INT_MIN;
}

// An integer brought into 0..255, to index a 256-entry table.
inline int clampIndex(int i) {
    return i < 0 ? 0 : (i > kLastTableIndex ? kLastTableIndex : i);
}

// trunc(fraction x 255) brought into 0..255: a value outside 0..1 (an envelope can drive fixed
// values beyond 100 %) reads the first or the last entry.
inline int tableIndex(double fraction) {
    const double scaled = fraction * kByteScale;
    // Held into 0..255 before the truncation, in the form that compiles to a minimum and a
    // maximum rather than branches; NaN takes the 0.
    const double held = scaled > 0.0 ? (scaled < kByteScale ? scaled : kByteScale) : 0.0;
    return static_cast<int>(held);
}

// trunc(x) limited to 0..255 (truncating first and limiting after give the same byte).
inline std::uint8_t clampToByte(double x) {
    if (!(x > 0.0)) return 0;
    if (x >= kByteScale) return static_cast<std::uint8_t>(kLastTableIndex);
    return static_cast<std::uint8_t>(x);
}

}  // namespace velluto
