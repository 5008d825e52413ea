// Kochanek–Bartels (tension, continuity, bias) interpolation of one value through keys.
#pragma once

#include <vector>

namespace hostsim {

struct SplineKey {
    double frame = 0.0;
    double value = 0.0;
    double tension = 0.0;
    double continuity = 0.0;
    double bias = 0.0;
    bool linear = false;  // a straight segment towards the next key
};

// Value at `frame` of the spline through `keys` (sorted by frame). No keys: 0; one key: its
// value; before the first or after the last key: that key's value.
double evaluateKochanekBartels(const std::vector<SplineKey> &keys, double frame);

}  // namespace hostsim
