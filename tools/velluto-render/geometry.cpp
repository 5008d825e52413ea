// Ray intersections of the analytic shapes.
#include "geometry.h"

#include <cmath>
#include <limits>

namespace render {

namespace {

// Smallest root of a t^2 + b t + c above kRayEpsilon and below tMax. Inline: the spheres'
// callbacks run it for every ray that enters their bounds.
[[gnu::always_inline]] inline bool nearestRoot(double a, double b, double c, double tMax,
                                               double &t) {
    // For a sphere, a is the squared length of the direction, so zero means a ray that goes
    // nowhere; this also guards the divisions below.
    if (a == 0.0) return false;
    const double discriminant = b * b - 4.0 * a * c;
    if (discriminant < 0.0) return false;
    const double root = std::sqrt(discriminant);
    const double t0 = (-b - root) / (2.0 * a);
    const double t1 = (-b + root) / (2.0 * a);
    const double lo = std::min(t0, t1), hi = std::max(t0, t1);
    if (lo > kRayEpsilon && lo < tMax) return t = lo, true;
    // The far root counts when the near one is behind the start, as for a ray from inside. With
    // radius 1, a unit ray from z = -3 along +z has roots 2 and 4 and takes 2; from the centre the
    // roots are -1 and 1, and it takes 1.
    if (hi > kRayEpsilon && hi < tMax) return t = hi, true;
    return false;
}

}  // namespace

bool Sphere::intersect(const Ray &ray, double tMax, Hit &hit) const {
    const Vec3 &o = ray.origin, &d = ray.direction;
    double t;
    if (!nearestRoot(dot(d, d), 2.0 * dot(o, d), dot(o, o) - radius_ * radius_, tMax, t)) {
        return false;
    }
    const Vec3 p = o + d * t;
    setHit(hit, t, p, normalize(p));
    return true;
}

bool Sphere::occludes(const Ray &ray, double tMax) const {
    const Vec3 &o = ray.origin, &d = ray.direction;
    double t;
    return nearestRoot(dot(d, d), 2.0 * dot(o, d), dot(o, o) - radius_ * radius_, tMax, t);
}

std::vector<Triangle> Box::faces() const {
    const auto corner = [this](int bits) {
        return Vec3{(bits & 1) ? half_.x : -half_.x, (bits & 2) ? half_.y : -half_.y,
                    (bits & 4) ? half_.z : -half_.z};
    };
    // Corners (bit 0: +x, bit 1: +y, bit 2: +z) in order around each face.
    static constexpr int kFaceCorners[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                               {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    std::vector<Triangle> triangles;
    // Opposite faces list their corners in the same direction, so both x faces wind towards +x.
    // Winding therefore does not tell outside from inside; intersect gives the outward normal.
    for (const auto &f : kFaceCorners) {
        triangles.push_back({corner(f[0]), corner(f[1]), corner(f[2])});
        triangles.push_back({corner(f[0]), corner(f[2]), corner(f[3])});
    }
    return triangles;
}

std::vector<Triangle> Plane::faces() const {
    const Vec3 a{-halfX_, 0.0, -halfZ_}, b{halfX_, 0.0, -halfZ_};
    const Vec3 c{halfX_, 0.0, halfZ_}, d{-halfX_, 0.0, halfZ_};
    return {{a, b, c}, {a, c, d}};
}

bool Cylinder::sideHit(const Ray &ray, double best, double &t) const {
    const Vec3 &o = ray.origin, &d = ray.direction;
    // x^2 + z^2 = r^2 within the height.
    const double a = d.x * d.x + d.z * d.z;
    // A ray parallel to the axis never crosses the side; only the caps can stop it.
    if (a <= 0.0) return false;
    const double b = 2.0 * (o.x * d.x + o.z * d.z);
    const double c = o.x * o.x + o.z * o.z - radius_ * radius_;
    const double discriminant = b * b - 4.0 * a * c;
    if (discriminant < 0.0) return false;
    const double root = std::sqrt(discriminant);
    // As a is positive, the smaller root comes first and the first one accepted is the nearest.
    // With radius and half height 1, a ray from (-2, 3, 0) along (1, -1, 0) meets the side at t =
    // 1, too high at y = 2, and then at t = 3, which is kept.
    for (double candidate : {(-b - root) / (2.0 * a), (-b + root) / (2.0 * a)}) {
        if (candidate <= kRayEpsilon || candidate >= best) continue;
        if (std::fabs(o.y + d.y * candidate) > halfHeight_) continue;
        t = candidate;
        return true;
    }
    return false;
}

bool Cylinder::capHit(const Ray &ray, double best, double &t, double &side) const {
    const Vec3 &o = ray.origin, &d = ray.direction;
    if (d.y == 0.0) return false;
    bool found = false;
    // y = +-h within the radius.
    for (double capSide : {-1.0, 1.0}) {
        const double candidate = (capSide * halfHeight_ - o.y) / d.y;
        if (candidate <= kRayEpsilon || candidate >= best) continue;
        const double x = o.x + d.x * candidate, z = o.z + d.z * candidate;
        if (x * x + z * z > radius_ * radius_) continue;
        // Lowering `best` makes the second cap win only when it is nearer, whichever way the ray
        // runs.
        t = best = candidate, side = capSide, found = true;
    }
    return found;
}

bool Cylinder::intersect(const Ray &ray, double tMax, Hit &hit) const {
    const Vec3 &o = ray.origin, &d = ray.direction;
    double t = tMax, side = 0.0;
    // The side hit becomes the limit for the caps, so true means that a cap is nearer: in the
    // example of sideHit, the top cap at t = 2 beats the side at 3. With no cap hit, t keeps the
    // side's value, or tMax when both miss.
    if (capHit(ray, sideHit(ray, tMax, t) ? t : tMax, t, side)) {
        setHit(hit, t, o + d * t, {0.0, side, 0.0});
        return true;
    }
    if (t >= tMax) return false;
    const Vec3 p = o + d * t;
    setHit(hit, t, p, normalize(Vec3{p.x, 0.0, p.z}));
    return true;
}

bool Cylinder::occludes(const Ray &ray, double tMax) const {
    double t, side;
    // Any hit will do here, so the two are not compared and the caps are tested only when the side
    // misses.
    return sideHit(ray, tMax, t) || capHit(ray, tMax, t, side);
}

}  // namespace render
