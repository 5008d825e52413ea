// Placing the shapes for a frame and finding hits in world space.
#include "scene_world.h"

#include <algorithm>
#include <cmath>

#include "obj_loader.h"
#include "triangle_mesh.h"

namespace render {

namespace {

// Keeps rounding from culling a ray that grazes an object.
constexpr double kBoundsMargin = 1.000001;

// Whether the ray meets the sphere before tMax (any direction length).
template <typename Bounds>
bool mayHit(const Bounds &b, const Ray &ray, double tMax) {
    const Vec3 offset = ray.origin - b.centre;
    const double c = dot(offset, offset) - b.radiusSquared;
    if (c <= 0.0) return true;  // starts inside
    const double a = dot(ray.direction, ray.direction);
    const double halfB = dot(offset, ray.direction);
    if (halfB >= 0.0) return false;  // moving away
    const double discriminant = halfB * halfB - a * c;
    if (discriminant < 0.0) return false;
    const double tNear = (-halfB - std::sqrt(discriminant)) / a;
    return tNear < tMax;
}

}  // namespace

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
    for (std::size_t i = 0; i < scene.objects.size(); ++i) {
        const Placement p = placementAt(scene.objects[i].motion, frame);
        const Vec3 s = p.scaling;
        const double scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        const double radius = shapes_.shape(i).boundingRadius() * scale * kBoundsMargin;
        placements_.push_back(p);
        bounds_.push_back({p.position, radius * radius});
    }
}

bool SceneWorld::intersect(const Ray &ray, double tMax, WorldHit &hit) const {
    bool found = false;
    for (std::size_t i = 0; i < placements_.size(); ++i) {
        if (!mayHit(bounds_[i], ray, tMax)) continue;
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
