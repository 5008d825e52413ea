// The scene's shapes placed for one frame, and the nearest hit along a ray.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "animation.h"
#include "geometry.h"
#include "scene.h"

namespace render {

// The shapes of a scene, built once (meshes are read here).
class SceneShapes {
  public:
    // Answers false with `error` when a mesh cannot be read.
    bool build(const Scene &scene, std::string &error);
    const Shape &shape(std::size_t object) const { return *shapes_[object]; }
    std::size_t size() const { return shapes_.size(); }

  private:
    std::vector<std::unique_ptr<Shape>> shapes_;
};

struct WorldHit {
    std::size_t object = 0;
    Hit local;             // object space
    Vec3 position;         // world space
    Vec3 geometricNormal;  // world space, unit
    Vec3 shadingNormal;    // world space, unit
};

class SceneWorld {
  public:
    SceneWorld(const Scene &scene, const SceneShapes &shapes, double frame);

    // Nearest hit with t < tMax along a world ray (any direction length).
    bool intersect(const Ray &ray, double tMax, WorldHit &hit) const;
    const Placement &placement(std::size_t object) const { return placements_[object]; }

  private:
    struct Bounds {
        Vec3 centre;
        double radiusSquared;
    };

    const SceneShapes &shapes_;
    std::vector<Placement> placements_;
    std::vector<Bounds> bounds_;  // world-space spheres that hold each object
};

}  // namespace render
