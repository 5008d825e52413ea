// Queries to the ray tracer, one ray or a packet, and the callbacks that intersect curved
// shapes exactly.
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

// The callbacks see the rays of one instance, a packet of N in the tracer's layout (N = 1 for
// a single ray); the object is the instance being visited.
void intersectCurved(const RTCIntersectFunctionNArguments *args) {
    RayQuery &query = *reinterpret_cast<RayQuery *>(args->context);
    const unsigned object = args->context->instID[0];
    const PlacedObject &placed = query.objects[object];
    const unsigned n = args->N;
    RTCRayN *rays = RTCRayHitN_RayN(args->rayhit, n);
    RTCHitN *hits = RTCRayHitN_HitN(args->rayhit, n);
    for (unsigned i = 0; i < n; ++i) {
        if (args->valid[i] == 0) continue;
        QueryLane &lane = query.lanes[RTCRayN_id(rays, n, i)];
        float &tfar = RTCRayN_tfar(rays, n, i);
        // A triangle the tracer met since the last curved hit has lowered tfar below it.
        const double limit = tfar == lane.tMaxRounded ? lane.tMax : tfar;
        // A miss leaves the lane's nearer hit as it was.
        Hit &hit = lane.local;
        if (!placed.shape->intersect(placed.toObject(*lane.ray), limit, hit)) continue;
        lane.tMax = hit.t;
        lane.tMaxRounded = static_cast<float>(hit.t);
        tfar = lane.tMaxRounded;
        RTCHitN_geomID(hits, n, i) = args->geomID;
        RTCHitN_primID(hits, n, i) = args->primID;
        RTCHitN_instID(hits, n, i, 0) = object;
        RTCHitN_u(hits, n, i) = RTCHitN_v(hits, n, i) = 0.0f;
        RTCHitN_Ng_x(hits, n, i) = static_cast<float>(hit.geometricNormal.x);
        RTCHitN_Ng_y(hits, n, i) = static_cast<float>(hit.geometricNormal.y);
        RTCHitN_Ng_z(hits, n, i) = static_cast<float>(hit.geometricNormal.z);
    }
}

void occludedCurved(const RTCOccludedFunctionNArguments *args) {
    const RayQuery &query = *reinterpret_cast<const RayQuery *>(args->context);
    const PlacedObject &placed = query.objects[args->context->instID[0]];
    const unsigned n = args->N;
    for (unsigned i = 0; i < n; ++i) {
        if (args->valid[i] == 0) continue;
        const QueryLane &lane = query.lanes[RTCRayN_id(args->ray, n, i)];
        if (placed.shape->occludes(placed.toObject(*lane.ray), lane.tMax)) {
            RTCRayN_tfar(args->ray, n, i) = -std::numeric_limits<float>::infinity();
        }
    }
}

}  // namespace

void startQuery(RayQuery &query, const PlacedObject *objects, RayCoherence coherence) {
    rtcInitIntersectContext(&query.context);
    if (coherence == RayCoherence::Coherent) {
        query.context.flags = RTC_INTERSECT_CONTEXT_FLAG_COHERENT;
    }
    query.objects = objects;
}

// Each row of four is written with one store: the tracer reads them as vectors, and a vector
// read of scalar stores stalls the processor. The id (0) is lane 0.
void setTracerRay(RTCRay &out, const RayQuery &query, unsigned mask) {
    const QueryLane &lane = query.lanes[0];
    const Ray &ray = *lane.ray;
    _mm_store_ps(&out.org_x,
                 _mm_setr_ps(static_cast<float>(ray.origin.x), static_cast<float>(ray.origin.y),
                             static_cast<float>(ray.origin.z), static_cast<float>(kRayEpsilon)));
    _mm_store_ps(&out.dir_x, _mm_setr_ps(static_cast<float>(ray.direction.x),
                                         static_cast<float>(ray.direction.y),
                                         static_cast<float>(ray.direction.z), 0.0f));
    _mm_store_si128(
        reinterpret_cast<__m128i *>(&out.tfar),
        _mm_setr_epi32(std::bit_cast<int>(lane.tMaxRounded), static_cast<int>(mask), 0, 0));
}

void startPacketRays(RTCRay16 &out) {
    // Four lanes to a store: the tracer reads the rows as vectors.
    const __m128 tnear = _mm_set1_ps(static_cast<float>(kRayEpsilon));
    const __m128 empty = _mm_set1_ps(-std::numeric_limits<float>::infinity());
    for (int lane = 0; lane < kPacketSize; lane += 4) {
        _mm_store_ps(&out.tnear[lane], tnear);
        _mm_store_ps(&out.time[lane], _mm_setzero_ps());
        _mm_store_ps(&out.tfar[lane], empty);
        _mm_store_si128(reinterpret_cast<__m128i *>(&out.id[lane]),
                        _mm_setr_epi32(lane, lane + 1, lane + 2, lane + 3));
        _mm_store_si128(reinterpret_cast<__m128i *>(&out.flags[lane]), _mm_setzero_si128());
    }
}

void leaveOutLanes(RTCRay16 &out) {
    const __m128 empty = _mm_set1_ps(-std::numeric_limits<float>::infinity());
    for (int lane = 0; lane < kPacketSize; lane += 4) _mm_store_ps(&out.tfar[lane], empty);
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
