/*
 * Works out, ahead of shading, how one channel projects its texture: the projection choices, the
 * frame that positions are measured in, and the reference rotation as cosines and sines.
 * prepareReferenceRotation writes the rotation terms that planProjection reads, so it has to run
 * first whenever the angles change. planFrame uses neither of them; it takes centre and size from
 * its caller and the velocity offset and reference scale from the record.
 */
#include "instance/preparation/projection_plan.h"

#include <algorithm>
#include <cmath>

#include "instance/record/enumerations.h"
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
    for (int k = 0; k < 3; ++k) {
        // Exact comparison: one axis whose cosine is not 1 or whose sine is not 0 is enough to
        // turn rotation on.
        plan.rotated |= instance.refRotationCos[channel][k] != 1.0 ||
                        instance.refRotationSin[channel][k] != 0.0;
    }
    // A worldCoords of 0 sets objectNormal and 1 sets worldPosition; any other value leaves both
    // false.
    plan.objectNormal = instance.worldCoords[channel] == 0;

    const bool cylindrical = type == TextureType::Cylindrical;
    const bool spherical = type == TextureType::Spherical;
    // The planar and cubic projections test both coordinates, the cylinder only v.
    plan.testU = !cylindrical && !spherical && instance.widthRepeat[channel] == 0;
    // A cylinder with heightRepeat 0 and widthWrap 2.0 gets testV and wrapU, while testU and wrapV
    // stay false.
    plan.testV = !spherical && instance.heightRepeat[channel] == 0;
    plan.wrapU = (cylindrical || spherical) && instance.widthWrap[channel] != 1.0;
    plan.wrapV = spherical && instance.heightWrap[channel] != 1.0;
}

ProjectionFrame planFrame(const MapperInstance &instance, int channel, const double centre[3],
                          const double size[3]) {
    ProjectionFrame frame{};
    const double *velocity = instance.velocityOffset[channel];
    const double *scale = instance.refScale[channel];
    for (int k = 0; k < 3; ++k) {
        frame.origin[k] = centre[k] + velocity[k];
        frame.size[k] = makeFrameDivisor(size[k]);
        frame.scale[k] = makeFrameDivisor(scale[k]);
        // Built from the two divisors above, not the raw numbers, so it has to come after them.
        frame.division[k] = axisDivision(frame.size[k], frame.scale[k]);
    }
    return frame;
}

void prepareReferenceRotation(MapperInstance &instance, int channel) {
    for (int k = 0; k < 3; ++k) {
        // Negating the angle keeps the cosine and flips the sine, which gives the inverse rotation
        // about each axis.
        const double angle = -instance.refRotation[channel][k];
        instance.refRotationCos[channel][k] = portableCos(angle);
        instance.refRotationSin[channel][k] = portableSin(angle);
    }
}

}  // namespace velluto
