// Placing the objects for a frame in the ray tracer, each an instance of its structure, and
// asking it for hits. Curved shapes report exact hits from their callbacks; the hits the
// tracer finds on triangles (meshes, flat shapes) are worked out again in double precision.
#include "scene_world.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace render {

namespace {

// Geometry masks: a bit of its own for each of the first objects, so that a ray can leave out
// the object it starts from; the others share one bit for the opaque and one for the
// transparent. A shadow ray asks once for any opaque occluder, then walks the transparent
// ones, which let light through by their transparency.
constexpr std::size_t kObjectsWithOwnBit = 30;
constexpr unsigned kOtherOpaqueBit = 1u << 30;
constexpr unsigned kOtherTransparentBit = 1u << 31;
constexpr unsigned kEveryMask = ~0u;
constexpr int kMaxShadowOccluders = 8;
// Offset along a shadow ray past a transparent occluder it has crossed.
constexpr double kOccluderBias = 1e-5;

// Object to world axes as the tracer's column-major 3 x 4 matrix.
std::array<float, 12> instanceTransform(const Placement &placement) {
    std::array<float, 12> m{};
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            m[column * 3 + row] =
                static_cast<float>(placement.rotation.m[row][column] * placement.scaling[column]);
        }
    }
    for (int row = 0; row < 3; ++row) m[9 + row] = static_cast<float>(placement.position[row]);
    return m;
}

}  // namespace

SceneWorld::SceneWorld(const Scene &scene, const SceneShapes &shapes, double frame)
    : scene_(scene), shapes_(shapes), world_(rtcNewScene(shapes.device())) {
    const std::size_t count = scene.objects.size();
    placements_.reserve(count);
    objects_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Placement p = placementAt(scene.objects[i].motion, frame);
        placements_.push_back(p);
        const bool unitScale = p.scaling.x == 1.0 && p.scaling.y == 1.0 && p.scaling.z == 1.0;
        objects_.push_back(
            {shapes.shape(i), p.position, p.scaling, p.rotation.transposed(), unitScale});
        convex_.push_back(shapes.shape(i) != nullptr ? 1 : 0);
    }
    // A single level of instances: the tracer then walks one structure per query.
    for (std::size_t i = 0; i < count; ++i) {
        RTCGeometry instance = rtcNewGeometry(shapes.device(), RTC_GEOMETRY_TYPE_INSTANCE);
        rtcSetGeometryInstancedScene(instance, shapes.scene(i));
        const std::array<float, 12> transform = instanceTransform(placements_[i]);
        rtcSetGeometryTransform(instance, 0, RTC_FORMAT_FLOAT3X4_COLUMN_MAJOR, transform.data());
        const bool transparent = scene.objects[i].surface.transparency > 0.0;
        const unsigned mask = i < kObjectsWithOwnBit ? 1u << i
                              : transparent          ? kOtherTransparentBit
                                                     : kOtherOpaqueBit;
        masks_.push_back(mask);
        (transparent ? transparentMask_ : opaqueMask_) |= mask;
        rtcSetGeometryMask(instance, mask);
        rtcCommitGeometry(instance);
        rtcAttachGeometryByID(world_.get(), instance, static_cast<unsigned>(i));
        rtcReleaseGeometry(instance);
    }
    rtcCommitScene(world_.get());
}

unsigned SceneWorld::without(unsigned mask, std::size_t leaving) const {
    // An object sharing its bit with others cannot be left out alone.
    if (leaving < kObjectsWithOwnBit) mask &= ~masks_[leaving];
    return mask;
}

// What the tracer reports for one ray, read out of its single-ray or packet layout.
struct SceneWorld::TracerHit {
    unsigned geometry = RTC_INVALID_GEOMETRY_ID;
    unsigned instance = RTC_INVALID_GEOMETRY_ID;
    unsigned primitive = 0;
    float t = 0.0f, u = 0.0f, v = 0.0f;
    Vec3 normal;  // unnormalised, in object axes
};

bool SceneWorld::intersect(const Ray &ray, double tMax, WorldHit &hit, std::size_t leaving) const {
    return nearest(ray, tMax, without(kEveryMask, leaving), hit);
}

void SceneWorld::intersect(std::span<const RayRequest> rays, std::span<WorldHit> hits) const {
    unsigned masks[kPacketSize];
    for (std::size_t first = 0; first < rays.size(); first += kPacketSize) {
        const int count = static_cast<int>(std::min<std::size_t>(kPacketSize, rays.size() - first));
        for (int i = 0; i < count; ++i) masks[i] = without(kEveryMask, rays[first + i].leaving);
        nearestPacket(&rays[first], masks, count, &hits[first]);
    }
}

// The hit is written where it will stay: a hit built aside and copied in is read back in
// wider pieces than it was written, which stalls the processor.
[[gnu::always_inline]] inline void SceneWorld::exactFlatHit(std::size_t object, const Ray &ray,
                                                            const TracerHit &found,
                                                            Hit &hit) const {
    const PlacedObject &placed = objects_[object];
    const Ray local = placed.toObject(ray);
    // The flat shapes called directly, inline, rather than through the shape's table.
    const bool met =
        scene_.objects[object].shape == ShapeType::Plane
            ? static_cast<const Plane &>(*placed.shape).Plane::intersect(local, HUGE_VAL, hit)
            : static_cast<const Box &>(*placed.shape).Box::intersect(local, HUGE_VAL, hit);
    if (met) return;
    // Missed by rounding at an edge: the tracer's own answer.
    hit.t = found.t;
    hit.position = local.origin + local.direction * hit.t;
    hit.geometricNormal = normalize(found.normal);
    hit.shadingNormal = hit.geometricNormal;
}

[[gnu::always_inline]] inline void SceneWorld::exactHit(const Ray &ray, const QueryLane &lane,
                                                        const TracerHit &found,
                                                        WorldHit &hit) const {
    if (found.geometry == RTC_INVALID_GEOMETRY_ID) {
        hit.object = kNoObject;
        return;
    }
    const std::size_t object = found.instance;
    hit.object = object;
    if (const TriangleMesh *mesh = shapes_.mesh(object)) {
        const TriangleHit triangle{found.primitive, found.t, found.u, found.v};
        mesh->exactHit(objects_[object].toObject(ray), triangle, hit.local);
        hit.position = ray.origin + ray.direction * hit.local.t;
        hit.geometricNormal = normalToWorld(object, hit.local.geometricNormal);
        // A flat-shaded mesh has one normal: transform it once.
        const Vec3 &n = hit.local.shadingNormal, &g = hit.local.geometricNormal;
        const bool sameNormal = n.x == g.x && n.y == g.y && n.z == g.z;
        hit.shadingNormal = sameNormal ? hit.geometricNormal : normalToWorld(object, n);
        return;
    }
    // An analytic shape's shading normal is its geometric one.
    double t;
    Vec3 normal;
    if (shapes_.curved(object)) {
        hit.local = lane.local;  // the exact hit its callback found
        t = lane.local.t;
        normal = lane.local.geometricNormal;
    } else {
        exactFlatHit(object, ray, found, hit.local);
        t = hit.local.t;
        normal = hit.local.geometricNormal;
    }
    hit.position = ray.origin + ray.direction * t;
    const Vec3 worldNormal = normalToWorld(object, normal);
    hit.geometricNormal = worldNormal;
    hit.shadingNormal = worldNormal;
}

bool SceneWorld::nearest(const Ray &ray, double tMax, unsigned mask, WorldHit &hit) const {
    RayQuery query;
    startQuery(query, objects_.data());
    setLane(query, 0, ray, tMax);
    RTCRayHit rayHit;
    setTracerRay(rayHit.ray, query, mask);
    rayHit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    rayHit.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
    rtcIntersect1(world_.get(), &query.context, &rayHit);
    const TracerHit found{rayHit.hit.geomID,
                          rayHit.hit.instID[0],
                          rayHit.hit.primID,
                          rayHit.ray.tfar,
                          rayHit.hit.u,
                          rayHit.hit.v,
                          {rayHit.hit.Ng_x, rayHit.hit.Ng_y, rayHit.hit.Ng_z}};
    exactHit(ray, query.lanes[0], found, hit);
    return hit.object != kNoObject;
}

void SceneWorld::nearestPacket(const RayRequest *rays, const unsigned *masks, int count,
                               WorldHit *hits) const {
    RayQuery query;
    startQuery(query, objects_.data(), RayCoherence::Coherent);
    alignas(64) int valid[kPacketSize] = {};
    alignas(64) RTCRayHit16 packet;
    startPacketRays(packet.ray);
    for (int i = 0; i < count; ++i) {
        const auto lane = static_cast<unsigned>(i);
        const Ray &ray = rays[i].ray;
        setLane(query, lane, ray, rays[i].tMax);
        setPacketRay(packet.ray, lane, ray.origin, ray.direction, static_cast<float>(rays[i].tMax),
                     masks[i]);
        packet.hit.geomID[i] = RTC_INVALID_GEOMETRY_ID;
        packet.hit.instID[0][i] = RTC_INVALID_GEOMETRY_ID;
        valid[i] = masks[i] != 0 ? -1 : 0;
    }
    rtcIntersect16(valid, world_.get(), &query.context, &packet);
    for (int i = 0; i < count; ++i) {
        const RTCHit16 &h = packet.hit;
        const TracerHit found{h.geomID[i],
                              h.instID[0][i],
                              h.primID[i],
                              packet.ray.tfar[i],
                              h.u[i],
                              h.v[i],
                              {h.Ng_x[i], h.Ng_y[i], h.Ng_z[i]}};
        if (valid[i] != 0) {
            exactHit(rays[i].ray, query.lanes[i], found, hits[i]);
        } else {
            hits[i].object = kNoObject;
        }
    }
}

double SceneWorld::transmittance(const Ray &ray, double distance, std::size_t leaving) const {
    double visible = 0.0;
    ShadowPacket packet(*this);
    packet.add(ray.origin, ray.direction, distance, leaving, visible);
    packet.trace();
    return visible;
}

void SceneWorld::transmittance(std::span<const RayRequest> rays, std::span<double> visible) const {
    ShadowPacket packet(*this);
    for (std::size_t i = 0; i < rays.size(); ++i) {
        packet.add(rays[i].ray.origin, rays[i].ray.direction, rays[i].tMax, rays[i].leaving,
                   visible[i]);
    }
    packet.trace();
}

ShadowPacket::ShadowPacket(const SceneWorld &world) : world_(world) {
    startQuery(query_, world.objects_.data());
    startPacketRays(packet_);
}

void ShadowPacket::trace() {
    if (count_ == 0) return;
    // One query for any opaque occluder; the transparent ones are walked one by one.
    rtcOccluded16(valid_, world_.world_.get(), &query_.context, &packet_);
    for (int i = 0; i < count_; ++i) {
        const bool blocked = valid_[i] != 0 && packet_.tfar[i] < 0.0f;
        // Without transparent objects a ray not blocked lets all the light through.
        *visible_[i] = blocked                        ? 0.0
                       : world_.transparentMask_ == 0 ? 1.0
                                                      : world_.throughTransparent(rays_[i]);
    }
    // The next packet's lanes start left out until they are added.
    for (int i = 0; i < kPacketSize; ++i) valid_[i] = 0;
    leaveOutLanes(packet_);
    count_ = 0;
}

double SceneWorld::throughTransparent(const RayRequest &shadow) const {
    const unsigned transparent = without(transparentMask_, shadow.leaving);
    if (transparent == 0) return 1.0;
    double visible = 1.0;
    Ray walk = shadow.ray;
    double remaining = shadow.tMax;
    for (int i = 0; i < kMaxShadowOccluders && visible > 0.0; ++i) {
        WorldHit hit;
        if (!nearest(walk, remaining, transparent, hit)) return visible;
        visible *= scene_.objects[hit.object].surface.transparency;
        walk.origin = hit.position + walk.direction * kOccluderBias;
        remaining -= hit.local.t + kOccluderBias;
    }
    return visible;
}

}  // namespace render
