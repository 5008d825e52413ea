// The shapes of a scene in the ray tracer, each in its own object space, built once: meshes
// and flat analytic shapes as triangle structures, curved ones as user geometry.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "embree_device.h"
#include "geometry.h"
#include "scene.h"
#include "triangle_mesh.h"

namespace render {

class SceneShapes {
  public:
    // Meshes are read here. Answers false with `error` when a mesh cannot be read or the ray
    // tracer cannot start. `deviceOptions`: Embree's own settings for its device (see
    // newDevice), taken when the first build starts it.
    bool build(const Scene &scene, std::string &error, const std::string &deviceOptions = {});
    std::size_t size() const { return objects_.size(); }
    // The analytic shape of an object, or null when it is a mesh.
    const Shape *shape(std::size_t object) const { return objects_[object].shape.get(); }
    // The mesh of an object, or null when it is an analytic shape.
    const TriangleMesh *mesh(std::size_t object) const {
        return objects_[object].shape ? nullptr : objects_[object].triangles.get();
    }
    // Whether the object is a curved analytic shape, whose hits its callbacks report.
    bool curved(std::size_t object) const { return objects_[object].curved != nullptr; }
    // The object's structure, to be placed as an instance.
    RTCScene scene(std::size_t object) const;
    RTCDevice device() const { return device_.get(); }

  private:
    struct Geometry {
        std::unique_ptr<Shape> shape;
        std::unique_ptr<TriangleMesh> triangles;  // a mesh, or a flat shape's faces
        SceneHandle curved;                       // a curved shape's user geometry
    };
    bool addAnalytic(std::unique_ptr<Shape> shape, std::string &error);

    DeviceHandle device_;
    std::vector<Geometry> objects_;
};

}  // namespace render
