// The shapes the renderer traces, each in its own object space.
#pragma once

#include <cmath>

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

class Shape {
  public:
    virtual ~Shape() = default;
    // Nearest hit with kRayEpsilon < t < tMax; fills `hit` and answers true when there is one.
    virtual bool intersect(const Ray &ray, double tMax, Hit &hit) const = 0;
    // Radius of a sphere about the origin that holds the whole shape.
    virtual double boundingRadius() const = 0;
};

// Centred on the origin.
class Sphere final : public Shape {
  public:
    explicit Sphere(double radius) : radius_(radius) {}
    bool intersect(const Ray &ray, double tMax, Hit &hit) const override;
    double boundingRadius() const override { return radius_; }

  private:
    double radius_;
};

// Axis-aligned, centred on the origin, `size` along x, y and z.
class Box final : public Shape {
  public:
    explicit Box(Vec3 size) : half_(size * 0.5) {}
    bool intersect(const Ray &ray, double tMax, Hit &hit) const override;
    double boundingRadius() const override { return length(half_); }

  private:
    Vec3 half_;
};

// The y = 0 square facing +Y, `sizeX` by `sizeZ`, centred on the origin. Seen from both sides.
class Plane final : public Shape {
  public:
    Plane(double sizeX, double sizeZ) : halfX_(sizeX * 0.5), halfZ_(sizeZ * 0.5) {}
    bool intersect(const Ray &ray, double tMax, Hit &hit) const override;
    double boundingRadius() const override { return std::hypot(halfX_, halfZ_); }

  private:
    double halfX_, halfZ_;
};

// Closed cylinder along Y, centred on the origin.
class Cylinder final : public Shape {
  public:
    Cylinder(double radius, double height) : radius_(radius), halfHeight_(height * 0.5) {}
    bool intersect(const Ray &ray, double tMax, Hit &hit) const override;
    double boundingRadius() const override { return std::hypot(radius_, halfHeight_); }

  private:
    double radius_, halfHeight_;
};

}  // namespace render
