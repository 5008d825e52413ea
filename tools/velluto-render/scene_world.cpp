// Placing the shapes for a frame and finding hits in world space.
#include "scene_world.h"

#include "obj_loader.h"
#include "triangle_mesh.h"

namespace render {

bool SceneShapes::build(const Scene &scene, std::string &error) {
    shapes_.clear();
    for (const SceneObject &object : scene.objects) {
        switch (object.shape) {
            case ShapeType::Sphere:
                shapes_.push_back(std::make_unique<Sphere>(object.radius));
                break;
            case ShapeType::Box:
                shapes_.push_back(std::make_unique<Box>(object.size));
                break;
            case ShapeType::Plane:
                shapes_.push_back(std::make_unique<Plane>(object.size.x, object.size.z));
                break;
            case ShapeType::Cylinder:
                shapes_.push_back(std::make_unique<Cylinder>(object.radius, object.height));
                break;
            case ShapeType::Mesh: {
                MeshData data;
                if (!loadObj(object.mesh, data, error)) return false;
                shapes_.push_back(std::make_unique<TriangleMesh>(std::move(data)));
                break;
            }
        }
    }
    return true;
}

SceneWorld::SceneWorld(const Scene &scene, const SceneShapes &shapes, double frame)
    : shapes_(shapes) {
    for (const SceneObject &object : scene.objects) {
        placements_.push_back(placementAt(object.motion, frame));
    }
}

bool SceneWorld::intersect(const Ray &ray, double tMax, WorldHit &hit) const {
    bool found = false;
    for (std::size_t i = 0; i < placements_.size(); ++i) {
        const Placement &p = placements_[i];
        // The object ray keeps the world ray's parameter, so t compares across objects.
        const Ray local{p.toObject(ray.origin), p.directionToObject(ray.direction)};
        Hit h;
        if (shapes_.shape(i).intersect(local, tMax, h)) {
            tMax = h.t;
            hit.object = i;
            hit.local = h;
            found = true;
        }
    }
    if (found) {
        const Placement &p = placements_[hit.object];
        hit.position = ray.origin + ray.direction * hit.local.t;
        hit.geometricNormal = p.normalToWorld(hit.local.geometricNormal);
        hit.shadingNormal = p.normalToWorld(hit.local.shadingNormal);
    }
    return found;
}

}  // namespace render
