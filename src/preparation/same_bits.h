// Bitwise equality of plan values, for deciding that two channels compute the same thing: two
// doubles that compare equal can still differ (0 and -0), and a NaN equals nothing.
#pragma once

#include <cstring>

#include "record/mapper_instance.h"

namespace velluto {

template <typename T>
bool sameBits(const T &a, const T &b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

inline bool sameDivisor(const FrameDivisor &a, const FrameDivisor &b) {
    return sameBits(a.value, b.value) && sameBits(a.reciprocal, b.reciprocal) &&
           a.exactReciprocal == b.exactReciprocal;
}

}  // namespace velluto
