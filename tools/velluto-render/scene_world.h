// The scene's shapes placed for one frame in the ray tracer (Embree 3): the nearest hit along
// a ray, and how much light passes along a shadow ray.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "animation.h"
#include "embree_device.h"
#include "geometry.h"
#include "scene.h"
#include "triangle_mesh.h"

namespace render {

// The shapes of a scene, built once (meshes are read and their structures built here).
class SceneShapes {
  public:
    // Answers false with `error` when a mesh cannot be read or the ray tracer cannot start.
    bool build(const Scene &scene, std::string &error);
    std::size_t size() const { return objects_.size(); }
    // The analytic shape of an object, or null when it is a mesh.
    const Shape *shape(std::size_t object) const { return objects_[object].shape.get(); }
    // The mesh of an object, or null when it is an analytic shape.
    const TriangleMesh *mesh(std::size_t object) const { return objects_[object].mesh.get(); }
    RTCDevice device() const { return device_.get(); }

  private:
    struct Geometry {
        std::unique_ptr<Shape> shape;
        std::unique_ptr<TriangleMesh> mesh;
    };
    DeviceHandle device_;
    std::vector<Geometry> objects_;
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
    // The ray tracer holds pointers into this object.
    SceneWorld(const SceneWorld &) = delete;
    SceneWorld &operator=(const SceneWorld &) = delete;

    // Nearest hit with t < tMax along a world ray (any direction length).
    bool intersect(const Ray &ray, double tMax, WorldHit &hit) const;
    // The share of light that travels `distance` along a ray with a unit direction:
    // occluders let light through by their base transparency.
    double transmittance(const Ray &ray, double distance) const;
    const Placement &placement(std::size_t object) const { return placements_[object]; }
    // World directions into the object's axes: the transpose of its rotation.
    const Mat3 &toObjectRotation(std::size_t object) const {
        return objects_[object].toObjectRotation;
    }

    // An object as the ray tracer's callbacks see it.
    struct PlacedObject {
        const Shape *shape = nullptr;  // null for a mesh
        Vec3 position, scaling;
        Mat3 toObjectRotation;  // world directions into object axes
        Bounds worldBounds;     // curved analytic shapes, traced through callbacks
        bool flat = false;      // an analytic shape the tracer meets as triangles

        // The ray in object axes; it keeps the world ray's parameter, so t compares across
        // objects.
        Ray toObject(const Ray &ray) const {
            return {divide(toObjectRotation * (ray.origin - position), scaling),
                    divide(toObjectRotation * ray.direction, scaling)};
        }
    };

  private:
    RTCGeometry newGeometry(std::size_t object) const;
    Hit exactFlatHit(std::size_t object, const Ray &ray, const RTCRayHit &found) const;
    bool nearest(const Ray &ray, double tMax, unsigned mask, WorldHit &hit) const;
    bool occluded(const Ray &ray, double tMax, unsigned mask) const;

    const Scene &scene_;
    const SceneShapes &shapes_;
    std::vector<Placement> placements_;
    std::vector<PlacedObject> objects_;  // the callbacks' user data: never resized once built
    bool anyTransparent_ = false;
    SceneHandle world_;
};

}  // namespace render
