// Divisions by per-frame constants: a power of two divides as a multiplication by its exact
// reciprocal, which rounds the same quotient; any other divisor is divided by.
#pragma once

#include <cmath>

#include "record/mapper_instance.h"

namespace velluto {

inline FrameDivisor makeFrameDivisor(double value) {
    FrameDivisor d{value, 1.0, 0};
    if (!std::isnormal(value)) return d;
    int exponent = 0;
    const double mantissa = std::frexp(value, &exponent);
    const double reciprocal = 1.0 / value;
    if (std::fabs(mantissa) == 0.5 && std::isnormal(reciprocal)) {
        d.reciprocal = reciprocal;
        d.exactReciprocal = 1;
    }
    return d;
}

[[gnu::always_inline]] inline double divideBy(double x, const FrameDivisor &d) {
    if (d.exactReciprocal) [[likely]]
        return x * d.reciprocal;
    return x / d.value;
}

}  // namespace velluto
