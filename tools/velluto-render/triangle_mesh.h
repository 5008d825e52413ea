// A triangle mesh: its data, the ray tracer's acceleration structure over it (built once, in
// object space), and the exact hit on one of its triangles.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "embree_device.h"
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

// The ray tracer's answer for a ray that met the mesh: which triangle, where (single
// precision), and the barycentric coordinates of the second and third corner.
struct TriangleHit {
    unsigned triangle = 0;
    double t = 0.0;
    double u = 0.0, v = 0.0;
};

class TriangleMesh {
  public:
    // Indices must lie inside the tables (the OBJ reader checks them). Answers false with
    // `error` when the ray tracer cannot build the mesh's structure.
    bool build(MeshData data, RTCDevice device, std::string &error);
    RTCScene scene() const { return scene_.get(); }
    const MeshData &data() const { return data_; }

    // The hit the ray tracer found, worked out again in double precision along the
    // object-space ray; where that misses by rounding at an edge, the tracer's own answer.
    void exactHit(const Ray &ray, const TriangleHit &found, Hit &hit) const;

  private:
    MeshData data_;
    std::vector<Vec3> faceNormals_;  // by triangle, unit length: worked out once, not per hit
    SceneHandle scene_;
};

}  // namespace render
