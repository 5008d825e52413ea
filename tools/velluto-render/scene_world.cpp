// Placing the shapes for a frame in the ray tracer and asking it for hits. Flat analytic
// shapes (boxes, planes) are triangles, curved ones user geometry whose callbacks intersect
// the exact (double-precision) ray, meshes instances of their triangle structures; the hits
// the tracer finds on triangles are worked out again in double precision.
#include "scene_world.h"

#include <immintrin.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <type_traits>

#include "obj_loader.h"
#include "tile_renderer.h"

namespace render {

namespace {

// Geometry masks: a shadow ray asks once for any opaque occluder, then walks the transparent
// ones, which let light through by their transparency.
constexpr unsigned kOpaqueMask = 1u;
constexpr unsigned kTransparentMask = 2u;
constexpr unsigned kEveryMask = ~0u;
constexpr int kMaxShadowOccluders = 8;
// Offset along a shadow ray past a transparent occluder it has crossed.
constexpr double kOccluderBias = 1e-5;
// Widens an analytic shape's bounds (relative to its coordinates) so that the tracer's
// single-precision ray never misses a shape the exact ray meets.
constexpr double kBoundsMargin = 1e-5;

// One query: the exact ray and the nearest analytic hit so far. The tracer hands the context
// back to the callbacks, so it comes first.
struct RayQuery {
    RTCIntersectContext context;
    const Ray *ray;     // the caller's, read field by field
    double tMax;        // the exact limit: tMax, then the nearest analytic hit's t
    float tMaxRounded;  // the tracer's tfar while tMax is the limit
    std::size_t object = 0;
    Hit local;
};
static_assert(std::is_standard_layout_v<RayQuery>);

RayQuery newQuery(const Ray &ray, double tMax) {
    RayQuery query;
    rtcInitIntersectContext(&query.context);
    query.ray = &ray;
    query.tMax = tMax;
    query.tMaxRounded = static_cast<float>(tMax);
    return query;
}

// The tracer's single-precision ray. Each row of four is written with one store: the tracer
// reads them as vectors, and a vector read of scalar stores stalls the processor.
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

const SceneWorld::PlacedObject &placedObject(void *userData) {
    return *static_cast<const SceneWorld::PlacedObject *>(userData);
}

void analyticBounds(const RTCBoundsFunctionArguments *args) {
    const Bounds &b = placedObject(args->geometryUserPtr).worldBounds;
    RTCBounds &out = *args->bounds_o;
    out.lower_x = static_cast<float>(b.lower.x), out.upper_x = static_cast<float>(b.upper.x);
    out.lower_y = static_cast<float>(b.lower.y), out.upper_y = static_cast<float>(b.upper.y);
    out.lower_z = static_cast<float>(b.lower.z), out.upper_z = static_cast<float>(b.upper.z);
}

// Only single rays are traced (rtcIntersect1, rtcOccluded1): N is 1, and the ray layout is
// that of RTCRayHit and RTCRay.
void intersectAnalytic(const RTCIntersectFunctionNArguments *args) {
    if (args->N != 1 || args->valid[0] == 0) return;
    RayQuery &query = *reinterpret_cast<RayQuery *>(args->context);
    RTCRayHit &rayHit = *reinterpret_cast<RTCRayHit *>(args->rayhit);
    const SceneWorld::PlacedObject &object = placedObject(args->geometryUserPtr);
    // A triangle the tracer met since the last analytic hit has lowered tfar below it.
    const double limit = rayHit.ray.tfar == query.tMaxRounded ? query.tMax : rayHit.ray.tfar;
    Hit hit;
    if (!object.shape->intersect(object.toObject(*query.ray), limit, hit)) return;
    query.tMax = hit.t;
    query.tMaxRounded = static_cast<float>(hit.t);
    query.object = args->geomID;
    query.local = hit;
    rayHit.ray.tfar = query.tMaxRounded;
    rayHit.hit.geomID = args->geomID;
    rayHit.hit.primID = args->primID;
    rayHit.hit.instID[0] = args->context->instID[0];
    rayHit.hit.u = rayHit.hit.v = 0.0f;
    rayHit.hit.Ng_x = static_cast<float>(hit.geometricNormal.x);
    rayHit.hit.Ng_y = static_cast<float>(hit.geometricNormal.y);
    rayHit.hit.Ng_z = static_cast<float>(hit.geometricNormal.z);
}

void occludedAnalytic(const RTCOccludedFunctionNArguments *args) {
    if (args->N != 1 || args->valid[0] == 0) return;
    const RayQuery &query = *reinterpret_cast<const RayQuery *>(args->context);
    RTCRay &ray = *reinterpret_cast<RTCRay *>(args->ray);
    const SceneWorld::PlacedObject &object = placedObject(args->geometryUserPtr);
    Hit hit;
    if (object.shape->intersect(object.toObject(*query.ray), query.tMax, hit)) {
        ray.tfar = -std::numeric_limits<float>::infinity();
    }
}

// The world box that holds a shape's object box, widened by kBoundsMargin.
Bounds worldBounds(const Bounds &local, const Placement &placement) {
    Vec3 lower{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    Vec3 upper = -lower;
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p{(corner & 1) ? local.upper.x : local.lower.x,
                     (corner & 2) ? local.upper.y : local.lower.y,
                     (corner & 4) ? local.upper.z : local.lower.z};
        const Vec3 w = placement.toWorld(p);
        lower = minVec(lower, w);
        upper = maxVec(upper, w);
    }
    for (int axis = 0; axis < 3; ++axis) {
        const double margin =
            kBoundsMargin * (1.0 + std::max(std::fabs(lower[axis]), std::fabs(upper[axis])));
        lower[axis] -= margin;
        upper[axis] += margin;
    }
    return {lower, upper};
}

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

bool SceneShapes::build(const Scene &scene, std::string &error) {
    objects_.clear();
    if (!device_) {
        device_ = newDevice(hardwareThreads(), error);
        if (!device_) return false;
    }
    for (const SceneObject &object : scene.objects) {
        Geometry geometry;
        switch (object.shape) {
            case ShapeType::Sphere:
                geometry.shape = std::make_unique<Sphere>(object.radius);
                break;
            case ShapeType::Box:
                geometry.shape = std::make_unique<Box>(object.size);
                break;
            case ShapeType::Plane:
                geometry.shape = std::make_unique<Plane>(object.size.x, object.size.z);
                break;
            case ShapeType::Cylinder:
                geometry.shape = std::make_unique<Cylinder>(object.radius, object.height);
                break;
            case ShapeType::Mesh: {
                MeshData data;
                if (!loadObj(object.mesh, data, error)) return false;
                geometry.mesh = std::make_unique<TriangleMesh>();
                if (!geometry.mesh->build(std::move(data), device_.get(), error)) {
                    error = object.mesh.string() + ": " + error;
                    return false;
                }
                break;
            }
        }
        objects_.push_back(std::move(geometry));
    }
    return true;
}

SceneWorld::SceneWorld(const Scene &scene, const SceneShapes &shapes, double frame)
    : scene_(scene), shapes_(shapes), world_(rtcNewScene(shapes.device())) {
    const std::size_t count = scene.objects.size();
    placements_.reserve(count);
    objects_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Placement p = placementAt(scene.objects[i].motion, frame);
        placements_.push_back(p);
        PlacedObject object;
        object.shape = shapes.shape(i);
        object.position = p.position;
        object.scaling = p.scaling;
        object.toObjectRotation = p.rotation.transposed();
        if (object.shape != nullptr) {
            object.worldBounds = worldBounds(object.shape->bounds(), p);
            object.flat = !object.shape->faces().empty();
        }
        objects_.push_back(object);
    }

    for (std::size_t i = 0; i < count; ++i) {
        RTCGeometry geometry = newGeometry(i);
        const bool transparent = scene.objects[i].surface.transparency > 0.0;
        anyTransparent_ = anyTransparent_ || transparent;
        rtcSetGeometryMask(geometry, transparent ? kTransparentMask : kOpaqueMask);
        rtcCommitGeometry(geometry);
        rtcAttachGeometryByID(world_.get(), geometry, static_cast<unsigned>(i));
        rtcReleaseGeometry(geometry);
    }
    rtcCommitScene(world_.get());
}

RTCGeometry SceneWorld::newGeometry(std::size_t object) const {
    RTCDevice device = shapes_.device();
    RTCGeometry geometry;
    if (const TriangleMesh *mesh = shapes_.mesh(object)) {
        geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_INSTANCE);
        rtcSetGeometryInstancedScene(geometry, mesh->scene());
        const std::array<float, 12> transform = instanceTransform(placements_[object]);
        rtcSetGeometryTransform(geometry, 0, RTC_FORMAT_FLOAT3X4_COLUMN_MAJOR, transform.data());
    } else if (objects_[object].flat) {
        // A handful of triangles, placed in world space: cheaper than an instance.
        const std::vector<Triangle> faces = objects_[object].shape->faces();
        geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
        auto *vertices = static_cast<float *>(
            rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                    3 * sizeof(float), 3 * faces.size()));
        auto *indices = static_cast<unsigned *>(
            rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                    3 * sizeof(unsigned), faces.size()));
        if (vertices != nullptr && indices != nullptr) {
            for (std::size_t f = 0; f < faces.size(); ++f) {
                for (int corner = 0; corner < 3; ++corner) {
                    const Vec3 w = placements_[object].toWorld(faces[f][corner]);
                    const std::size_t vertex = 3 * f + corner;
                    for (int axis = 0; axis < 3; ++axis) {
                        vertices[3 * vertex + axis] = static_cast<float>(w[axis]);
                    }
                    indices[vertex] = static_cast<unsigned>(vertex);
                }
            }
        }
    } else {
        geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_USER);
        rtcSetGeometryUserPrimitiveCount(geometry, 1);
        // The callbacks read the object; objects_ is never resized after construction.
        rtcSetGeometryUserData(geometry, const_cast<PlacedObject *>(&objects_[object]));
        rtcSetGeometryBoundsFunction(geometry, analyticBounds, nullptr);
        rtcSetGeometryIntersectFunction(geometry, intersectAnalytic);
        rtcSetGeometryOccludedFunction(geometry, occludedAnalytic);
    }
    return geometry;
}

Hit SceneWorld::exactFlatHit(std::size_t object, const Ray &ray, const RTCRayHit &found) const {
    const PlacedObject &placed = objects_[object];
    const Ray local = placed.toObject(ray);
    Hit hit;
    if (placed.shape->intersect(local, HUGE_VAL, hit)) return hit;
    // Missed by rounding at an edge: the tracer's own answer, its normal taken into object
    // axes (the inverse of Placement::normalToWorld).
    hit.t = found.ray.tfar;
    hit.position = local.origin + local.direction * hit.t;
    const Vec3 worldNormal{found.hit.Ng_x, found.hit.Ng_y, found.hit.Ng_z};
    hit.geometricNormal = normalize(mul(placed.scaling, placed.toObjectRotation * worldNormal));
    hit.shadingNormal = hit.geometricNormal;
    return hit;
}

bool SceneWorld::intersect(const Ray &ray, double tMax, WorldHit &hit) const {
    return nearest(ray, tMax, kEveryMask, hit);
}

bool SceneWorld::nearest(const Ray &ray, double tMax, unsigned mask, WorldHit &hit) const {
    RayQuery query = newQuery(ray, tMax);
    RTCRayHit rayHit;
    setTracerRay(rayHit.ray, query, mask);
    rayHit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    rayHit.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
    rtcIntersect1(world_.get(), &query.context, &rayHit);
    if (rayHit.hit.geomID == RTC_INVALID_GEOMETRY_ID) return false;

    const bool instanced = rayHit.hit.instID[0] != RTC_INVALID_GEOMETRY_ID;
    hit.object = instanced ? rayHit.hit.instID[0] : rayHit.hit.geomID;
    if (instanced) {
        const TriangleHit found{rayHit.hit.primID, rayHit.ray.tfar, rayHit.hit.u, rayHit.hit.v};
        hit.local = shapes_.mesh(hit.object)->exactHit(objects_[hit.object].toObject(ray), found);
    } else if (objects_[hit.object].flat) {
        hit.local = exactFlatHit(hit.object, ray, rayHit);
    } else {
        hit.local = query.local;
    }
    const Placement &p = placements_[hit.object];
    hit.position = ray.origin + ray.direction * hit.local.t;
    hit.geometricNormal = p.normalToWorld(hit.local.geometricNormal);
    hit.shadingNormal = p.normalToWorld(hit.local.shadingNormal);
    return true;
}

bool SceneWorld::occluded(const Ray &ray, double tMax, unsigned mask) const {
    RayQuery query = newQuery(ray, tMax);
    RTCRay tracer;
    setTracerRay(tracer, query, mask);
    rtcOccluded1(world_.get(), &query.context, &tracer);
    return tracer.tfar < 0.0f;
}

double SceneWorld::transmittance(const Ray &ray, double distance) const {
    if (occluded(ray, distance, kOpaqueMask)) return 0.0;
    if (!anyTransparent_) return 1.0;
    double visible = 1.0;
    Ray walk = ray;
    double remaining = distance;
    for (int i = 0; i < kMaxShadowOccluders && visible > 0.0; ++i) {
        WorldHit hit;
        if (!nearest(walk, remaining, kTransparentMask, hit)) return visible;
        visible *= scene_.objects[hit.object].surface.transparency;
        walk.origin = hit.position + walk.direction * kOccluderBias;
        remaining -= hit.local.t + kOccluderBias;
    }
    return visible;
}

}  // namespace render
