/*
 * Decides per channel which steps the projection needs, prepares the origin and divisors it works
 * with, and detects channels whose projections agree. The cosines and sines from
 * prepareReferenceRotation must be current before planProjection runs, because the rotated flag is
 * derived from them. sameTextureProjection reads two finished plans together with the instance
 * values behind them, so neither may change in between.
 */
#include "preparation/projection_plan.h"

#include <algorithm>
#include <cmath>

#include "preparation/same_bits.h"
#include "record/enumerations.h"
#include "shading/frame_divisor.h"
#include "shading/planned_projection.h"
#include "shading/portable_math.h"

namespace velluto {

void planProjection(const MapperInstance &instance, int channel, ChannelPlan &plan) {
    // Type, axis and warp source come from files and presets; out-of-range values are pulled
    // to the nearest valid one rather than trusted.
    const auto type = static_cast<TextureType>(
        std::clamp<int>(instance.textureType[channel], 0, kTextureTypeCount - 1));
    plan.textureType = static_cast<int>(type);
    plan.axis = std::clamp<int>(instance.textureAxis[channel], kAxisX, kAxisZ);
    plan.warpSource = std::clamp<int>(instance.warpSource[channel], 0, kChannelCount - 1);
    plan.worldPosition = instance.worldCoords[channel] == 1;
    plan.rotated = false;
    // The comparison is by value, so a sine of -0 still counts as no rotation; one differing axis
    // is enough to set the flag.
    for (int k = 0; k < 3; ++k) {
        plan.rotated |= instance.refRotationCos[channel][k] != 1.0 ||
                        instance.refRotationSin[channel][k] != 0.0;
    }
    // Tested separately from worldPosition: a stored value other than 0 or 1 sets neither flag.
    plan.objectNormal = instance.worldCoords[channel] == 0;

    const bool cylindrical = type == TextureType::Cylindrical;
    const bool spherical = type == TextureType::Spherical;
    // The planar and cubic projections test both coordinates, the cylinder only v.
    plan.testU = !cylindrical && !spherical && instance.widthRepeat[channel] == 0;
    plan.testV = !spherical && instance.heightRepeat[channel] == 0;
    // A wrap amount of exactly 1 would scale nothing, so it leaves the flag off.
    plan.wrapU = (cylindrical || spherical) && instance.widthWrap[channel] != 1.0;
    plan.wrapV = spherical && instance.heightWrap[channel] != 1.0;
    // Projected coordinates are sums with 0.5 or differences from it and 1, never -0, unless a
    // negative wrap amount scales a coordinate of 0.
    const bool signedWrap = (plan.wrapU && std::signbit(instance.widthWrap[channel])) ||
                            (plan.wrapV && std::signbit(instance.heightWrap[channel]));
    // In floating point -0 + 0 gives 0, so adding a zero warp can still change a coordinate of -0;
    // the flag therefore stays false where one may occur.
    plan.zeroWarp =
        instance.curWarpH[channel] == 0.0 && instance.curWarpV[channel] == 0.0 && !signedWrap;
}

bool sameTextureProjection(const MapperInstance &m, int earlier, int later) {
    const ChannelPlan &a = m.channelPlan[earlier];
    const ChannelPlan &b = m.channelPlan[later];
    // The modes are compared first, because the checks below let the flags of a stand for both
    // channels.
    if (a.worldPosition != b.worldPosition || a.objectNormal != b.objectNormal ||
        a.rotated != b.rotated || a.textureType != b.textureType || a.axis != b.axis ||
        a.wrapU != b.wrapU || a.wrapV != b.wrapV) {
        return false;
    }
    if (!sameBits(m.refPosition[earlier], m.refPosition[later])) return false;
    // Without rotation the pairs may still differ in the sign of a zero sine, which must not
    // separate the channels.
    if (a.rotated && (!sameBits(m.refRotationCos[earlier], m.refRotationCos[later]) ||
                      !sameBits(m.refRotationSin[earlier], m.refRotationSin[later]))) {
        return false;
    }
    if (a.wrapU && !sameBits(m.widthWrap[earlier], m.widthWrap[later])) return false;
    if (a.wrapV && !sameBits(m.heightWrap[earlier], m.heightWrap[later])) return false;
    const ProjectionFrame &fa = a.texture;
    const ProjectionFrame &fb = b.texture;
    // The origin already contains the accumulated motion, so channels moving differently fail
    // here.
    if (!sameBits(fa.origin, fb.origin)) return false;
    // The sphere uses neither size nor scale.
    if (a.textureType == static_cast<int>(TextureType::Spherical)) return true;
    for (int k = 0; k < 3; ++k) {
        if (fa.division[k] != fb.division[k] || !sameDivisor(fa.size[k], fb.size[k]) ||
            !sameDivisor(fa.scale[k], fb.scale[k])) {
            return false;
        }
    }
    return true;
}

ProjectionFrame planFrame(const MapperInstance &instance, int channel, const double centre[3],
                          const double size[3]) {
    ProjectionFrame frame{};
    const double *velocity = instance.velocityOffset[channel];
    const double *scale = instance.refScale[channel];
    for (int k = 0; k < 3; ++k) {
        // With a centre of 2 and a steady velocity of 0.5, the third prepared frame after
        // initRender gets 3.5, as velocityOffset grows by one step per frame.
        frame.origin[k] = centre[k] + velocity[k];
        frame.size[k] = makeFrameDivisor(size[k]);
        frame.scale[k] = makeFrameDivisor(scale[k]);
        // Derived from the two divisors just made, so it must follow them.
        frame.division[k] = axisDivision(frame.size[k], frame.scale[k]);
    }
    return frame;
}

void prepareReferenceRotation(MapperInstance &instance, int channel) {
    for (int k = 0; k < 3; ++k) {
        // Negated so that the pair turns opposite to the reference's rotation; the cosine is the
        // same either way, only the sine changes sign.
        const double angle = -instance.refRotation[channel][k];
        instance.refRotationCos[channel][k] = portableCos(angle);
        instance.refRotationSin[channel][k] = portableSin(angle);
    }
}

}  // namespace velluto
