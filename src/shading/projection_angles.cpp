// The angle helpers of the projections and the wrap of a coordinate into 0..1.
#include <cmath>
#include <numbers>

#include "shading/portable_math.h"
#include "shading/projection.h"

namespace velluto {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2.0;

}  // namespace

double cylinderAngle(double p, double q) {
    if (q == 0.0) {
        if (p > 0.0) return -kHalfPi;
        if (p < 0.0) return kHalfPi;
        return 0.0;
    }
    if (q > 0.0) return -portableAtan(p / q);
    return kPi - portableAtan(p / q);
}

SphereAngles sphereAngles(double p, double h, double q) {
    if (p == 0.0 && q == 0.0) {
        if (h > 0.0) return {0.0, kHalfPi};
        if (h < 0.0) return {0.0, -kHalfPi};
        return {0.0, 0.0};
    }
    const double root = std::sqrt(p * p + q * q);
    // Tiny p and q can square to zero; the point then lies on the pole axis.
    if (root == 0.0) return {cylinderAngle(p, q), h < 0.0 ? -kHalfPi : kHalfPi};
    return {cylinderAngle(p, q), portableAtan(h / root)};
}

double wrapUnitOutside(double x) {
    // Infinite or undefined coordinates (a huge quotient, a broken position) land on 0.
    if (!std::isfinite(x)) return 0.0;
    if (x > 1.0) {
        // Stepping down by 1 is exact for every double, so the steps end on x - floor(x),
        // or on 1 when x is whole; this answers the same at a cost independent of x.
        const double fraction = x - std::floor(x);
        return fraction == 0.0 ? 1.0 : fraction;
    }
    if (x < 0.0) {
        // Stepping up by 1 ends on x + ceil(-x), with 0 for whole x.
        return x + std::ceil(-x);
    }
    return x;
}

}  // namespace velluto
