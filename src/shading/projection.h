// Texture projection: a sample's position to image coordinates in 0..1.
#pragma once

#include "host/shading_record.h"
#include "instance/record/mapper_instance.h"
#include "shading/vec3.h"

namespace velluto {

// Sample position in the channel's texture frame: object or world position, less the
// reference position, turned by the negated reference rotation. Shared by the texture and the
// alpha coordinates of one channel.
Vec3 referencePosition(const MapperInstance &instance, const host::ShadingRecord &record,
                       int channel);

// Projects `reference` with the given centre and size. Answers false for the outside result
// (a coordinate beyond a non-repeating edge), which ends the shading pass.
bool projectSample(const MapperInstance &instance, const host::ShadingRecord &record, int channel,
                   const Vec3 &reference, const double centre[3], const double size[3],
                   const double entryValues[6], TexturePoint &result);

// The angle -atan2(p, q) brought into [-pi/2, 3pi/2).
double cylinderAngle(double p, double q);

struct SphereAngles {
    double longitude, latitude;
};
SphereAngles sphereAngles(double p, double h, double q);

// wrapUnit for x outside 0..1 (or not a number).
double wrapUnitOutside(double x);

// x brought into 0..1: 1.0 stays 1.0, positive integers give 1, zero and negative integers 0.
// Inline, as most coordinates already lie inside and need only the test.
inline double wrapUnit(double x) {
    if (x >= 0.0 && x <= 1.0) [[likely]]
        return x;
    return wrapUnitOutside(x);
}

// Fills refRotationCos and refRotationSin of the channel from refRotation. Frame preparation
// calls it whenever refRotation changes.
void prepareReferenceRotation(MapperInstance &instance, int channel);

}  // namespace velluto
