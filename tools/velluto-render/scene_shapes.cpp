// Building each object's structure for the ray tracer once, before the first frame.
#include "scene_shapes.h"

#include "obj_loader.h"
#include "ray_query.h"
#include "tile_renderer.h"

namespace render {

namespace {

// A flat shape's faces as a mesh without normals.
MeshData facesAsMesh(const std::vector<Triangle> &faces) {
    // Corners are not shared between faces: each face appends three positions of its own, and an
    // index is the size just before its push. The second face therefore gets 3, 4 and 5.
    MeshData mesh;
    for (const Triangle &face : faces) {
        MeshData::Triangle triangle;
        for (int corner = 0; corner < 3; ++corner) {
            triangle.position[corner] = static_cast<int>(mesh.positions.size());
            mesh.positions.push_back(face[corner]);
        }
        mesh.triangles.push_back(triangle);
    }
    return mesh;
}

}  // namespace

// Entry i of `objects_` belongs to `scene.objects[i]`, and SceneWorld uses one index for both, so
// each object must add exactly one entry, in order. After a failure the entries built so far
// remain, fewer than the scene's objects.
bool SceneShapes::build(const Scene &scene, std::string &error, const std::string &deviceOptions) {
    objects_.clear();
    if (!device_) {
        device_ = newDevice(hardwareThreads(), error, deviceOptions);
        if (!device_) return false;
    }
    for (const SceneObject &object : scene.objects) {
        bool ok = true;
        switch (object.shape) {
            case ShapeType::Sphere:
                ok = addAnalytic(std::make_unique<Sphere>(object.radius), error);
                break;
            case ShapeType::Box:
                ok = addAnalytic(std::make_unique<Box>(object.size), error);
                break;
            case ShapeType::Plane:
                // A plane takes its two extents from x and z; `size.y` is not read.
                ok = addAnalytic(std::make_unique<Plane>(object.size.x, object.size.z), error);
                break;
            case ShapeType::Cylinder:
                ok = addAnalytic(std::make_unique<Cylinder>(object.radius, object.height), error);
                break;
            case ShapeType::Mesh: {
                MeshData data;
                if (!loadObj(object.mesh, data, error)) return false;
                Geometry geometry;
                // `shape` stays null here, which is how `shape()` and `mesh()` tell a mesh from a
                // flat shape that also has triangles.
                geometry.triangles = std::make_unique<TriangleMesh>();
                if (!geometry.triangles->build(std::move(data), device_.get(), error)) {
                    error = object.mesh.string() + ": " + error;
                    return false;
                }
                objects_.push_back(std::move(geometry));
                break;
            }
        }
        if (!ok) return false;
    }
    return true;
}

// An empty `faces()` marks the shape as curved.
bool SceneShapes::addAnalytic(std::unique_ptr<Shape> shape, std::string &error) {
    Geometry geometry;
    const std::vector<Triangle> faces = shape->faces();
    if (!faces.empty()) {
        // Flat: the tracer meets its faces without calling back.
        geometry.triangles = std::make_unique<TriangleMesh>();
        if (!geometry.triangles->build(facesAsMesh(faces), device_.get(), error)) return false;
    } else {
        geometry.curved.reset(rtcNewScene(device_.get()));
        // The later move of `shape` hands over the pointer only; the Shape itself keeps its
        // address.
        RTCGeometry user = newCurvedGeometry(device_.get(), *shape);
        rtcCommitGeometry(user);
        rtcAttachGeometry(geometry.curved.get(), user);
        // Attaching gave the scene its own reference, so dropping this one leaves the scene as the
        // geometry's owner.
        rtcReleaseGeometry(user);
        rtcCommitScene(geometry.curved.get());
        // Embree's calls record errors on the device, so one check after the last commit covers
        // the whole sequence.
        const std::string problem = takeDeviceError(device_.get());
        if (!problem.empty()) {
            error = "cannot prepare a shape for ray tracing: " + problem;
            return false;
        }
    }
    geometry.shape = std::move(shape);
    objects_.push_back(std::move(geometry));
    return true;
}

// Each entry has either `triangles` or `curved` set, never both. `object` must be below `size()`.
RTCScene SceneShapes::scene(std::size_t object) const {
    const Geometry &g = objects_[object];
    return g.triangles ? g.triangles->scene() : g.curved.get();
}

}  // namespace render
