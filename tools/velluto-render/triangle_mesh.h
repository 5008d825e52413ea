// A triangle mesh with a bounding volume hierarchy.
#pragma once

#include <array>
#include <vector>

#include "geometry.h"

namespace render {

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // may be empty: the mesh is then shaded flat
    struct Triangle {
        std::array<int, 3> position;
        std::array<int, 3> normal{-1, -1, -1};  // -1: no normal for that corner
    };
    std::vector<Triangle> triangles;
};

class TriangleMesh final : public Shape {
  public:
    // Indices must lie inside the tables (the OBJ reader checks them).
    explicit TriangleMesh(MeshData data);
    bool intersect(const Ray &ray, double tMax, Hit &hit) const override;
    double boundingRadius() const override { return radius_; }

  private:
    struct Node {
        Vec3 lower, upper;
        int first = 0;  // leaf: first triangle in order_; inner: the right child (left is next)
        int count = 0;  // leaf: number of triangles; 0 for an inner node
    };

    int build(int first, int count);
    bool hitTriangle(int triangle, const Ray &ray, double tMax, Hit &hit) const;

    MeshData data_;
    std::vector<int> order_;
    std::vector<Node> nodes_;
    double radius_ = 0.0;  // of the sphere about the origin that holds every vertex
};

}  // namespace render
