// The angle helpers of the projections.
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

}  // namespace velluto
