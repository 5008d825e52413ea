#include "shading/projection.h"

namespace velluto {

Vec3 referencePosition(const MapperInstance &instance, const host::ShadingRecord &record,
                       int channel) {
    const double *p = instance.worldCoords[channel] == 1 ? record.worldPosition
                                                         : record.objectPosition;
    return {p[0], p[1], p[2]};
}

bool projectSample(const MapperInstance &, const host::ShadingRecord &, int, const Vec3 &,
                   const double *, const double *, const double *, TexturePoint &result) {
    result = {0.5, 0.5};
    return true;
}

double cylinderAngle(double, double) { return 0.0; }

SphereAngles sphereAngles(double, double, double) { return {0.0, 0.0}; }

double wrapUnit(double x) { return x; }

void prepareReferenceRotation(MapperInstance &, int) {}

}  // namespace velluto
