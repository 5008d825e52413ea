// The placed scene as the ray tracer sees it: the nearest of several placed objects, meshes
// through their structures, and how much light passes transparent and opaque occluders.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "scene_world.h"
#include "temp_folder.h"

namespace render {
namespace {

namespace fs = std::filesystem;

// A square from (-1, -1) to (1, 1) in the z = 0 plane, its normal given per corner.
constexpr const char *kSquareObj =
    "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nvn 0 0 -1\nf 1//1 4//1 3//1 2//1\n";

// Forty parallel squares at z = 0, 1, ..., 39, shuffled in the file.
std::string stackObj() {
    std::string text;
    for (int i = 0; i < 40; ++i) {
        const int z = (i * 17) % 40;
        for (auto [x, y] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
            text +=
                "v " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + "\n";
        }
        text += "f -4 -3 -2 -1\n";
    }
    return text;
}

class PlacedScene : public testing::Test {
  protected:
    SceneObject &add(ShapeType shape, Vec3 position, double transparency = 0.0) {
        SceneObject object;
        object.name = "Object" + std::to_string(scene_.objects.size());
        object.shape = shape;
        object.motion.position = VectorTrack::constant({position.x, position.y, position.z});
        object.surface.transparency = transparency;
        scene_.objects.push_back(object);
        return scene_.objects.back();
    }
    SceneObject &addMesh(const std::string &obj, Vec3 position) {
        const fs::path file = folder_ / ("mesh" + std::to_string(scene_.objects.size()) + ".obj");
        std::ofstream(file) << obj;
        SceneObject &object = add(ShapeType::Mesh, position);
        object.mesh = file;
        return object;
    }
    // Builds the shapes and places them for frame 1.
    const SceneWorld &world() {
        std::string error;
        EXPECT_TRUE(shapes_.build(scene_, error)) << error;
        world_ = std::make_unique<SceneWorld>(scene_, shapes_, 1);
        return *world_;
    }

    const testsupport::TempFolder temp_;
    const fs::path folder_ = temp_.path();
    Scene scene_;
    SceneShapes shapes_;
    std::unique_ptr<SceneWorld> world_;
};

TEST_F(PlacedScene, FindsTheNearestOfSeveralPlacedObjects) {
    add(ShapeType::Sphere, {0, 0, 10});                       // 0: front at z = 9
    add(ShapeType::Box, {0, 0, 5}).size = {1, 1, 1};          // 1: front at z = 4.5
    add(ShapeType::Cylinder, {3, 0, 0}).radius = 0.5;         // 2: beside the others
    SceneObject &scaled = add(ShapeType::Sphere, {0, 5, 0});  // 3: squashed to half height
    scaled.motion.scaling = VectorTrack::constant({1, 0.5, 1});
    const SceneWorld &w = world();

    struct Expected {
        const char *label;
        Ray ray;
        std::size_t object;
        double t;
        Vec3 normal;  // world space
    };
    for (const Expected &e : {
             Expected{"box before sphere", {{0, 0, 0}, {0, 0, 1}}, 1, 4.5, {0, 0, -1}},
             // x = 0.8 meets the unit sphere 0.6 before its centre.
             Expected{"sphere behind, seen past the box",
                      {{0.8, 0, 0}, {0, 0, 1}},
                      0,
                      9.4,
                      {0.8, 0, -0.6}},
             Expected{"from behind", {{0, 0, 20}, {0, 0, -1}}, 0, 9.0, {0, 0, 1}},
             Expected{"long direction halves t", {{0, 0, 0}, {0, 0, 2}}, 1, 2.25, {0, 0, -1}},
             Expected{"cylinder side", {{0, 0, 0}, {1, 0, 0}}, 2, 2.5, {-1, 0, 0}},
             Expected{"scaled sphere's top", {{0, 10, 0}, {0, -1, 0}}, 3, 4.5, {0, 1, 0}},
         }) {
        WorldHit hit;
        ASSERT_TRUE(w.intersect(e.ray, HUGE_VAL, hit)) << e.label;
        EXPECT_EQ(hit.object, e.object) << e.label;
        EXPECT_NEAR(hit.local.t, e.t, 1e-9) << e.label;
        EXPECT_NEAR(length(hit.geometricNormal - e.normal), 0.0, 1e-9) << e.label;
        EXPECT_NEAR(length(hit.position - (e.ray.origin + e.ray.direction * hit.local.t)), 0.0,
                    1e-9)
            << e.label;
    }
    WorldHit hit;
    EXPECT_FALSE(w.intersect({{0, 0, 0}, {0, 0, 1}}, 4.4, hit)) << "stops at tMax";
    EXPECT_FALSE(w.intersect({{0, 0, 0}, {0, 0, -1}}, HUGE_VAL, hit)) << "nothing behind";
}

TEST_F(PlacedScene, AnAnalyticHitIsExactNotRounded) {
    // Far from the origin, single precision would put the hit tens of micrometres off.
    add(ShapeType::Sphere, {1000.1, 0, 0}).radius = 0.3;
    const SceneWorld &w = world();
    WorldHit hit;
    ASSERT_TRUE(w.intersect({{0, 0.1, 0}, {1, 0, 0}}, HUGE_VAL, hit));
    const double expected = 1000.1 - std::sqrt(0.3 * 0.3 - 0.1 * 0.1);
    EXPECT_NEAR(hit.local.t, expected, 1e-9);
}

TEST_F(PlacedScene, HitsBothTrianglesOfAMeshQuad) {
    addMesh(kSquareObj, {0, 0, 0});
    const SceneWorld &w = world();
    WorldHit hit;
    ASSERT_TRUE(w.intersect({{0.5, 0.5, -2}, {0, 0, 1}}, HUGE_VAL, hit));
    EXPECT_NEAR(hit.local.t, 2.0, 1e-12);
    ASSERT_TRUE(w.intersect({{-0.5, -0.5, -3}, {0, 0, 1}}, HUGE_VAL, hit));
    EXPECT_NEAR(hit.local.t, 3.0, 1e-12);
    EXPECT_NEAR(hit.local.shadingNormal.z, -1.0, 1e-12);
    EXPECT_FALSE(w.intersect({{1.5, 0, -2}, {0, 0, 1}}, HUGE_VAL, hit));
}

TEST_F(PlacedScene, FindsTheNearestOfManyMeshTriangles) {
    addMesh(stackObj(), {0, 0, 0});
    const SceneWorld &w = world();
    WorldHit hit;
    ASSERT_TRUE(w.intersect({{0.1, 0.2, -1}, {0, 0, 1}}, HUGE_VAL, hit));
    EXPECT_NEAR(hit.local.t, 1.0, 1e-12);
    ASSERT_TRUE(w.intersect({{0.1, 0.2, 40}, {0, 0, -1}}, HUGE_VAL, hit));
    EXPECT_NEAR(hit.local.t, 1.0, 1e-12);
    ASSERT_TRUE(w.intersect({{0.1, 0.2, 20.5}, {0, 0, 1}}, HUGE_VAL, hit));
    EXPECT_NEAR(hit.local.t, 0.5, 1e-12);
}

TEST_F(PlacedScene, APlacedMeshIsHitInItsOwnAxes) {
    // Turned a quarter by heading, doubled along its own x and moved: the square now spans
    // z = -2..2 at x = 5, facing -X.
    SceneObject &square = addMesh(kSquareObj, {5, 0, 0});
    square.motion.rotation = VectorTrack::constant({90, 0, 0});
    square.motion.scaling = VectorTrack::constant({2, 1, 1});
    add(ShapeType::Sphere, {8, 0, 2.1}).radius = 0.5;  // beside the square, behind it
    const SceneWorld &w = world();
    WorldHit hit;
    // Within the doubled extent only.
    ASSERT_TRUE(w.intersect({{0, 0.5, 1.9}, {1, 0, 0}}, HUGE_VAL, hit));
    EXPECT_EQ(hit.object, 0u);
    EXPECT_NEAR(hit.local.t, 5.0, 1e-9);
    EXPECT_NEAR(std::fabs(hit.geometricNormal.x), 1.0, 1e-9);
    EXPECT_NEAR(hit.local.position.x, -0.95, 1e-9);  // object axes: 1.9 / 2, turned
    // Past the square's edge: the sphere behind it.
    ASSERT_TRUE(w.intersect({{0, 0, 2.1}, {1, 0, 0}}, HUGE_VAL, hit));
    EXPECT_EQ(hit.object, 1u);
    EXPECT_NEAR(hit.local.t, 7.5, 1e-9);
}

TEST_F(PlacedScene, ARayOutOfAConvexShapeLeavesItOut) {
    add(ShapeType::Sphere, {0, 0, 0});               // 0
    add(ShapeType::Sphere, {0, 0, 5}).radius = 0.5;  // 1: in front of 0's +Z side
    addMesh(kSquareObj, {0, 0, -5});                 // 2: a mesh, not known to be convex
    const SceneWorld &w = world();
    WorldHit front;
    ASSERT_TRUE(w.intersect({{0, 0, 10}, {0, 0, -1}}, HUGE_VAL, front));
    ASSERT_EQ(front.object, 1u);
    WorldHit onZero;
    ASSERT_TRUE(w.intersect({{0, 0, 4}, {0, 0, -1}}, HUGE_VAL, onZero));
    ASSERT_EQ(onZero.object, 0u);  // at (0, 0, 1), normal +Z
    EXPECT_EQ(w.leavingObject(onZero, {0, 0, 1}), 0u) << "outwards";
    EXPECT_EQ(w.leavingObject(onZero, {0, 0, -1}), kNoObject) << "into the sphere";
    WorldHit onMesh;
    ASSERT_TRUE(w.intersect({{0, 0, -10}, {0, 0, 1}}, HUGE_VAL, onMesh));
    ASSERT_EQ(onMesh.object, 2u);
    EXPECT_EQ(w.leavingObject(onMesh, {0, 0, -1}), kNoObject);
    // Leaving sphere 0 outwards, the ray still meets sphere 1, and light from beyond it is
    // blocked; inwards, without leaving 0 out, it meets 0's far side.
    const Ray out{onZero.position, {0, 0, 1}};
    WorldHit next;
    ASSERT_TRUE(w.intersect(out, HUGE_VAL, next, 0));
    EXPECT_EQ(next.object, 1u);
    EXPECT_EQ(w.transmittance(out, HUGE_VAL, 0), 0.0);
    EXPECT_EQ(w.transmittance(out, 3.0, 0), 1.0);
    ASSERT_TRUE(w.intersect({onZero.position, {0, 0, -1}}, HUGE_VAL, next, kNoObject));
    EXPECT_EQ(next.object, 0u);
    EXPECT_NEAR(next.local.t, 2.0, 1e-9);
}

struct ShadowCase {
    const char *label;
    double transparencies[3];  // of three unit spheres on the ray, -1: none
    double expected;
};

void PrintTo(const ShadowCase &c, std::ostream *out) {
    *out << c.label;
}

class Transmittance : public PlacedScene, public testing::WithParamInterface<ShadowCase> {};

TEST_P(Transmittance, OccludersLetLightThroughByTheirTransparency) {
    const ShadowCase &c = GetParam();
    for (int i = 0; i < 3; ++i) {
        if (c.transparencies[i] >= 0.0)
            add(ShapeType::Sphere, {0, 0, 3.0 * (i + 1)}, c.transparencies[i]);
    }
    add(ShapeType::Box, {0, 0, -5});  // behind the ray's start: never in the way
    const SceneWorld &w = world();
    EXPECT_NEAR(w.transmittance({{0, 0, 0}, {0, 0, 1}}, HUGE_VAL), c.expected, 1e-12) << c.label;
    // A light before the first occluder sees no shadow.
    EXPECT_EQ(w.transmittance({{0, 0, 0}, {0, 0, 1}}, 1.5), 1.0) << c.label;
}

INSTANTIATE_TEST_SUITE_P(ByHand, Transmittance,
                         testing::Values(ShadowCase{"nothing", {-1, -1, -1}, 1.0},
                                         ShadowCase{"opaque", {0, -1, -1}, 0.0},
                                         // Each sphere is crossed twice, in and out.
                                         ShadowCase{"one transparent", {0.5, -1, -1}, 0.25},
                                         ShadowCase{"two transparent", {0.5, 0.8, -1}, 0.25 * 0.64},
                                         ShadowCase{"transparent then opaque", {0.5, 0, -1}, 0.0},
                                         ShadowCase{"opaque then transparent", {-1, 0, 0.5}, 0.0}),
                         [](const testing::TestParamInfo<ShadowCase> &param) {
                             std::string name = param.param.label;
                             for (char &ch : name) {
                                 if (ch == ' ') ch = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace render
