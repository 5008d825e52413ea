// One query to the ray tracer and the callbacks of the curved analytic shapes (spheres,
// cylinders): they intersect the exact double-precision ray, which the query carries.
#pragma once

#include <embree3/rtcore.h>

#include <cstddef>

#include "geometry.h"

namespace render {

// An object as placed for one frame, as the callbacks need it.
struct PlacedObject {
    const Shape *shape = nullptr;  // null for a mesh
    Vec3 position, scaling;
    Mat3 toObjectRotation;  // world directions into object axes

    // The ray in object axes; it keeps the world ray's parameter, so t compares across
    // objects.
    Ray toObject(const Ray &ray) const {
        return {divide(toObjectRotation * (ray.origin - position), scaling),
                divide(toObjectRotation * ray.direction, scaling)};
    }
};

// The tracer hands the context back to the callbacks, so it comes first.
struct RayQuery {
    RTCIntersectContext context;
    const Ray *ray;               // the exact world ray, the caller's
    const PlacedObject *objects;  // by object index (the instance's id)
    double tMax;                  // the exact limit: tMax, then the nearest curved hit's t
    float tMaxRounded;            // the tracer's tfar while tMax is the limit
    std::size_t object = 0;       // the nearest curved hit's object
    Hit local;                    // and the hit, in object space
};

RayQuery newQuery(const Ray &ray, double tMax, const PlacedObject *objects);

// The tracer's single-precision ray for a query.
void setTracerRay(RTCRay &out, const RayQuery &query, unsigned mask);

// User geometry of one curved shape, in object space; the shape must outlive it.
RTCGeometry newCurvedGeometry(RTCDevice device, const Shape &shape);

}  // namespace render
