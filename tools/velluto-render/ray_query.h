// Queries to the ray tracer, one ray or a packet of them, and the callbacks of the curved
// analytic shapes (spheres, cylinders): they intersect the exact double-precision rays, which
// the query carries lane by lane.
#pragma once

#include <embree3/rtcore.h>

#include <cstddef>

#include "geometry.h"

namespace render {

// Rays traced together: the widest packet the ray tracer takes in one call.
inline constexpr int kPacketSize = 16;

// An object as placed for one frame, as the callbacks need it.
struct PlacedObject {
    const Shape *shape = nullptr;  // null for a mesh
    Vec3 position, scaling;
    Mat3 toObjectRotation;  // world directions into object axes
    bool unitScale = true;  // scaling 1, 1, 1: nothing to divide by

    // The ray in object axes; it keeps the world ray's parameter, so t compares across
    // objects.
    [[gnu::always_inline]] Ray toObject(const Ray &ray) const {
        const Vec3 origin = toObjectRotation * (ray.origin - position);
        const Vec3 direction = toObjectRotation * ray.direction;
        if (unitScale) return {origin, direction};
        return {divide(origin, scaling), divide(direction, scaling)};
    }
};

// One ray of a query. The tracer's ray carries the lane's number as its id, since the tracer
// may regroup a packet's rays before it calls back.
struct QueryLane {
    const Ray *ray;     // the exact world ray, the caller's
    double tMax;        // the exact limit: tMax, then the nearest curved hit's t
    float tMaxRounded;  // the tracer's tfar while tMax is the limit
    Hit local;          // the nearest curved hit, in object space
};

// The tracer hands the context back to the callbacks, so it comes first.
struct RayQuery {
    RTCIntersectContext context;
    const PlacedObject *objects;  // by object index (the instance's id)
    // Not cleared: a lane is set when its ray is added, and only its ray's callbacks read it
    // (clearing all of them took a query as long as filling a packet).
    union {
        QueryLane lanes[kPacketSize];
    };
    RayQuery() {}
};

// How the rays of a query go. A packet of nearest-hit rays holds neighbours in the image, or
// rays leaving such neighbours: the tracer's traversal for coherent packets pays off even for
// the bounces (about 3 % of a frame). Shadow rays gain nothing from it, and the tracer
// (Embree 3.13) was seen never to return from a coherent occlusion query on curved shapes
// placed without an instance, so they stay incoherent.
enum class RayCoherence { Incoherent, Coherent };
void startQuery(RayQuery &query, const PlacedObject *objects,
                RayCoherence coherence = RayCoherence::Incoherent);
// Inline, as setPacketRay: they run for every ray of every packet.
inline void setLane(RayQuery &query, unsigned lane, const Ray &ray, double tMax) {
    QueryLane &q = query.lanes[lane];
    q.ray = &ray;
    q.tMax = tMax;
    q.tMaxRounded = static_cast<float>(tMax);
}

// The tracer's single-precision ray for lane 0 of a query.
void setTracerRay(RTCRay &out, const RayQuery &query, unsigned mask);
// The fields every lane of a packet shares (tnear, time, flags) and the lanes' ids, for the
// whole packet at once, every lane left out (see leaveOutLanes); then setPacketRay fills what
// differs from lane to lane.
void startPacketRays(RTCRay16 &out);
// Every lane's ray made empty (tfar below tnear; its other fields are then never read).
// Where the processor lacks the packet's width (no AVX-512), the tracer splits the packet as
// a stream, which ignores the valid mask and traces every lane that is not empty: a lane
// left out must hold such a ray.
void leaveOutLanes(RTCRay16 &out);
// A lane's ray, rounded from the values the caller holds (not read back from the query's
// lane, which the compiler cannot tell apart from the packet it writes).
inline void setPacketRay(RTCRay16 &out, unsigned lane, Vec3 origin, Vec3 direction, float tfar,
                         unsigned mask) {
    out.org_x[lane] = static_cast<float>(origin.x);
    out.org_y[lane] = static_cast<float>(origin.y);
    out.org_z[lane] = static_cast<float>(origin.z);
    out.dir_x[lane] = static_cast<float>(direction.x);
    out.dir_y[lane] = static_cast<float>(direction.y);
    out.dir_z[lane] = static_cast<float>(direction.z);
    out.tfar[lane] = tfar;
    out.mask[lane] = mask;
}

// User geometry of one curved shape, in object space; the shape must outlive it.
RTCGeometry newCurvedGeometry(RTCDevice device, const Shape &shape);

}  // namespace render
