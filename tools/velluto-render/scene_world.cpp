// Placing the objects for a frame in the ray tracer, each an instance of its structure, and
// asking it for hits. Curved shapes report exact hits from their callbacks; the hits the
// tracer finds on triangles (meshes, flat shapes) are worked out again in double precision.
#include "scene_world.h"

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
        objects_.push_back({shapes.shape(i), p.position, p.scaling, p.rotation.transposed()});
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

std::size_t SceneWorld::leavingObject(const WorldHit &hit, Vec3 direction) const {
    const bool convex = shapes_.shape(hit.object) != nullptr;
    return convex && dot(direction, hit.geometricNormal) > 0.0 ? hit.object : kNoObject;
}

unsigned SceneWorld::without(unsigned mask, std::size_t leaving) const {
    // An object sharing its bit with others cannot be left out alone.
    if (leaving < kObjectsWithOwnBit) mask &= ~masks_[leaving];
    return mask;
}

bool SceneWorld::intersect(const Ray &ray, double tMax, WorldHit &hit, std::size_t leaving) const {
    return nearest(ray, tMax, without(kEveryMask, leaving), hit);
}

Hit SceneWorld::exactFlatHit(std::size_t object, const Ray &ray, const RTCRayHit &found) const {
    const PlacedObject &placed = objects_[object];
    const Ray local = placed.toObject(ray);
    Hit hit;
    if (placed.shape->intersect(local, HUGE_VAL, hit)) return hit;
    // Missed by rounding at an edge: the tracer's own answer (its normal is in object axes).
    hit.t = found.ray.tfar;
    hit.position = local.origin + local.direction * hit.t;
    hit.geometricNormal = normalize(Vec3{found.hit.Ng_x, found.hit.Ng_y, found.hit.Ng_z});
    hit.shadingNormal = hit.geometricNormal;
    return hit;
}

bool SceneWorld::nearest(const Ray &ray, double tMax, unsigned mask, WorldHit &hit) const {
    RayQuery query = newQuery(ray, tMax, objects_.data());
    RTCRayHit rayHit;
    setTracerRay(rayHit.ray, query, mask);
    rayHit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    rayHit.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
    rtcIntersect1(world_.get(), &query.context, &rayHit);
    if (rayHit.hit.geomID == RTC_INVALID_GEOMETRY_ID) return false;

    hit.object = rayHit.hit.instID[0];
    if (const TriangleMesh *mesh = shapes_.mesh(hit.object)) {
        const TriangleHit found{rayHit.hit.primID, rayHit.ray.tfar, rayHit.hit.u, rayHit.hit.v};
        hit.local = mesh->exactHit(objects_[hit.object].toObject(ray), found);
    } else if (shapes_.curved(hit.object)) {
        hit.local = query.local;  // the exact hit its callback found
    } else {
        hit.local = exactFlatHit(hit.object, ray, rayHit);
    }
    const Placement &p = placements_[hit.object];
    hit.position = ray.origin + ray.direction * hit.local.t;
    hit.geometricNormal = p.normalToWorld(hit.local.geometricNormal);
    // Analytic shapes and flat-shaded meshes have one normal: transform it once.
    const Vec3 &n = hit.local.shadingNormal, &g = hit.local.geometricNormal;
    const bool sameNormal = n.x == g.x && n.y == g.y && n.z == g.z;
    hit.shadingNormal = sameNormal ? hit.geometricNormal : p.normalToWorld(n);
    return true;
}

bool SceneWorld::occluded(const Ray &ray, double tMax, unsigned mask) const {
    RayQuery query = newQuery(ray, tMax, objects_.data());
    RTCRay tracer;
    setTracerRay(tracer, query, mask);
    rtcOccluded1(world_.get(), &query.context, &tracer);
    return tracer.tfar < 0.0f;
}

double SceneWorld::transmittance(const Ray &ray, double distance, std::size_t leaving) const {
    const unsigned opaque = without(opaqueMask_, leaving);
    if (opaque != 0 && occluded(ray, distance, opaque)) return 0.0;
    const unsigned transparent = without(transparentMask_, leaving);
    if (transparent == 0) return 1.0;
    double visible = 1.0;
    Ray walk = ray;
    double remaining = distance;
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
