// Texture projection helpers: the angles of the cylinder and the sphere, and coordinates
// brought into 0..1.
#pragma once

#include <cmath>

#include "host/shading_record.h"
#include "record/mapper_instance.h"
#include "shading/vec3.h"

namespace velluto {

// The angle -atan2(p, q) brought into [-pi/2, 3pi/2).
double cylinderAngle(double p, double q);

struct SphereAngles {
    double longitude, latitude;
};
SphereAngles sphereAngles(double p, double h, double q);

// floor(x) for finite x other than zero, inline and without a library call: below 2^52 in
// magnitude, 2^52 added and taken away again (with the sign of x) lands exactly on a whole
// number next to x, in any rounding mode, and one step corrects it; from 2^52 on every double
// is whole.
[[gnu::always_inline]] inline double floorNonZero(double x) {
    constexpr double kAllWhole = 4503599627370496.0;  // 2^52
    if (!(std::fabs(x) < kAllWhole)) return x;
    double whole = x < 0.0 ? (x - kAllWhole) + kAllWhole : (x + kAllWhole) - kAllWhole;
    if (whole > x) whole -= 1.0;
    return whole;
}

// wrapUnit for x outside 0..1 (or not a number). Stepping by 1 is exact for every double, so
// the steps end on x - floor(x) (x + ceil(-x) below 0 is the same difference), or on 1 when x
// above 1 is whole; this answers the same at a cost independent of x.
[[gnu::always_inline]] inline double wrapUnitOutside(double x) {
    // Infinite or undefined coordinates (a huge quotient, a broken position) land on 0.
    if (!std::isfinite(x)) return 0.0;
    const double fraction = x - floorNonZero(x);
    return fraction == 0.0 && x > 1.0 ? 1.0 : fraction;
}

// x brought into 0..1: 1.0 stays 1.0, positive integers give 1, zero and negative integers 0.
// Inline, as the shading pass wraps every coordinate.
[[gnu::always_inline]] inline double wrapUnit(double x) {
    if (x >= 0.0 && x <= 1.0) [[likely]]
        return x;
    return wrapUnitOutside(x);
}

}  // namespace velluto
