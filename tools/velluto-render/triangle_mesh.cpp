// Triangle mesh intersection through a median-split bounding volume hierarchy.
#include "triangle_mesh.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace render {

namespace {

constexpr int kLeafSize = 4;
constexpr int kStackDepth = 64;

bool hitsBounds(Vec3 lower, Vec3 upper, const Ray &ray, Vec3 inverse, double tMax) {
    double t0 = kRayEpsilon, t1 = tMax;
    for (int axis = 0; axis < 3; ++axis) {
        double a = (lower[axis] - ray.origin[axis]) * inverse[axis];
        double b = (upper[axis] - ray.origin[axis]) * inverse[axis];
        if (a > b) std::swap(a, b);
        // NaN from 0 * inf (origin on a slab plane) must not reject the box.
        if (a == a) t0 = std::max(t0, a);
        if (b == b) t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

TriangleMesh::TriangleMesh(MeshData data) : data_(std::move(data)) {
    for (const Vec3 &p : data_.positions) radius_ = std::max(radius_, length(p));
    order_.resize(data_.triangles.size());
    std::iota(order_.begin(), order_.end(), 0);
    if (!order_.empty()) {
        nodes_.reserve(2 * order_.size());
        build(0, static_cast<int>(order_.size()));
    }
}

int TriangleMesh::build(int first, int count) {
    const int index = static_cast<int>(nodes_.size());
    nodes_.push_back({});
    Vec3 lower{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
               std::numeric_limits<double>::max()};
    Vec3 upper = -lower;
    Vec3 centreLower = lower, centreUpper = upper;
    for (int i = first; i < first + count; ++i) {
        const auto &tri = data_.triangles[static_cast<std::size_t>(order_[i])];
        Vec3 centre;
        for (int corner : tri.position) {
            const Vec3 &p = data_.positions[static_cast<std::size_t>(corner)];
            lower = minVec(lower, p);
            upper = maxVec(upper, p);
            centre += p / 3.0;
        }
        centreLower = minVec(centreLower, centre);
        centreUpper = maxVec(centreUpper, centre);
    }
    nodes_[index].lower = lower;
    nodes_[index].upper = upper;
    if (count <= kLeafSize) {
        nodes_[index].first = first;
        nodes_[index].count = count;
        return index;
    }
    // Split at the median along the widest extent of the triangle centres.
    const Vec3 extent = centreUpper - centreLower;
    const int axis =
        extent.x > extent.y ? (extent.x > extent.z ? 0 : 2) : (extent.y > extent.z ? 1 : 2);
    auto centreOf = [&](int triangle) {
        const auto &tri = data_.triangles[static_cast<std::size_t>(triangle)];
        double sum = 0.0;
        for (int corner : tri.position)
            sum += data_.positions[static_cast<std::size_t>(corner)][axis];
        return sum;
    };
    const int half = count / 2;
    std::nth_element(order_.begin() + first, order_.begin() + first + half,
                     order_.begin() + first + count,
                     [&](int a, int b) { return centreOf(a) < centreOf(b); });
    build(first, half);  // the left child directly follows its parent
    const int right = build(first + half, count - half);
    nodes_[index].first = right;
    nodes_[index].count = 0;
    return index;
}

bool TriangleMesh::hitTriangle(int triangle, const Ray &ray, double tMax, Hit &hit) const {
    const auto &tri = data_.triangles[static_cast<std::size_t>(triangle)];
    const Vec3 &p0 = data_.positions[static_cast<std::size_t>(tri.position[0])];
    const Vec3 &p1 = data_.positions[static_cast<std::size_t>(tri.position[1])];
    const Vec3 &p2 = data_.positions[static_cast<std::size_t>(tri.position[2])];
    // Moeller-Trumbore.
    const Vec3 e1 = p1 - p0, e2 = p2 - p0;
    const Vec3 pv = cross(ray.direction, e2);
    const double det = dot(e1, pv);
    if (det == 0.0) return false;
    const double inv = 1.0 / det;
    const Vec3 tv = ray.origin - p0;
    const double u = dot(tv, pv) * inv;
    if (u < 0.0 || u > 1.0) return false;
    const Vec3 qv = cross(tv, e1);
    const double v = dot(ray.direction, qv) * inv;
    if (v < 0.0 || u + v > 1.0) return false;
    const double t = dot(e2, qv) * inv;
    if (t <= kRayEpsilon || t >= tMax) return false;

    hit.t = t;
    hit.position = ray.origin + ray.direction * t;
    hit.geometricNormal = normalize(cross(e1, e2));
    hit.shadingNormal = hit.geometricNormal;
    if (tri.normal[0] >= 0 && tri.normal[1] >= 0 && tri.normal[2] >= 0) {
        const Vec3 n = data_.normals[static_cast<std::size_t>(tri.normal[0])] * (1.0 - u - v) +
                       data_.normals[static_cast<std::size_t>(tri.normal[1])] * u +
                       data_.normals[static_cast<std::size_t>(tri.normal[2])] * v;
        if (length(n) > 0.0) hit.shadingNormal = normalize(n);
    }
    return true;
}

bool TriangleMesh::intersect(const Ray &ray, double tMax, Hit &hit) const {
    if (nodes_.empty()) return false;
    const Vec3 inverse{1.0 / ray.direction.x, 1.0 / ray.direction.y, 1.0 / ray.direction.z};
    int stack[kStackDepth];
    int depth = 0;
    stack[depth++] = 0;
    bool found = false;
    while (depth > 0) {
        const Node &node = nodes_[static_cast<std::size_t>(stack[--depth])];
        if (!hitsBounds(node.lower, node.upper, ray, inverse, tMax)) continue;
        if (node.count > 0) {
            for (int i = node.first; i < node.first + node.count; ++i) {
                if (hitTriangle(order_[static_cast<std::size_t>(i)], ray, tMax, hit)) {
                    tMax = hit.t;
                    found = true;
                }
            }
            continue;
        }
        // Median splits keep the depth near log2(triangles), far below the stack's size.
        if (depth + 2 > kStackDepth) continue;
        const int index = static_cast<int>(&node - nodes_.data());
        stack[depth++] = node.first;
        stack[depth++] = index + 1;
    }
    return found;
}

}  // namespace render
