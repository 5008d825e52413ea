// "LW Item Info 2": the scene's objects, their names and keyframed transforms.
#include <gtest/gtest.h>

#include <cstdint>

#include <array>
#include <vector>

#include "host/item_info.h"
#include "hostsim/host.h"

namespace {

using hostsim::Vector3;

// Tests what the item info service reports about a simulated host's scene. A test creates a Host,
// changes the scene through host.scene(), and reads the outcome back through the service record
// that itemInfo() looks up by name. The scene is thus written on one side and checked on the
// other, with the item handles as the link between them. Besides live objects, the tests cover
// handles that were removed, are null or were made up, which must get quiet default answers.
const host::ItemInfoService *itemInfo() {
    return static_cast<const host::ItemInfoService *>(
        hostsim::Host::lookup(host::kItemInfoName, host::kServiceUseTransient));
}

// The vector starts at -7 on all axes, a value no test expects, so a call that writes nothing
// shows up as -7 instead of passing for a rest value of 0 or 1.
Vector3 parameter(host::ItemHandle item, int code, double time) {
    Vector3 out{-7.0, -7.0, -7.0};
    itemInfo()->parameter(item, code, time, out.data());
    return out;
}

// Walks first() and then next() until null, keeping the service's own order. The walk ends only
// because next() answers null after the last object.
std::vector<host::ItemHandle> listedObjects() {
    std::vector<host::ItemHandle> items;
    for (host::ItemHandle item = itemInfo()->first(host::kItemTypeObject, nullptr); item != nullptr;
         item = itemInfo()->next(item)) {
        items.push_back(item);
    }
    return items;
}

TEST(Scene, ListsObjectsInOrderWithTheirNames) {
    hostsim::Host host;
    const host::ItemHandle cube = host.scene().addObject("Cube");
    const host::ItemHandle ball = host.scene().addObject("Ball");
    EXPECT_EQ(listedObjects(), (std::vector<host::ItemHandle>{cube, ball}));
    EXPECT_STREQ(itemInfo()->name(cube), "Cube");
    EXPECT_STREQ(itemInfo()->name(ball), "Ball");
}

TEST(Scene, FirstAnswersNullForOtherTypesAndParents) {
    hostsim::Host host;
    const host::ItemHandle cube = host.scene().addObject("Cube");
    // The scene holds a cube, so null here comes from the type asked for and not from an empty
    // scene; the next line does the same with the cube as parent.
    EXPECT_EQ(itemInfo()->first(1, nullptr), nullptr);
    EXPECT_EQ(itemInfo()->first(host::kItemTypeObject, cube), nullptr);
}

struct RestCase {
    int code;
    Vector3 expected;
};

class SceneRestValue : public testing::TestWithParam<RestCase> {};

TEST_P(SceneRestValue, ParametersWithoutKeysHaveTheirRestValue) {
    hostsim::Host host;
    const host::ItemHandle cube = host.scene().addObject("Cube");
    // No key was set, so the time 2.5 must make no difference. Scaling rests at 1 rather than 0,
    // which leaves an object without keys at its own size.
    EXPECT_EQ(parameter(cube, GetParam().code, 2.5), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(EveryCode, SceneRestValue,
                         testing::Values(RestCase{host::kParameterPosition, {0.0, 0.0, 0.0}},
                                         RestCase{host::kParameterRotation, {0.0, 0.0, 0.0}},
                                         RestCase{host::kParameterScaling, {1.0, 1.0, 1.0}}));

struct KeyframeCase {
    double time;
    Vector3 expected;
};

class SceneKeyframes : public testing::TestWithParam<KeyframeCase> {};

// Keys: 1 s at (2, 0, -4), 3 s at (6, 10, 0).
TEST_P(SceneKeyframes, InterpolatesLinearlyAndHoldsOutsideTheKeys) {
    hostsim::Host host;
    const host::ItemHandle cube = host.scene().addObject("Cube");
    // The later key is set first on purpose: interpolation must go by key time, not by the order
    // of the calls.
    ASSERT_TRUE(host.scene().setKey(cube, host::kParameterPosition, 3.0, {6.0, 10.0, 0.0}));
    ASSERT_TRUE(host.scene().setKey(cube, host::kParameterPosition, 1.0, {2.0, 0.0, -4.0}));
    const Vector3 value = parameter(cube, host::kParameterPosition, GetParam().time);
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(value[k], GetParam().expected[k]) << "axis " << k;
}

// At 1.5 s a quarter of the way from 1 s to 3 s is done: x = 2 + 0.25 x 4 = 3, y = 0.25 x 10 =
// 2.5, z = -4 + 0.25 x 4 = -3. Times 0 and 9 lie outside the keys and answer the nearest key's
// value, not an extrapolated one.
INSTANTIATE_TEST_SUITE_P(
    Times, SceneKeyframes,
    testing::Values(KeyframeCase{0.0, {2.0, 0.0, -4.0}}, KeyframeCase{1.0, {2.0, 0.0, -4.0}},
                    KeyframeCase{1.5, {3.0, 2.5, -3.0}}, KeyframeCase{2.0, {4.0, 5.0, -2.0}},
                    KeyframeCase{3.0, {6.0, 10.0, 0.0}}, KeyframeCase{9.0, {6.0, 10.0, 0.0}}));

TEST(Scene, KeepsEachParameterApart) {
    hostsim::Host host;
    const host::ItemHandle cube = host.scene().addObject("Cube");
    // One key at time 0 is read back at time 1, where its value is still held. Position gets no
    // key, so it must stay at rest while its neighbours change.
    host.scene().setKey(cube, host::kParameterRotation, 0.0, {1.5707963, 0.0, 0.25});
    host.scene().setKey(cube, host::kParameterScaling, 0.0, {2.0, 2.0, 2.0});
    EXPECT_EQ(parameter(cube, host::kParameterRotation, 1.0), (Vector3{1.5707963, 0.0, 0.25}));
    EXPECT_EQ(parameter(cube, host::kParameterScaling, 1.0), (Vector3{2.0, 2.0, 2.0}));
    EXPECT_EQ(parameter(cube, host::kParameterPosition, 1.0), (Vector3{0.0, 0.0, 0.0}));
}

TEST(Scene, RemovedObjectsAreNeverListedAgain) {
    hostsim::Host host;
    const host::ItemHandle cube = host.scene().addObject("Cube");
    const host::ItemHandle ball = host.scene().addObject("Ball");
    ASSERT_TRUE(host.scene().removeObject(cube));
    const host::ItemHandle cone = host.scene().addObject("Cone");
    // The cone is added after the removal, so this fails if the scene hands the cube's old handle
    // out again.
    EXPECT_NE(cone, cube);
    EXPECT_EQ(listedObjects(), (std::vector<host::ItemHandle>{ball, cone}));
    // A removed handle ends a walk instead of leading on to the ball, and removing it a second
    // time is refused.
    EXPECT_EQ(itemInfo()->next(cube), nullptr);
    EXPECT_FALSE(host.scene().removeObject(cube));
}

TEST(Scene, ObjectsAfterARemovedOneKeepTheirNamesAndOrder) {
    hostsim::Host host;
    const host::ItemHandle a = host.scene().addObject("A");
    const host::ItemHandle b = host.scene().addObject("B");
    const host::ItemHandle c = host.scene().addObject("C");
    const host::ItemHandle d = host.scene().addObject("D");
    // D comes after the object that is removed, so its key shows whether keys stay with their
    // object when the list closes up.
    host.scene().setKey(d, host::kParameterPosition, 0.0, {4.0, 0.0, 0.0});
    ASSERT_TRUE(host.scene().removeObject(b));
    EXPECT_EQ(itemInfo()->next(a), c);
    EXPECT_EQ(itemInfo()->next(c), d);
    EXPECT_EQ(itemInfo()->next(d), nullptr);
    EXPECT_STREQ(itemInfo()->name(c), "C");
    EXPECT_STREQ(itemInfo()->name(d), "D");
    EXPECT_EQ(parameter(d, host::kParameterPosition, 0.0), (Vector3{4.0, 0.0, 0.0}));
    // A handle the scene never gave out.
    const auto unknown = reinterpret_cast<host::ItemHandle>(std::uintptr_t{1} << 40);
    // The handle is made from a bare integer, so the answers must not depend on reading through
    // it.
    EXPECT_EQ(itemInfo()->next(unknown), nullptr);
    EXPECT_STREQ(itemInfo()->name(unknown), "");
}

TEST(Scene, StaleHandlesAnswerRestValuesAndAnEmptyName) {
    hostsim::Host host;
    const host::ItemHandle cube = host.scene().addObject("Cube");
    host.scene().setKey(cube, host::kParameterScaling, 0.0, {3.0, 3.0, 3.0});
    host.scene().removeObject(cube);
    // The key set before the removal said 3, so an answer of 1 shows that the removed object's
    // keys no longer count.
    EXPECT_EQ(parameter(cube, host::kParameterScaling, 0.0), (Vector3{1.0, 1.0, 1.0}));
    EXPECT_EQ(parameter(cube, host::kParameterPosition, 0.0), (Vector3{0.0, 0.0, 0.0}));
    EXPECT_STREQ(itemInfo()->name(cube), "");
    // EXPECT_STREQ tells a null pointer from an empty string, so a null item still has to get a
    // readable string.
    EXPECT_STREQ(itemInfo()->name(nullptr), "");
}

TEST(Scene, ObjectInfoIsPresent) {
    hostsim::Host host;
    EXPECT_NE(hostsim::Host::lookup("LW Object Info", host::kServiceUseTransient), nullptr);
}

}  // namespace
