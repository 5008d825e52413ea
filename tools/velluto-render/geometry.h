// The analytic shapes the renderer traces, each in its own object space; the ray tracer
// calls their exact intersections for every ray that enters their bounds.
#pragma once

#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "vec_math.h"

namespace render {

// Hits nearer than this are taken for the surface the ray starts from.
inline constexpr double kRayEpsilon = 1e-7;

struct Hit {
    double t = 0.0;        // ray parameter of the hit
    Vec3 position;         // object space
    Vec3 geometricNormal;  // object space, unit length, pointing out of the shape
    Vec3 shadingNormal;    // interpolated normal; equals the geometric one on analytic shapes
};

// An axis-aligned box in object space.
struct Bounds {
    Vec3 lower, upper;
};

using Triangle = std::array<Vec3, 3>;

// A hit whose shading normal is its geometric one, as on every analytic shape.
inline void setHit(Hit &hit, double t, Vec3 position, Vec3 normal) {
    hit.t = t;
    hit.position = position;
    hit.geometricNormal = normal;
    hit.shadingNormal = normal;
}

class Shape {
  public:
    virtual ~Shape() = default;
    // Nearest hit with kRayEpsilon < t < tMax; fills `hit` and answers true when there is one,
    // and leaves `hit` as it was when there is none.
    virtual bool intersect(const Ray &ray, double tMax, Hit &hit) const = 0;
    // Whether there is such a hit, for shadow rays: curved shapes answer without working
    // out the hit's position and normal.
    virtual bool occludes(const Ray &ray, double tMax) const {
        Hit hit;
        return intersect(ray, tMax, hit);
    }
    // A box that holds the whole shape.
    virtual Bounds bounds() const = 0;
    // A shape bounded by flat faces gives them as triangles, so the ray tracer finds its
    // hits without calling back; a curved shape gives none.
    virtual std::vector<Triangle> faces() const { return {}; }
};

// Centred on the origin.
class Sphere final : public Shape {
  public:
    explicit Sphere(double radius) : radius_(radius) {}
    bool intersect(const Ray &ray, double tMax, Hit &hit) const override;
    bool occludes(const Ray &ray, double tMax) const override;
    Bounds bounds() const override {
        return {{-radius_, -radius_, -radius_}, {radius_, radius_, radius_}};
    }

  private:
    double radius_;
};

// Axis-aligned, centred on the origin, `size` along x, y and z.
class Box final : public Shape {
  public:
    explicit Box(Vec3 size) : half_(size * 0.5) {}
    bool intersect(const Ray &ray, double tMax, Hit &hit) const override;
    Bounds bounds() const override { return {-half_, half_}; }
    std::vector<Triangle> faces() const override;

  private:
    Vec3 half_;
};

// The y = 0 square facing +Y, `sizeX` by `sizeZ`, centred on the origin. Seen from both sides.
class Plane final : public Shape {
  public:
    Plane(double sizeX, double sizeZ) : halfX_(sizeX * 0.5), halfZ_(sizeZ * 0.5) {}
    bool intersect(const Ray &ray, double tMax, Hit &hit) const override;
    Bounds bounds() const override { return {{-halfX_, 0.0, -halfZ_}, {halfX_, 0.0, halfZ_}}; }
    std::vector<Triangle> faces() const override;

  private:
    double halfX_, halfZ_;
};

// Closed cylinder along Y, centred on the origin.
class Cylinder final : public Shape {
  public:
    Cylinder(double radius, double height) : radius_(radius), halfHeight_(height * 0.5) {}
    bool intersect(const Ray &ray, double tMax, Hit &hit) const override;
    bool occludes(const Ray &ray, double tMax) const override;
    Bounds bounds() const override {
        return {{-radius_, -halfHeight_, -radius_}, {radius_, halfHeight_, radius_}};
    }

  private:
    // The nearest side hit within the height, if any, below `best`.
    bool sideHit(const Ray &ray, double best, double &t) const;
    // The nearest cap hit within the radius, if any, below `best`; `side` is -1 or 1.
    bool capHit(const Ray &ray, double best, double &t, double &side) const;
    double radius_, halfHeight_;
};

// The flat shapes' intersections are inline: the ray tracer's hits on their faces are worked
// out again exactly by calling them directly, and the hit then stays in registers.
[[gnu::always_inline]] inline bool Box::intersect(const Ray &ray, double tMax, Hit &hit) const {
    double tNear = -std::numeric_limits<double>::infinity();
    double tFar = std::numeric_limits<double>::infinity();
    int nearAxis = -1, farAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        const double o = ray.origin[axis], d = ray.direction[axis], h = half_[axis];
        if (d == 0.0) {
            if (o < -h || o > h) return false;
            continue;
        }
        double t0 = (-h - o) / d, t1 = (h - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > tNear) tNear = t0, nearAxis = axis;
        if (t1 < tFar) tFar = t1, farAxis = axis;
    }
    if (tNear > tFar) return false;
    double t;
    int axis;
    if (tNear > kRayEpsilon && tNear < tMax) {
        t = tNear, axis = nearAxis;
    } else if (tFar > kRayEpsilon && tFar < tMax) {
        t = tFar, axis = farAxis;
    } else {
        return false;
    }
    if (axis < 0) return false;
    const Vec3 p = ray.origin + ray.direction * t;
    Vec3 n;
    n[axis] = p[axis] > 0.0 ? 1.0 : -1.0;
    setHit(hit, t, p, n);
    return true;
}

[[gnu::always_inline]] inline bool Plane::intersect(const Ray &ray, double tMax, Hit &hit) const {
    if (ray.direction.y == 0.0) return false;
    const double t = -ray.origin.y / ray.direction.y;
    if (t <= kRayEpsilon || t >= tMax) return false;
    Vec3 p = ray.origin + ray.direction * t;
    if (std::fabs(p.x) > halfX_ || std::fabs(p.z) > halfZ_) return false;
    p.y = 0.0;
    setHit(hit, t, p, {0.0, 1.0, 0.0});
    return true;
}

}  // namespace render
