// Follows rays through a placed scene: builds a shading record at every hit, lets the shade
// hook change its channels, and lights the result. Rays are followed together, one bounce
// at a time, so that the ray tracer meets them (and their shadow rays) in packets.
#pragma once

#include <span>
#include <vector>

#include "camera.h"
#include "lighting.h"
#include "scene_world.h"
#include "shade_hook.h"

namespace render {

struct TraceResult {
    Vec3 color;
    bool hitSurface = false;  // the first ray met an object
};

// A ray from the camera, and the pixel it belongs to, handed to the shader.
struct CameraRay {
    Ray ray;  // its direction unit length, as the camera gives it
    int screenX = 0, screenY = 0;
};

// A point of the image, in pixels, that a camera ray goes through, and its pixel.
struct ImageSample {
    double x = 0.0, y = 0.0;
    int screenX = 0, screenY = 0;
};

class Tracer {
  public:
    Tracer(const Scene &scene, const SceneWorld &world, ShadeHook &hook, const Camera &camera);

    // results[i] for rays[i]. Neighbouring rays should be neighbours in the image: packets of
    // rays that go the same way are traced fastest.
    void trace(std::span<const CameraRay> rays, std::span<TraceResult> results) const;
    TraceResult trace(const Ray &ray, int screenX, int screenY) const;  // unit direction
    // The same for the camera's rays through `samples`, each made where it will be traced.
    void trace(const Camera &camera, std::span<const ImageSample> samples,
               std::span<TraceResult> results) const;

    // The shading record of a hit as the host fills it before the shader sees it.
    host::ShadingRecord shadingRecord(const Ray &ray, const WorldHit &hit, double distance,
                                      int screenX, int screenY) const;

  private:
    // Fill the fields the host sets for a hit into `record`, given the ray's unit direction
    // and the distance from the camera to the hit: the object's axes, then the rest. The
    // host's other fields are left as they are, so a record zeroed once serves every hit of a
    // thread.
    void writeObjectDirection(std::size_t object, host::ShadingRecord &record) const;
    void fillHitFields(Vec3 direction, double travelled, const WorldHit &hit, int screenX,
                       int screenY, host::ShadingRecord &record) const;
    struct Bounce;
    struct Workspace;
    Workspace &startBatch() const;  // the thread's workspace, its first bounce empty
    void traceBatch(Workspace &work, std::span<TraceResult> results) const;
    void shadeHits(Bounce &bounce, Workspace &work) const;
    void lightHits(Bounce &bounce, Workspace &work) const;
    void startNextBounce(Bounce &bounce, int depth, Bounce &next) const;
    void combine(Bounce &bounce, const Bounce *next) const;

    const Scene &scene_;
    const SceneWorld &world_;
    ShadeHook &hook_;
    double pixelAngle_;
    std::vector<SpecularPower> specularPowers_;  // by object, from the base glossiness
};

}  // namespace render
