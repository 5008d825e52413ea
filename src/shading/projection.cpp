// Texture projection: the reference transform, the five projections, wraps, repeat and warp.
#include "shading/projection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "instance/enumerations.h"

namespace velluto {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kCubicFaceThreshold = 0.707106782;
constexpr double kWarpPercent = 0.01;
constexpr double kHalf = 0.5;

enum Axis : int { kAxisX = 0, kAxisY = 1, kAxisZ = 2 };

// The divisor of each axis is size x refScale, divided through one after the other. A zero
// size or scale would give an infinite or undefined quotient; that axis then contributes 0,
// which puts the sample on the image's centre line instead of handing a NaN onwards.
struct AxisScale {
    const double *size;
    const double *scale;

    double divide(double value, int axis) const {
        if (size[axis] == 0.0 || scale[axis] == 0.0) return 0.0;
        return value / size[axis] / scale[axis];
    }
};

struct Projected {
    double u, v;
};

double component(const Vec3 &q, int axis) {
    return axis == kAxisX ? q.x : axis == kAxisY ? q.y : q.z;
}

// Planar projection along an axis; the cubic faces use the same three layouts.
Projected planar(const Vec3 &q, const AxisScale &s, int axis) {
    switch (axis) {
        case kAxisX:
            return {s.divide(q.z, kAxisZ) + kHalf, -s.divide(q.y, kAxisY) + kHalf};
        case kAxisY:
            return {s.divide(q.x, kAxisX) + kHalf, -s.divide(q.z, kAxisZ) + kHalf};
        default:
            return {s.divide(q.x, kAxisX) + kHalf, -s.divide(q.y, kAxisY) + kHalf};
    }
}

// u around the axis; v along it, the only place the cylinder uses size and scale.
Projected cylindrical(const Vec3 &q, const AxisScale &s, int axis) {
    double angle;
    switch (axis) {
        case kAxisX:
            angle = cylinderAngle(q.z, -q.y);
            break;
        case kAxisY:
            angle = cylinderAngle(-q.x, q.z);
            break;
        default:
            angle = cylinderAngle(-q.x, -q.y);
            break;
    }
    return {1.0 - angle / kTwoPi, -s.divide(component(q, axis), axis) + kHalf};
}

Projected spherical(const Vec3 &q, int axis) {
    SphereAngles a;
    switch (axis) {
        case kAxisX:
            a = sphereAngles(q.z, q.x, -q.y);
            break;
        case kAxisY:
            a = sphereAngles(-q.x, q.y, q.z);
            break;
        default:
            a = sphereAngles(-q.x, q.z, -q.y);
            break;
    }
    return {1.0 - a.longitude / kTwoPi, kHalf - a.latitude / kPi};
}

// The face whose axis the normal leans towards beyond 45 degrees; anything else, ties at the
// threshold included, takes face Z.
int cubicFace(const MapperInstance &instance, const host::ShadingRecord &record, int channel,
              bool smooth) {
    const double *n = smooth ? record.shadingNormal : record.geometricNormal;
    double a[3] = {n[0], n[1], n[2]};
    if (instance.worldCoords[channel] == 0) {
        const double *m = record.objectDirection;
        for (int i = 0; i < 3; ++i)
            a[i] = m[3 * i] * n[0] + m[3 * i + 1] * n[1] + m[3 * i + 2] * n[2];
    }
    const double ax = std::fabs(a[0]);
    const double ay = std::fabs(a[1]);
    const double az = std::fabs(a[2]);
    constexpr double t = kCubicFaceThreshold;
    if (ax > t && ay < t && az < t) return kAxisX;
    if (ax < t && ay > t && az < t) return kAxisY;
    return kAxisZ;
}

// Exactly 0 and exactly 1 lie inside.
bool outsideUnit(double x) {
    return x < 0.0 || x > 1.0;
}

}  // namespace

Vec3 referencePosition(const MapperInstance &instance, const host::ShadingRecord &record,
                       int channel) {
    const double *p =
        instance.worldCoords[channel] == 1 ? record.worldPosition : record.objectPosition;
    const double *offset = instance.refPosition[channel];
    double x = p[0] - offset[0];
    double y = p[1] - offset[1];
    double z = p[2] - offset[2];

    // Negated heading, pitch and bank, each turn starting from the previous one's result.
    const double *c = instance.refRotationCos[channel];
    const double *s = instance.refRotationSin[channel];
    double nx = x * c[0] + z * s[0];
    double nz = z * c[0] - x * s[0];
    x = nx;
    z = nz;
    double ny = y * c[1] - z * s[1];
    nz = y * s[1] + z * c[1];
    y = ny;
    z = nz;
    nx = x * c[2] - y * s[2];
    ny = y * c[2] + x * s[2];
    return {nx, ny, z};
}

bool projectSample(const MapperInstance &instance, const host::ShadingRecord &record, int channel,
                   const Vec3 &reference, const double centre[3], const double size[3],
                   const double entryValues[6], TexturePoint &result) {
    const double *velocity = instance.velocityOffset[channel];
    const Vec3 q{reference.x - (centre[0] + velocity[0]), reference.y - (centre[1] + velocity[1]),
                 reference.z - (centre[2] + velocity[2])};
    const AxisScale scale{size, instance.refScale[channel]};
    // Type and axis come from files and presets; out-of-range values are pulled to the nearest
    // valid one rather than trusted.
    const int axis = std::clamp<int>(instance.textureAxis[channel], kAxisX, kAxisZ);
    const auto type = static_cast<TextureType>(
        std::clamp<int>(instance.textureType[channel], 0, kTextureTypeCount - 1));
    const double widthWrap = instance.widthWrap[channel];
    const double heightWrap = instance.heightWrap[channel];

    Projected at;
    bool testU = true;
    bool testV = true;
    switch (type) {
        case TextureType::Planar:
            at = planar(q, scale, axis);
            break;
        case TextureType::Cylindrical:
            at = cylindrical(q, scale, axis);
            if (widthWrap != 1.0) at.u = wrapUnit(at.u) * widthWrap;
            testU = false;
            break;
        case TextureType::Spherical:
            at = spherical(q, axis);
            if (widthWrap != 1.0) at.u = wrapUnit(at.u) * widthWrap;
            if (heightWrap != 1.0) at.v = wrapUnit(at.v) * heightWrap;
            testU = false;
            testV = false;
            break;
        case TextureType::Cubic:
        case TextureType::SmoothCubic:
            at = planar(q, scale,
                        cubicFace(instance, record, channel, type == TextureType::SmoothCubic));
            break;
    }

    if (testU && instance.widthRepeat[channel] == 0 && outsideUnit(at.u)) return false;
    if (testV && instance.heightRepeat[channel] == 0 && outsideUnit(at.v)) return false;

    // The warp source is stored per channel; keep it inside the six entry values.
    const int source = std::clamp<int>(instance.warpSource[channel], 0, kChannelCount - 1);
    const double warp = entryValues[source] - kHalf;
    result.u = wrapUnit(at.u + warp * instance.curWarpH[channel] * kWarpPercent);
    result.v = wrapUnit(at.v + warp * instance.curWarpV[channel] * kWarpPercent);
    return true;
}

void prepareReferenceRotation(MapperInstance &instance, int channel) {
    for (int k = 0; k < 3; ++k) {
        const double angle = -instance.refRotation[channel][k];
        instance.refRotationCos[channel][k] = std::cos(angle);
        instance.refRotationSin[channel][k] = std::sin(angle);
    }
}

}  // namespace velluto
