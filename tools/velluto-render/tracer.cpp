// Ray tracing with reflection and transparency, the shader called at every hit. The rays of a
// batch go bounce by bounce: find every hit, shade them, trace their shadow rays, light them,
// start the next bounce's reflected and transmitted rays; then the colours are mixed from the
// last bounce back to the first, exactly as a ray followed on its own would mix them.
#include "tracer.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// Offset along the ray that keeps secondary rays off the surface they start from.
constexpr double kSecondaryBias = 1e-5;
constexpr double kMinWeight = 1e-3;
constexpr int kNoRay = -1;

}  // namespace

// Where a ray of a bounce comes from.
struct PathStart {
    double distance = 0.0;  // travelled before this ray
    int screenX = 0, screenY = 0;
};

// What a ray of a bounce brings back. Every field is written before it is read, so the
// records are reused from batch to batch without being cleared.
struct PathLight {
    Vec3 direction;          // the ray's, unit length
    double travelled = 0.0;  // from the camera to the hit
    SurfaceValues values;
    Vec3 normal;  // shading normal as the shader left it
    Vec3 local;   // light from the scene's lights, ambient and luminosity
    // The next bounce's rays (kNoRay: not traced), or what stands in for them.
    int reflectedRay = kNoRay, behindRay = kNoRay;
    Vec3 reflected, behind;
    Vec3 color;
};

// The rays of one bounce, side by side with their hits, so that the ray tracer reads and
// writes them where they lie. The buffers only grow: the first `size()` entries are the
// bounce's, the rest are left from earlier batches, so that no batch clears or fills them.
struct Tracer::Bounce {
    std::vector<RayRequest> rays;
    std::vector<PathStart> starts;
    std::vector<WorldHit> hits;
    std::vector<PathLight> paths;
    std::size_t count = 0;

    std::size_t size() const { return count; }
    void clear() { count = 0; }
    // Room for `more` rays: adding them then needs no check, so no path that may reallocate
    // holds the rays' values on the stack, to be read back in wider pieces than they were
    // written (which stalls the processor).
    void makeRoom(std::size_t more) {
        if (rays.size() < count + more) {
            rays.resize(count + more);
            starts.resize(count + more);
        }
    }
    // Written field by field where the ray will lie: a ray built aside and copied in is read
    // back in wider pieces than it was written, which stalls the processor.
    int add(Vec3 origin, Vec3 direction, std::size_t leaving, const PathStart &start) {
        RayRequest &r = rays[count];
        r.ray.origin = origin;
        r.ray.direction = direction;
        r.tMax = HUGE_VAL;
        r.leaving = leaving;
        PathStart &s = starts[count];
        s.distance = start.distance;
        s.screenX = start.screenX;
        s.screenY = start.screenY;
        return static_cast<int>(count++);
    }
    // Room for the hits and what they bring back.
    void prepare() {
        if (hits.size() < count) {
            hits.resize(count);
            paths.resize(count);
        }
    }
    std::span<const RayRequest> rayList() const { return {rays.data(), count}; }
    std::span<WorldHit> hitList() { return {hits.data(), count}; }
    bool met(std::size_t i) const { return hits[i].object != kNoObject; }
};

// A render thread's buffers, kept from tile to tile so that tracing does not allocate.
struct Tracer::Workspace {
    std::vector<Bounce> bounces;
    std::vector<LightPath> lightPaths;  // ray by ray, one per light
    // Zeroed once: every hit rewrites the fields the host sets, and the shader leaves the
    // host's other fields alone, so clearing the whole record per hit would be wasted.
    host::ShadingRecord record{};
    std::size_t recordObject = kNoObject;  // whose axes the record's objectDirection holds
};

Tracer::Tracer(const Scene &scene, const SceneWorld &world, ShadeHook &hook, const Camera &camera)
    : scene_(scene), world_(world), hook_(hook), pixelAngle_(camera.pixelAngle()) {
    for (const SceneObject &object : scene.objects) {
        specularPowers_.push_back(specularPower(object.surface.glossiness));
    }
}

host::ShadingRecord Tracer::shadingRecord(const Ray &ray, const WorldHit &hit, double distance,
                                          int screenX, int screenY) const {
    host::ShadingRecord record{};
    writeObjectDirection(hit.object, record);
    fillHitFields(normalize(ray.direction), distance + hit.local.t * length(ray.direction), hit,
                  screenX, screenY, record);
    return record;
}

void Tracer::writeObjectDirection(std::size_t object, host::ShadingRecord &record) const {
    const Mat3 &toObject = world_.toObjectRotation(object);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) record.objectDirection[r * 3 + c] = toObject.m[r][c];
    }
}

void Tracer::fillHitFields(Vec3 direction, double travelled, const WorldHit &hit, int screenX,
                           int screenY, host::ShadingRecord &record) const {
    Vec3 geometric = hit.geometricNormal;
    Vec3 shading = hit.shadingNormal;
    // Surfaces are two-sided: both normals face the ray's origin.
    if (dot(geometric, direction) > 0.0) geometric = -geometric;
    if (dot(shading, geometric) < 0.0) shading = -shading;

    record.screenX = screenX;
    record.screenY = screenY;
    for (int i = 0; i < 3; ++i) {
        record.objectPosition[i] = hit.local.position[i];
        record.worldPosition[i] = hit.position[i];
        record.geometricNormal[i] = geometric[i];
        record.shadingNormal[i] = shading[i];
    }
    record.spotSize = travelled * pixelAngle_;
    record.viewCosine = std::max(0.0, dot(-direction, shading));
    writeBaseSurface(scene_.objects[hit.object].surface, record);
}

TraceResult Tracer::trace(const Ray &ray, int screenX, int screenY) const {
    const CameraRay one{ray, screenX, screenY};
    TraceResult result;
    trace(std::span(&one, 1), std::span(&result, 1));
    return result;
}

Tracer::Workspace &Tracer::startBatch() const {
    thread_local Workspace work;
    work.recordObject = kNoObject;  // the thread's last batch may have been another frame's
    const auto depthLimit = static_cast<std::size_t>(std::max(scene_.image.maxDepth, 0));
    if (work.bounces.size() < depthLimit + 2) work.bounces.resize(depthLimit + 2);
    work.bounces[0].clear();
    return work;
}

void Tracer::trace(std::span<const CameraRay> rays, std::span<TraceResult> results) const {
    Workspace &work = startBatch();
    work.bounces[0].makeRoom(rays.size());
    for (const CameraRay &camera : rays) {
        work.bounces[0].add(camera.ray.origin, camera.ray.direction, kNoObject,
                            {0.0, camera.screenX, camera.screenY});
    }
    traceBatch(work, results);
}

void Tracer::trace(const Camera &camera, std::span<const ImageSample> samples,
                   std::span<TraceResult> results) const {
    Workspace &work = startBatch();
    work.bounces[0].makeRoom(samples.size());
    for (const ImageSample &sample : samples) {
        const Ray ray = camera.rayThrough(sample.x, sample.y);
        work.bounces[0].add(ray.origin, ray.direction, kNoObject,
                            {0.0, sample.screenX, sample.screenY});
    }
    traceBatch(work, results);
}

void Tracer::traceBatch(Workspace &work, std::span<TraceResult> results) const {
    const Bounce &first = work.bounces[0];
    std::size_t depth = 0;
    for (; work.bounces[depth].size() > 0; ++depth) {
        Bounce &bounce = work.bounces[depth];
        bounce.prepare();
        world_.intersect(bounce.rayList(), bounce.hitList());
        shadeHits(bounce, work);
        lightHits(bounce, work);
        Bounce &next = work.bounces[depth + 1];
        next.clear();
        startNextBounce(bounce, static_cast<int>(depth), next);
    }
    while (depth-- > 0) combine(work.bounces[depth], &work.bounces[depth + 1]);
    for (std::size_t i = 0; i < first.size(); ++i) {
        results[i].color = first.paths[i].color;
        results[i].hitSurface = first.met(i);
    }
}

void Tracer::shadeHits(Bounce &bounce, Workspace &work) const {
    host::ShadingRecord &record = work.record;
    for (std::size_t i = 0; i < bounce.size(); ++i) {
        if (!bounce.met(i)) continue;
        PathLight &path = bounce.paths[i];
        const PathStart &start = bounce.starts[i];
        const WorldHit &hit = bounce.hits[i];
        // Every ray of a bounce has a unit direction, so its parameter is the distance.
        path.direction = bounce.rays[i].ray.direction;
        path.travelled = start.distance + hit.local.t;
        // Neighbouring hits are mostly on one object: its axes are written when it changes.
        if (work.recordObject != hit.object) {
            writeObjectDirection(hit.object, record);
            work.recordObject = hit.object;
        }
        fillHitFields(path.direction, path.travelled, hit, start.screenX, start.screenY, record);
        hook_.shade(hit.object, record);
        path.values = surfaceValues(record);
        path.normal = {record.shadingNormal[0], record.shadingNormal[1], record.shadingNormal[2]};
    }
}

// Shadow rays go light by light, so that a packet's rays head for the same light.
void Tracer::lightHits(Bounce &bounce, Workspace &work) const {
    const std::size_t lightCount = scene_.lights.size();
    work.lightPaths.resize(bounce.size() * lightCount);
    ShadowPacket shadows(world_);
    for (std::size_t light = 0; light < lightCount; ++light) {
        const Light &source = scene_.lights[light];
        for (std::size_t i = 0; i < bounce.size(); ++i) {
            if (!bounce.met(i)) continue;
            const WorldHit &hit = bounce.hits[i];
            const Vec3 normal = bounce.paths[i].normal;
            LightPath &way = work.lightPaths[i * lightCount + light];
            way = lightPath(source, hit.position, normal);
            if (!way.lit || !source.shadows) continue;
            shadows.add(shadowRayOrigin(hit.position, normal), way.towardsLight, way.distance,
                        world_.leavingObject(hit, way.towardsLight), way.visible);
        }
    }
    shadows.trace();

    for (std::size_t i = 0; i < bounce.size(); ++i) {
        if (!bounce.met(i)) continue;
        PathLight &path = bounce.paths[i];
        const Vec3 towardsViewer = -path.direction;
        path.local =
            localLight(scene_, path.values, specularPowers_[bounce.hits[i].object], path.normal,
                       towardsViewer, work.lightPaths.data() + i * lightCount);
    }
}

void Tracer::startNextBounce(Bounce &bounce, int depth, Bounce &next) const {
    const bool deeper = depth < scene_.image.maxDepth;
    if (deeper) next.makeRoom(2 * bounce.size());  // a reflected and a transmitted ray each
    for (std::size_t i = 0; i < bounce.size(); ++i) {
        if (!bounce.met(i)) continue;
        PathLight &path = bounce.paths[i];
        const WorldHit &hit = bounce.hits[i];
        const Vec3 direction = path.direction;
        const SurfaceValues &values = path.values;
        const PathStart &start = bounce.starts[i];
        const PathStart follower{path.travelled, start.screenX, start.screenY};
        path.reflectedRay = path.behindRay = kNoRay;
        path.reflected = path.behind = Vec3{};
        const auto follow = [&](Vec3 towards) {
            return next.add(hit.position + towards * kSecondaryBias, towards,
                            world_.leavingObject(hit, towards), follower);
        };
        if (deeper && values.reflectivity * (1.0 - values.transparency) > kMinWeight) {
            path.reflectedRay = follow(reflect(direction, path.normal));
        } else if (values.reflectivity > 0.0) {  // a zero weight needs no colour
            path.reflected =
                environmentTowards(scene_.environment, reflect(direction, path.normal));
        }
        if (deeper && values.transparency > kMinWeight) {
            path.behindRay = follow(direction);
        } else if (values.transparency > 0.0) {
            path.behind = environmentTowards(scene_.environment, direction);
        }
    }
}

void Tracer::combine(Bounce &bounce, const Bounce *next) const {
    for (std::size_t i = 0; i < bounce.size(); ++i) {
        PathLight &path = bounce.paths[i];
        if (!bounce.met(i)) {
            path.color = environmentTowards(scene_.environment, bounce.rays[i].ray.direction);
            continue;
        }
        if (path.reflectedRay != kNoRay) path.reflected = next->paths[path.reflectedRay].color;
        if (path.behindRay != kNoRay) path.behind = next->paths[path.behindRay].color;
        path.color = combineLight(path.values, path.local, path.reflected, path.behind);
    }
}

}  // namespace render
