// Texture projection driven by a channel's per-frame plan (preparation/ builds it):
// the per-sample steps, inline so that the shading pass runs them without calls.
#pragma once

#include <cmath>
#include <numbers>

#include "host/shading_record.h"
#include "record/enumerations.h"
#include "record/mapper_instance.h"
#include "shading/frame_divisor.h"
#include "shading/projection.h"
#include "shading/vec3.h"

namespace velluto {

inline constexpr double kCubicFaceThreshold = 0.707106782;
inline constexpr double kWarpPercent = 0.01;

enum ProjectionAxis : int { kAxisX = 0, kAxisY = 1, kAxisZ = 2 };

// Sample position in the channel's texture frame (object or world position, less the reference
// position, turned by the negated reference rotation). kPlain: the plan's plainImage is set, so the
// settings it stands for are known here.
template <bool kPlain = false>
[[gnu::always_inline]] inline Vec3 plannedReference(const MapperInstance &m, int c,
                                                    const ChannelPlan &plan,
                                                    const host::ShadingRecord &record) {
    const double *p = plan.worldPosition ? record.worldPosition : record.objectPosition;
    const double *offset = m.refPosition[c];
    double x = p[0] - offset[0];
    double y = p[1] - offset[1];
    double z = p[2] - offset[2];
    // Turning by zero angles gives back the same position (for finite coordinates).
    if (kPlain || !plan.rotated) return {x, y, z};

    // Negated heading, pitch and bank, each turn starting from the previous one's result.
    const double *cs = m.refRotationCos[c];
    const double *sn = m.refRotationSin[c];
    double nx = x * cs[0] + z * sn[0];
    double nz = z * cs[0] - x * sn[0];
    x = nx;
    z = nz;
    double ny = y * cs[1] - z * sn[1];
    nz = y * sn[1] + z * cs[1];
    y = ny;
    z = nz;
    nx = x * cs[2] - y * sn[2];
    ny = y * cs[2] + x * sn[2];
    return {nx, ny, z};
}

// How one axis divides by its size and scale, settled per frame. A scale of exactly 1 (no
// reference object, or an unscaled one) divides by nothing: x / 1 is x for every double.
enum AxisDivision : std::uint8_t {
    kAxisUnit = 0,         // both are 1: the quotient is the value itself
    kAxisReciprocals = 1,  // both are powers of two: exact reciprocals multiply
    kAxisDivide = 2,       // divide (by a reciprocal where that one is exact)
    kAxisZero = 3,         // the size or the scale is 0
    kAxisSizeOnly = 4,     // the scale is 1: divide by the size alone
};

inline AxisDivision axisDivision(const FrameDivisor &size, const FrameDivisor &scale) {
    if (size.value == 0.0 || scale.value == 0.0) return kAxisZero;
    if (size.value == 1.0 && scale.value == 1.0) return kAxisUnit;
    if (scale.value == 1.0) return kAxisSizeOnly;
    if (size.exactReciprocal && scale.exactReciprocal) return kAxisReciprocals;
    return kAxisDivide;
}

// value / size / refScale of one axis, two divisions in that order. An axis whose size or scale is
// 0 would give an infinite or undefined quotient; it contributes 0 instead, which puts the sample
// on the image's centre line rather than handing a NaN onwards.
[[gnu::always_inline]] inline double divideAxis(const ProjectionFrame &frame, double value,
                                                int axis) {
    const std::uint8_t division = frame.division[axis];
    if (division == kAxisUnit) [[likely]]
        return value;
    if (division == kAxisSizeOnly) [[likely]]
        return divideBy(value, frame.size[axis]);
    if (division == kAxisReciprocals) {
        return value * frame.size[axis].reciprocal * frame.scale[axis].reciprocal;
    }
    if (division == kAxisZero) return 0.0;
    return divideBy(divideBy(value, frame.size[axis]), frame.scale[axis]);
}

// Component `axis` of q, chosen without indexing so that q can stay in registers.
inline double component(const double q[3], int axis) {
    return axis == kAxisX ? q[0] : (axis == kAxisY ? q[1] : q[2]);
}

// The planar projection along an axis (the cubic faces use the same three layouts): axis X
// reads (Z, Y) for (u, v), axis Y (X, Z), axis Z (X, Y).
[[gnu::always_inline]] inline TexturePoint planarAt(const ProjectionFrame &frame, const double q[3],
                                                    int axis) {
    const int uAxis = axis == kAxisX ? kAxisZ : kAxisX;
    const int vAxis = axis == kAxisY ? kAxisZ : kAxisY;
    const double uValue = axis == kAxisX ? q[2] : q[0];
    const double vValue = axis == kAxisY ? q[2] : q[1];
    return {divideAxis(frame, uValue, uAxis) + 0.5, -divideAxis(frame, vValue, vAxis) + 0.5};
}

// u around the axis; v along it, the only place the cylinder uses size and scale.
[[gnu::always_inline]] inline TexturePoint cylindricalAt(const ProjectionFrame &frame,
                                                         const double q[3], int axis) {
    double angle;
    switch (axis) {
        case kAxisX:
            angle = cylinderAngle(q[2], -q[1]);
            break;
        case kAxisY:
            angle = cylinderAngle(-q[0], q[2]);
            break;
        default:
            angle = cylinderAngle(-q[0], -q[1]);
            break;
    }
    return {1.0 - angle / (2.0 * std::numbers::pi),
            -divideAxis(frame, component(q, axis), axis) + 0.5};
}

[[gnu::always_inline]] inline TexturePoint sphericalAt(const double q[3], int axis) {
    SphereAngles a;
    switch (axis) {
        case kAxisX:
            a = sphereAngles(q[2], q[0], -q[1]);
            break;
        case kAxisY:
            a = sphereAngles(-q[0], q[1], q[2]);
            break;
        default:
            a = sphereAngles(-q[0], q[2], -q[1]);
            break;
    }
    return {1.0 - a.longitude / (2.0 * std::numbers::pi), 0.5 - a.latitude / std::numbers::pi};
}

// The face whose axis the normal leans towards beyond 45 degrees; anything else, ties at the
// threshold included, takes face Z.
[[gnu::always_inline]] inline int cubicFace(const ChannelPlan &plan,
                                            const host::ShadingRecord &record) {
    const bool smooth = plan.textureType == static_cast<int>(TextureType::SmoothCubic);
    const double *n = smooth ? record.shadingNormal : record.geometricNormal;
    double a[3] = {n[0], n[1], n[2]};
    if (plan.objectNormal) {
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
inline bool outsideUnit(double x) {
    return x < 0.0 || x > 1.0;
}

// Projects `reference` through `frame`: the coordinates after the wrap amounts, before the
// repeat tests and the warp. kPlain: the planar projection alone, along kPlainAxis when that
// is an axis (the plan's otherwise).
template <bool kPlain = false, int kPlainAxis = -1>
[[gnu::always_inline]] inline TexturePoint projectedPoint(const MapperInstance &m, int c,
                                                          const ChannelPlan &plan,
                                                          const ProjectionFrame &frame,
                                                          const host::ShadingRecord &record,
                                                          const Vec3 &reference) {
    const double q[3] = {reference.x - frame.origin[0], reference.y - frame.origin[1],
                         reference.z - frame.origin[2]};
    TexturePoint at;
    if constexpr (kPlain) {
        at = planarAt(frame, q, kPlainAxis >= 0 ? kPlainAxis : plan.axis);
    } else {
        switch (static_cast<TextureType>(plan.textureType)) {
            case TextureType::Planar:
                at = planarAt(frame, q, plan.axis);
                break;
            case TextureType::Cylindrical:
                at = cylindricalAt(frame, q, plan.axis);
                if (plan.wrapU) at.u = wrapUnit(at.u) * m.widthWrap[c];
                break;
            case TextureType::Spherical:
                at = sphericalAt(q, plan.axis);
                if (plan.wrapU) at.u = wrapUnit(at.u) * m.widthWrap[c];
                if (plan.wrapV) at.v = wrapUnit(at.v) * m.heightWrap[c];
                break;
            default:  // the cubic projections
                at = planarAt(frame, q, cubicFace(plan, record));
                break;
        }
    }
    return at;
}

// The repeat tests and the warp on projected coordinates. Answers false for the outside result
// (a coordinate beyond a non-repeating edge), which ends the shading pass. A plain channel's
// planar projection tests no edge and never ends it.
template <bool kPlain = false>
[[gnu::always_inline]] inline bool finishProjection(const MapperInstance &m, int c,
                                                    const ChannelPlan &plan, TexturePoint at,
                                                    const double entryValues[6],
                                                    TexturePoint &result) {
    if constexpr (!kPlain) {
        if (plan.testU && outsideUnit(at.u)) return false;
        if (plan.testV && outsideUnit(at.v)) return false;
    }
    const double warp = entryValues[plan.warpSource] - 0.5;
    if (plan.zeroWarp) {
        // Zero amounts add a zero to coordinates that are never -0 here, which changes none;
        // a non-finite entry value makes them not a number, which wraps to 0.
        if (!std::isfinite(warp)) [[unlikely]] {
            result = {0.0, 0.0};
            return true;
        }
        result.u = wrapUnit(at.u);
        result.v = wrapUnit(at.v);
        return true;
    }
    result.u = wrapUnit(at.u + warp * m.curWarpH[c] * kWarpPercent);
    result.v = wrapUnit(at.v + warp * m.curWarpV[c] * kWarpPercent);
    return true;
}

// Projects `reference` through `frame`, then the repeat tests and the warp; false for the
// outside result.
template <bool kPlain = false>
[[gnu::always_inline]] inline bool projectPlanned(
    const MapperInstance &m, int c, const ChannelPlan &plan, const ProjectionFrame &frame,
    const host::ShadingRecord &record, const Vec3 &reference, const double entryValues[6],
    TexturePoint &result) {
    const TexturePoint at = projectedPoint<kPlain>(m, c, plan, frame, record, reference);
    return finishProjection<kPlain>(m, c, plan, at, entryValues, result);
}

}  // namespace velluto
