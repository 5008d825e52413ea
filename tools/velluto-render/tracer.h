// Follows rays through a placed scene: builds a shading record at every hit, lets the shade
// hook change its channels, and lights the result.
#pragma once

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

class Tracer {
  public:
    Tracer(const Scene &scene, const SceneWorld &world, ShadeHook &hook, const Camera &camera);

    // `screenX`, `screenY`: the pixel the ray belongs to, handed to the shader.
    TraceResult trace(const Ray &ray, int screenX, int screenY) const;

    // The shading record of a hit as the host fills it before the shader sees it.
    host::ShadingRecord shadingRecord(const Ray &ray, const WorldHit &hit, double distance,
                                      int screenX, int screenY) const;

  private:
    // `leaving`: the object the ray starts from when it cannot meet it again.
    Vec3 traceDepth(const Ray &ray, std::size_t leaving, int depth, double distance, int screenX,
                    int screenY, bool *hitSurface) const;

    const Scene &scene_;
    const SceneWorld &world_;
    ShadeHook &hook_;
    double pixelAngle_;
    std::vector<SpecularPower> specularPowers_;  // by object, from the base glossiness
};

}  // namespace render
