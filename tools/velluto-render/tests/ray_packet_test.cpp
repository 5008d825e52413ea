// Rays traced together in packets meet what each ray traced alone meets: the same object at
// the same exact distance, the same share of light past occluders, whether a packet is full,
// partly filled, or its rays leave out the objects they start on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scene_world.h"

namespace render {
namespace {

// Curved and flat shapes, turned and scaled, in front of a fan of rays from the origin; one
// sphere lets half the light through.
Scene mixedScene() {
    Scene scene;
    const auto add = [&scene](ShapeType shape, Vec3 position) -> SceneObject & {
        SceneObject object;
        object.name = "Object" + std::to_string(scene.objects.size());
        object.shape = shape;
        object.motion.position = VectorTrack::constant({position.x, position.y, position.z});
        scene.objects.push_back(object);
        return scene.objects.back();
    };
    add(ShapeType::Sphere, {-1.5, 0, 6});
    SceneObject &box = add(ShapeType::Box, {1.2, 0.3, 5});
    box.size = {1, 1.5, 1};
    box.motion.rotation = VectorTrack::constant({30, 10, 0});
    SceneObject &column = add(ShapeType::Cylinder, {0, -0.5, 9});
    column.radius = 0.6;
    column.height = 2;
    column.motion.scaling = VectorTrack::constant({1.5, 1, 1});
    add(ShapeType::Plane, {0, -1.2, 0}).size = {20, 0, 20};
    SceneObject &glass = add(ShapeType::Sphere, {0.2, 0.8, 4});
    glass.radius = 0.5;
    glass.surface.transparency = 0.5;
    return scene;
}

// 7 x 6 directions: two full packets of 16 and a part-filled third.
std::vector<RayRequest> fan() {
    std::vector<RayRequest> rays;
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 7; ++column) {
            const Vec3 direction{-0.45 + 0.15 * column, -0.4 + 0.16 * row, 1.0};
            rays.push_back({{{0.01, 0.02, 0}, normalize(direction)}});
        }
    }
    return rays;
}

// Packets traced as this processor traces them, and as one without AVX-512 does: the tracer
// then splits each packet of 16 itself, and must still leave out the lanes not filled.
class RayPackets : public testing::TestWithParam<const char *> {
  protected:
    void SetUp() override {
        std::string error;
        if (!shapes_.build(scene_, error, GetParam())) {
            if (error.find("not supported") != std::string::npos) GTEST_SKIP() << error;
            FAIL() << error;
        }
        world_ = std::make_unique<SceneWorld>(scene_, shapes_, 1);
    }

    Scene scene_ = mixedScene();
    SceneShapes shapes_;
    std::unique_ptr<SceneWorld> world_;
};

TEST_P(RayPackets, MeetWhatEachRayMeetsAlone) {
    const std::vector<RayRequest> rays = fan();
    std::vector<WorldHit> together(rays.size());
    world_->intersect(rays, together);
    std::size_t met = 0;
    for (std::size_t i = 0; i < rays.size(); ++i) {
        WorldHit alone;
        const bool found = world_->intersect(rays[i].ray, rays[i].tMax, alone, rays[i].leaving);
        ASSERT_EQ(together[i].object, found ? alone.object : kNoObject) << "ray " << i;
        if (!found) continue;
        ++met;
        EXPECT_EQ(together[i].local.t, alone.local.t) << "ray " << i;
        EXPECT_EQ(length(together[i].geometricNormal - alone.geometricNormal), 0.0) << "ray " << i;
    }
    EXPECT_GT(met, rays.size() / 2) << "the fan should mostly meet the shapes";
    EXPECT_LT(met, rays.size()) << "and some rays should miss them all";
}

TEST_P(RayPackets, LeaveOutTheObjectTheirRayStartsOn) {
    // Each ray of the fan goes on from its hit, out of the shape along the normal, and again
    // into it: leaving a convex shape, the first ray cannot meet it again.
    const std::vector<RayRequest> fanRays = fan();
    std::vector<WorldHit> first(fanRays.size());
    world_->intersect(fanRays, first);
    std::vector<RayRequest> onward;
    for (const WorldHit &hit : first) {
        if (hit.object == kNoObject) continue;
        const Vec3 out = hit.geometricNormal;
        onward.push_back({{hit.position, out}, HUGE_VAL, world_->leavingObject(hit, out)});
        onward.push_back({{hit.position, -out}, HUGE_VAL, world_->leavingObject(hit, -out)});
    }
    std::vector<WorldHit> together(onward.size());
    world_->intersect(onward, together);
    for (std::size_t i = 0; i < onward.size(); ++i) {
        WorldHit alone;
        const RayRequest &r = onward[i];
        const bool found = world_->intersect(r.ray, r.tMax, alone, r.leaving);
        ASSERT_EQ(together[i].object, found ? alone.object : kNoObject) << "ray " << i;
        if (r.leaving != kNoObject) {
            EXPECT_NE(together[i].object, r.leaving) << "ray " << i;
        }
        if (found) {
            EXPECT_EQ(together[i].local.t, alone.local.t) << "ray " << i;
        }
    }
}

TEST_P(RayPackets, LetThroughWhatEachShadowRayLetsThrough) {
    // Shadow rays from the fan's hits towards a light above and beyond the shapes, so that
    // most go back through the shape they start on, and a few that stop short of everything.
    const std::vector<RayRequest> fanRays = fan();
    std::vector<WorldHit> hits(fanRays.size());
    world_->intersect(fanRays, hits);
    const Vec3 light{0.3, 4, 16};
    std::vector<RayRequest> shadows;
    for (const WorldHit &hit : hits) {
        if (hit.object == kNoObject) continue;
        const Vec3 offset = light - hit.position;
        const Vec3 towards = normalize(offset);
        shadows.push_back({{hit.position + hit.geometricNormal * 1e-6, towards},
                           length(offset),
                           world_->leavingObject(hit, towards)});
    }
    for (int i = 0; i < 5; ++i) shadows.push_back({{{0, 0, 0}, {0, 0, 1}}, 0.5 + 0.5 * i});
    std::vector<double> together(shadows.size());
    world_->transmittance(shadows, together);
    int blocked = 0, partly = 0;
    for (std::size_t i = 0; i < shadows.size(); ++i) {
        const RayRequest &s = shadows[i];
        EXPECT_EQ(together[i], world_->transmittance(s.ray, s.tMax, s.leaving)) << "ray " << i;
        blocked += together[i] == 0.0 ? 1 : 0;
        partly += together[i] > 0.0 && together[i] < 1.0 ? 1 : 0;
    }
    EXPECT_GT(blocked, 0) << "some points should lie in shadow";
    EXPECT_GT(partly, 0) << "some behind the half-transparent sphere";
}

INSTANTIATE_TEST_SUITE_P(Processors, RayPackets, testing::Values("", "isa=avx2"));

}  // namespace
}  // namespace render
