// Ray tracing with reflection and transparency, the shader called at every hit.
#include "tracer.h"

#include <cmath>

namespace render {

namespace {

// Offset along the ray that keeps secondary rays off the surface they start from.
constexpr double kSecondaryBias = 1e-5;
constexpr double kMinWeight = 1e-3;

// Shadow rays from one hit.
class SceneShadows final : public ShadowTest {
  public:
    SceneShadows(const SceneWorld &world, const WorldHit &hit) : world_(world), hit_(hit) {}

    double visibility(Vec3 point, Vec3 towardsLight, double distance) const override {
        return world_.transmittance({point, towardsLight}, distance,
                                    world_.leavingObject(hit_, towardsLight));
    }

  private:
    const SceneWorld &world_;
    const WorldHit &hit_;
};

}  // namespace

Tracer::Tracer(const Scene &scene, const SceneWorld &world, ShadeHook &hook, const Camera &camera)
    : scene_(scene), world_(world), hook_(hook), pixelAngle_(camera.pixelAngle()) {
    for (const SceneObject &object : scene.objects) {
        specularPowers_.push_back(specularPower(object.surface.glossiness));
    }
}

host::ShadingRecord Tracer::shadingRecord(const Ray &ray, const WorldHit &hit, double distance,
                                          int screenX, int screenY) const {
    host::ShadingRecord record{};
    const Vec3 direction = normalize(ray.direction);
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
    record.spotSize = (distance + hit.local.t * length(ray.direction)) * pixelAngle_;
    record.viewCosine = std::max(0.0, dot(-direction, shading));
    const Mat3 &toObject = world_.toObjectRotation(hit.object);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) record.objectDirection[r * 3 + c] = toObject.m[r][c];
    }
    writeBaseSurface(scene_.objects[hit.object].surface, record);
    return record;
}

TraceResult Tracer::trace(const Ray &ray, int screenX, int screenY) const {
    TraceResult result;
    result.color = traceDepth(ray, kNoObject, 0, 0.0, screenX, screenY, &result.hitSurface);
    return result;
}

Vec3 Tracer::traceDepth(const Ray &ray, std::size_t leaving, int depth, double distance,
                        int screenX, int screenY, bool *hitSurface) const {
    WorldHit hit;
    if (!world_.intersect(ray, HUGE_VAL, hit, leaving))
        return environmentColor(scene_.environment, ray.direction);
    if (hitSurface != nullptr) *hitSurface = true;

    host::ShadingRecord record = shadingRecord(ray, hit, distance, screenX, screenY);
    hook_.shade(hit.object, record);
    const SurfaceValues values = surfaceValues(record);

    const Vec3 direction = normalize(ray.direction);
    const Vec3 normal{record.shadingNormal[0], record.shadingNormal[1], record.shadingNormal[2]};
    const double travelled = distance + hit.local.t * length(ray.direction);
    const SceneShadows shadows(world_, hit);
    const Vec3 local = localLight(scene_, values, specularPowers_[hit.object], hit.position, normal,
                                  -direction, shadows);

    Vec3 reflected, behind;
    const bool deeper = depth < scene_.image.maxDepth;
    if (deeper && values.reflectivity * (1.0 - values.transparency) > kMinWeight) {
        const Vec3 mirror = reflect(direction, normal);
        reflected = traceDepth({hit.position + mirror * kSecondaryBias, mirror},
                               world_.leavingObject(hit, mirror), depth + 1, travelled, screenX,
                               screenY, nullptr);
    } else if (values.reflectivity > 0.0) {  // a zero weight needs no colour
        reflected = environmentColor(scene_.environment, reflect(direction, normal));
    }
    if (deeper && values.transparency > kMinWeight) {
        behind = traceDepth({hit.position + direction * kSecondaryBias, direction},
                            world_.leavingObject(hit, direction), depth + 1, travelled, screenX,
                            screenY, nullptr);
    } else if (values.transparency > 0.0) {
        behind = environmentColor(scene_.environment, direction);
    }
    return combineLight(values, local, reflected, behind);
}

}  // namespace render
