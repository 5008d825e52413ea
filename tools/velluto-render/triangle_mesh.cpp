// Triangle meshes as the ray tracer's triangle geometry; hits refined in double precision so
// that shading sees the same positions and normals as an exact intersection gives.
#include "triangle_mesh.h"

#include <cmath>

namespace render {

namespace {

// Keeps a mesh in double precision and gives Embree a single-precision copy to search. Building
// stores the mesh, computes one normal per triangle and commits the Embree scene. Later, a hit
// that names a triangle is solved again from the stored double positions and turned into a
// position and two normals. Building must therefore come first, and the stored triangles and face
// normals must keep matching indices.
struct Corners {
    Vec3 p0, p1, p2;
};

Corners cornersOf(const MeshData &data, const MeshData::Triangle &triangle) {
    return {data.positions[static_cast<std::size_t>(triangle.position[0])],
            data.positions[static_cast<std::size_t>(triangle.position[1])],
            data.positions[static_cast<std::size_t>(triangle.position[2])]};
}

// Moeller-Trumbore: the ray parameter and barycentric coordinates of the hit, if any.
bool intersectTriangle(const Corners &c, const Ray &ray, double &t, double &u, double &v) {
    const Vec3 e1 = c.p1 - c.p0, e2 = c.p2 - c.p0;
    const Vec3 pv = cross(ray.direction, e2);
    const double det = dot(e1, pv);
    // A zero determinant means the ray runs parallel to the plane or the triangle has no area.
    // Either sign passes, so both sides can be hit.
    if (det == 0.0) return false;
    const double inv = 1.0 / det;
    const Vec3 tv = ray.origin - c.p0;
    u = dot(tv, pv) * inv;
    if (u < 0.0 || u > 1.0) return false;
    const Vec3 qv = cross(tv, e1);
    v = dot(ray.direction, qv) * inv;
    if (v < 0.0 || u + v > 1.0) return false;
    // For corners (0,0,0), (1,0,0), (0,1,0) and a ray from (0.25,0.5,-1) along +z, det is -1,
    // giving u = 0.25, v = 0.5 and t = 1.
    t = dot(e2, qv) * inv;
    return t > kRayEpsilon;
}

}  // namespace

bool TriangleMesh::build(MeshData data, RTCDevice device, std::string &error) {
    data_ = std::move(data);
    faceNormals_.clear();
    faceNormals_.reserve(data_.triangles.size());
    for (const MeshData::Triangle &triangle : data_.triangles) {
        const Corners c = cornersOf(data_, triangle);
        faceNormals_.push_back(normalize(cross(c.p1 - c.p0, c.p2 - c.p0)));
    }
    scene_.reset(rtcNewScene(device));
    RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
    auto *vertices = static_cast<float *>(
        rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                3 * sizeof(float), data_.positions.size()));
    auto *indices = static_cast<unsigned *>(
        rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                3 * sizeof(unsigned), data_.triangles.size()));
    // If either buffer could not be allocated, filling and attaching are skipped, and the device
    // error read after the commit makes the build fail.
    if (vertices != nullptr && indices != nullptr) {
        for (std::size_t i = 0; i < data_.positions.size(); ++i) {
            for (int axis = 0; axis < 3; ++axis) {
                vertices[3 * i + axis] = static_cast<float>(data_.positions[i][axis]);
            }
        }
        for (std::size_t i = 0; i < data_.triangles.size(); ++i) {
            for (int corner = 0; corner < 3; ++corner) {
                indices[3 * i + corner] =
                    static_cast<unsigned>(data_.triangles[i].position[corner]);
            }
        }
        rtcCommitGeometry(geometry);
        rtcAttachGeometry(scene_.get(), geometry);
    }
    // An attached geometry stays alive through the scene's own reference; an unattached one is
    // freed here.
    rtcReleaseGeometry(geometry);
    // Built once and traced by every ray of every frame: worth the slower, better build.
    rtcSetSceneBuildQuality(scene_.get(), RTC_BUILD_QUALITY_HIGH);
    rtcCommitScene(scene_.get());
    const std::string problem = takeDeviceError(device);
    if (!problem.empty()) {
        error = "cannot build the mesh for ray tracing: " + problem;
        return false;
    }
    return true;
}

void TriangleMesh::exactHit(const Ray &ray, const TriangleHit &found, Hit &hit) const {
    const auto &tri = data_.triangles[found.triangle];
    double t = found.t, u = found.u, v = found.v;
    double exactT, exactU, exactV;
    // Near an edge the double test can reject what single precision accepted. The found values
    // then stand, untouched by partly written outputs, so the hit is not lost.
    if (intersectTriangle(cornersOf(data_, tri), ray, exactT, exactU, exactV)) {
        t = exactT, u = exactU, v = exactV;
    }

    hit.t = t;
    hit.position = ray.origin + ray.direction * t;
    hit.geometricNormal = faceNormals_[found.triangle];
    hit.shadingNormal = hit.geometricNormal;
    // A negative index at any corner leaves the flat face normal in use.
    if (tri.normal[0] >= 0 && tri.normal[1] >= 0 && tri.normal[2] >= 0) {
        // With u = 0.25 and v = 0.5 the corners weigh 0.25, 0.25 and 0.5.
        const Vec3 n = data_.normals[static_cast<std::size_t>(tri.normal[0])] * (1.0 - u - v) +
                       data_.normals[static_cast<std::size_t>(tri.normal[1])] * u +
                       data_.normals[static_cast<std::size_t>(tri.normal[2])] * v;
        // Opposed corner normals can cancel to zero, which has no direction, so the face normal
        // stays.
        if (length(n) > 0.0) hit.shadingNormal = normalize(n);
    }
}

}  // namespace render
