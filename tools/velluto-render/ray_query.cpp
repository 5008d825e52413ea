// Queries to the ray tracer, and the callbacks that intersect curved shapes exactly.
#include "ray_query.h"

#include <immintrin.h>

#include <bit>
#include <cmath>
#include <limits>
#include <type_traits>

namespace render {

namespace {

static_assert(std::is_standard_layout_v<RayQuery>);

// Widens a curved shape's bounds (relative to its coordinates) so that the tracer's
// single-precision ray never misses a shape the exact ray meets.
constexpr double kBoundsMargin = 1e-5;

const Shape &shapeOf(void *userData) {
    return *static_cast<const Shape *>(userData);
}

void curvedBounds(const RTCBoundsFunctionArguments *args) {
    const Bounds b = shapeOf(args->geometryUserPtr).bounds();
    float lower[3] = {}, upper[3] = {};
    for (int axis = 0; axis < 3; ++axis) {
        const double margin =
            kBoundsMargin * (1.0 + std::max(std::fabs(b.lower[axis]), std::fabs(b.upper[axis])));
        lower[axis] = static_cast<float>(b.lower[axis] - margin);
        upper[axis] = static_cast<float>(b.upper[axis] + margin);
    }
    RTCBounds &out = *args->bounds_o;
    out.lower_x = lower[0], out.lower_y = lower[1], out.lower_z = lower[2];
    out.upper_x = upper[0], out.upper_y = upper[1], out.upper_z = upper[2];
}

// Only single rays are traced (rtcIntersect1, rtcOccluded1): N is 1, and the ray layout is
// that of RTCRayHit and RTCRay. The object is the instance being visited.
void intersectCurved(const RTCIntersectFunctionNArguments *args) {
    if (args->N != 1 || args->valid[0] == 0) return;
    RayQuery &query = *reinterpret_cast<RayQuery *>(args->context);
    RTCRayHit &rayHit = *reinterpret_cast<RTCRayHit *>(args->rayhit);
    const unsigned object = args->context->instID[0];
    const PlacedObject &placed = query.objects[object];
    // A triangle the tracer met since the last curved hit has lowered tfar below it.
    const double limit = rayHit.ray.tfar == query.tMaxRounded ? query.tMax : rayHit.ray.tfar;
    Hit hit;
    if (!placed.shape->intersect(placed.toObject(*query.ray), limit, hit)) return;
    query.tMax = hit.t;
    query.tMaxRounded = static_cast<float>(hit.t);
    query.object = object;
    query.local = hit;
    rayHit.ray.tfar = query.tMaxRounded;
    rayHit.hit.geomID = args->geomID;
    rayHit.hit.primID = args->primID;
    rayHit.hit.instID[0] = object;
    rayHit.hit.u = rayHit.hit.v = 0.0f;
    rayHit.hit.Ng_x = static_cast<float>(hit.geometricNormal.x);
    rayHit.hit.Ng_y = static_cast<float>(hit.geometricNormal.y);
    rayHit.hit.Ng_z = static_cast<float>(hit.geometricNormal.z);
}

void occludedCurved(const RTCOccludedFunctionNArguments *args) {
    if (args->N != 1 || args->valid[0] == 0) return;
    const RayQuery &query = *reinterpret_cast<const RayQuery *>(args->context);
    RTCRay &ray = *reinterpret_cast<RTCRay *>(args->ray);
    const PlacedObject &placed = query.objects[args->context->instID[0]];
    Hit hit;
    if (placed.shape->intersect(placed.toObject(*query.ray), query.tMax, hit)) {
        ray.tfar = -std::numeric_limits<float>::infinity();
    }
}

}  // namespace

RayQuery newQuery(const Ray &ray, double tMax, const PlacedObject *objects) {
    RayQuery query;
    rtcInitIntersectContext(&query.context);
    query.ray = &ray;
    query.objects = objects;
    query.tMax = tMax;
    query.tMaxRounded = static_cast<float>(tMax);
    return query;
}

// Each row of four is written with one store: the tracer reads them as vectors, and a vector
// read of scalar stores stalls the processor.
void setTracerRay(RTCRay &out, const RayQuery &query, unsigned mask) {
    const Ray &ray = *query.ray;
    _mm_store_ps(&out.org_x,
                 _mm_setr_ps(static_cast<float>(ray.origin.x), static_cast<float>(ray.origin.y),
                             static_cast<float>(ray.origin.z), static_cast<float>(kRayEpsilon)));
    _mm_store_ps(&out.dir_x, _mm_setr_ps(static_cast<float>(ray.direction.x),
                                         static_cast<float>(ray.direction.y),
                                         static_cast<float>(ray.direction.z), 0.0f));
    _mm_store_si128(
        reinterpret_cast<__m128i *>(&out.tfar),
        _mm_setr_epi32(std::bit_cast<int>(query.tMaxRounded), static_cast<int>(mask), 0, 0));
}

RTCGeometry newCurvedGeometry(RTCDevice device, const Shape &shape) {
    RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_USER);
    rtcSetGeometryUserPrimitiveCount(geometry, 1);
    rtcSetGeometryUserData(geometry, const_cast<Shape *>(&shape));
    rtcSetGeometryBoundsFunction(geometry, curvedBounds, nullptr);
    rtcSetGeometryIntersectFunction(geometry, intersectCurved);
    rtcSetGeometryOccludedFunction(geometry, occludedCurved);
    return geometry;
}

}  // namespace render
