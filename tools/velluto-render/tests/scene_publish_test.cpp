// What the stand-in host sees of a scene: named objects with their keys (rotation in
// radians, times in seconds), and the shared block written frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "host/item_info.h"
#include "hostsim/host.h"
#include "scene_publish.h"

namespace render {
namespace {

Scene twoObjects() {
    Scene scene;
    scene.frames.rate = 10.0;
    SceneObject a;
    a.name = "Spinner";
    a.motion.position.keys = {{0.0, {0, 0, 0}}, {10.0, {5, 0, 0}}};
    a.motion.rotation = VectorTrack::constant({90, 0, 0});
    SceneObject b;
    b.name = "Still";
    scene.objects = {a, b};
    scene.chromavale.keys = {{1.0, {0, 10, 20, 30, 40, 50}}, {3.0, {100, 10, 21, -30, 40, 50}}};
    return scene;
}

TEST(ScenePublish, GivesTheHostNamedObjectsWithTheirKeys) {
    hostsim::Host host;
    const Scene scene = twoObjects();
    std::string error;
    ASSERT_TRUE(publishScene(scene, host, error)) << error;
    EXPECT_EQ(host.framesPerSecond(), 10.0);
    const host::ItemHandle first = host.scene().first();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(host.scene().name(first), "Spinner");
    EXPECT_STREQ(host.scene().name(host.scene().next(first)), "Still");
    // Frame 5 at 10 frames per second is 0.5 s: half way between the keys.
    EXPECT_NEAR(host.scene().parameter(first, host::kParameterPosition, 0.5)[0], 2.5, 1e-12);
    EXPECT_NEAR(host.scene().parameter(first, host::kParameterRotation, 0.5)[0], kPi / 2, 1e-12);
    EXPECT_EQ(frameTime(scene, 5), 0.5);
}

TEST(ScenePublish, WritesTheSharedBlockOfEachFrame) {
    hostsim::Host host;
    const Scene scene = twoObjects();
    publishChromavale(scene, host, 2);
    void *block = host.memory().find("Chromavale");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(host.memory().blockSize("Chromavale"), 24u);
    std::int32_t values[6];
    std::memcpy(values, block, sizeof values);
    // Half way from the first key to the second, rounded: 20.5 rounds away from zero.
    const std::int32_t expected[6] = {50, 10, 21, 0, 40, 50};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(values[i], expected[i]) << "value " << i;
}

TEST(ScenePublish, LeavesTheSharedBlockAloneWithoutKeys) {
    hostsim::Host host;
    Scene scene = twoObjects();
    scene.chromavale.keys.clear();
    publishChromavale(scene, host, 1);
    EXPECT_EQ(host.memory().find("Chromavale"), nullptr);
}

}  // namespace
}  // namespace render
