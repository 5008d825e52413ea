// Scene files: what a sound file gives, and the message every kind of bad input gets.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <cmath>

#include "animation.h"
#include "scene_file.h"

namespace render {
namespace {

// Takes one sound scene through the parser and checks a sample of the fields it fills, among them
// those whose form in the file differs from the form in memory: the animated position, the plane's
// size and the instance.
TEST(SceneFile, ReadsFramesImageCameraAndObjects) {
    Scene scene;
    std::string error;
    // The text is handed over directly; the path is not opened here, but gives the name used in
    // messages and the folder that relative paths start from.
    ASSERT_TRUE(parseScene(R"({
        "frames": {"first": 2, "last": 5, "rate": 30},
        "image": {"width": 64, "height": 48, "samples": 4},
        "camera": {"position": [0, 1, -4], "target": [0, 0, 0], "fov": 40},
        "lights": [{"type": "point", "position": [1, 2, 3], "intensity": 2}],
        "objects": [
            {"name": "Ball", "shape": "sphere", "radius": 0.5,
             "position": [{"frame": 1, "value": [0, 0, 0]}, {"frame": 11, "value": [10, 0, 0]}],
             "surface": {"color": [1, 0, 0], "specular": 0.5},
             "velluto": [{"settings": {"channels": {"Color": {"compositeMode": "Multiply"}}}}]},
            {"name": "Floor", "shape": "plane", "size": [20, 30]}
        ]})",
                           "/tmp/scene.json", scene, error))
        << error;
    EXPECT_EQ(scene.frames.first, 2);
    EXPECT_EQ(scene.frames.last, 5);
    EXPECT_EQ(scene.frames.rate, 30.0);
    EXPECT_EQ(scene.image.samples, 4);
    EXPECT_TRUE(scene.camera.hasTarget);
    ASSERT_EQ(scene.lights.size(), 1u);
    EXPECT_EQ(scene.lights[0].type, LightType::Point);
    ASSERT_EQ(scene.objects.size(), 2u);
    EXPECT_EQ(scene.objects[0].radius, 0.5);
    // The keys are at frames 1 and 11, so frame 6 is halfway: (6 - 1) / (11 - 1) * 10 = 5.
    EXPECT_EQ(scene.objects[0].motion.position.at(6.0)[0], 5.0);
    ASSERT_EQ(scene.objects[0].instances.size(), 1u);
    // The instance remembers where its settings stood in the file, in the form that error messages
    // use for places.
    EXPECT_EQ(scene.objects[0].instances[0].place, "/objects/0/velluto/0/settings");
    // A plane is given by two numbers, which go to x and z: 20 and 30 here.
    EXPECT_EQ(scene.objects[1].size.x, 20.0);
    EXPECT_EQ(scene.objects[1].size.z, 30.0);
}

// A scene text with one fault and the complete message it must give. The rows have no name
// generator, so the label appears through PrintTo and not in the test's name.
struct BadScene {
    const char *label;
    const char *text;
    const char *message;
};

// Test names in listings show the case, not its bytes.
void PrintTo(const BadScene &c, std::ostream *out) {
    *out << c.label;
}

class SceneFileErrors : public testing::TestWithParam<BadScene> {};

// The whole message is compared, not a part of it, so a new key, shape or light type that a
// message lists must be added to the rows here as well.
TEST_P(SceneFileErrors, NameTheFileThePlaceAndWhatWasExpected) {
    Scene scene;
    std::string error;
    // The name has no folder, so relative paths in the rows start from the current directory,
    // which SceneFolder sets further down.
    EXPECT_FALSE(parseScene(GetParam().text, "bad.json", scene, error));
    EXPECT_EQ(error, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SceneFileErrors,
    testing::Values(
        BadScene{"not json", "{\n  \"frames\": {\"first\": 1,,}\n}",
                 "bad.json: line 2, column 25: invalid JSON (syntax error while parsing object "
                 "key - unexpected ','; expected string literal)"},
        BadScene{"top level not an object", "[1, 2]",
                 "bad.json: (top level): expected an object, got an array"},
        BadScene{"unknown key", R"({"frame": {}})",
                 "bad.json: /frame: unknown key; expected one of \"frames\", \"image\", "
                 "\"camera\", \"environment\", \"lights\", \"images\", \"chromavale\", "
                 "\"objects\", \"memoryBudget\""},
        BadScene{"wrong type", R"({"image": {"width": "wide"}})",
                 "bad.json: /image/width: expected a whole number in 1..16384, got a string"},
        BadScene{"fractional count", R"({"image": {"samples": 2.5}})",
                 "bad.json: /image/samples: expected a whole number in 1..4096, got 2.5"},
        BadScene{"bad frame range", R"({"frames": {"first": 10, "last": 3}})",
                 "bad.json: /frames/last: expected a last frame not before the first (10), got 3"},
        BadScene{"zero frame rate", R"({"frames": {"rate": 0}})",
                 "bad.json: /frames/rate: expected a number in 0.001..10000, got 0"},
        BadScene{"unknown shape", R"({"objects": [{"name": "A", "shape": "torus"}]})",
                 "bad.json: /objects/0/shape: expected one of \"sphere\", \"box\", \"plane\", "
                 "\"cylinder\", \"mesh\", got \"torus\""},
        BadScene{"missing name", R"({"objects": [{"shape": "box"}]})",
                 "bad.json: /objects/0: expected the key \"name\""},
        BadScene{"duplicate name",
                 R"({"objects": [{"name": "A", "shape": "box"}, {"name": "A", "shape": "box"}]})",
                 "bad.json: /objects/1/name: expected a name no other object has, \"A\" is taken"},
        BadScene{"key of another shape",
                 R"({"objects": [{"name": "A", "shape": "box", "radius": 1}]})",
                 "bad.json: /objects/0/radius: unknown key; expected one of \"name\", \"shape\", "
                 "\"size\", \"position\", \"rotation\", \"scaling\", \"surface\", \"velluto\""},
        BadScene{
            "short vector", R"({"objects": [{"name": "A", "shape": "box", "position": [1, 2]}]})",
            "bad.json: /objects/0/position: expected an array of 3 numbers, got an array of 2"},
        BadScene{"zero scaling",
                 R"({"objects": [{"name": "A", "shape": "box", "scaling": [1, 0, 1]}]})",
                 "bad.json: /objects/0/scaling: expected three non-zero numbers (a zero scaling "
                 "has no inverse)"},
        BadScene{
            "keys out of order",
            R"({"objects": [{"name": "A", "shape": "box", "position":
                     [{"frame": 5, "value": [0, 0, 0]}, {"frame": 5, "value": [1, 0, 0]}]}]})",
            "bad.json: /objects/0/position/1/frame: expected a frame after the previous key's"},
        BadScene{
            "surface out of range",
            R"({"objects": [{"name": "A", "shape": "box", "surface": {"transparency": 1.5}}]})",
            "bad.json: /objects/0/surface/transparency: expected a number in 0..1, got 1.5"},
        BadScene{
            "missing image", R"({"images": {"wood": "no/such/wood.png"}})",
            "bad.json: /images/wood: expected an existing image file, \"/tmp/no/such/wood.png\" "
            "not found"},
        BadScene{
            "missing preset",
            R"({"objects": [{"name": "A", "shape": "box", "velluto": [{"preset": "gone.vlt"}]}]})",
            "bad.json: /objects/0/velluto/0/preset: expected an existing preset file, "
            "\"/tmp/gone.vlt\" not found"},
        BadScene{
            "two instance sources",
            R"({"objects": [{"name": "A", "shape": "box", "velluto": [{"preset": "a.vlt", "settings": {}}]}]})",
            "bad.json: /objects/0/velluto/0: expected exactly one of the keys \"preset\", "
            "\"stream\", \"settings\""},
        BadScene{"light type", R"({"lights": [{"type": "spot"}]})",
                 "bad.json: /lights/0/type: expected one of \"distant\", \"point\", got \"spot\""},
        BadScene{
            "chromavale values", R"({"chromavale": [{"frame": 1, "values": [1, 2, 3]}]})",
            "bad.json: /chromavale/0/values: expected an array of 6 numbers, got an array of 3"}));

// Reference objects are found by name and instance streams keep 80 bytes for it, terminator
// included: 1..79 characters are accepted, and the message points at the name otherwise.
TEST(SceneFile, ObjectNamesOfOneTo79Characters) {
    // Tries both limits from either side: 79 characters and the terminator just fill the 80 bytes,
    // while 80 characters would need 81.
    const struct {
        std::size_t length;
        bool accepted;
    } cases[] = {{0, false}, {1, true}, {79, true}, {80, false}, {200, false}};
    for (const auto &c : cases) {
        // Adds the length to a failure's output, since the checks in the loop do not say which
        // case they belong to.
        SCOPED_TRACE(c.length);
        const std::string text =
            R"({"objects": [{"name": ")" + std::string(c.length, 'n') + R"(", "shape": "box"}]})";
        Scene scene;
        std::string error;
        EXPECT_EQ(parseScene(text, "names.json", scene, error), c.accepted) << error;
        if (c.accepted) {
            ASSERT_EQ(scene.objects.size(), 1u);
            EXPECT_EQ(scene.objects[0].name.size(), c.length);
        } else {
            // Checks the place alone, so the rest of the wording stays free.
            EXPECT_NE(error.find("/objects/0/name"), std::string::npos) << error;
        }
    }
}

// Relative paths in the table above resolve against the scene's folder.
class SceneFolder : public testing::Environment {
  public:
    // Runs once before the first test and changes the directory of the whole process. The expected
    // messages contain full paths such as /tmp/gone.vlt, which would otherwise depend on where the
    // tests were started.
    void SetUp() override { std::filesystem::current_path("/tmp"); }
};
// The variable exists so that the call runs during static initialisation, before the tests start.
// googletest takes ownership of the environment and deletes it, so it must not be deleted here.
const auto *const kSceneFolder = testing::AddGlobalTestEnvironment(new SceneFolder);

TEST(Animation, InterpolatesLinearlyAndHoldsOutsideTheKeys) {
    VectorTrack track;
    // Frame 2 is a quarter of the way from key 1 to key 5, so y is 8 * 0.25 = 2; frame 4 is three
    // quarters, so z is -4 * 0.75 = -3. Frames 0 and 9 lie outside and take the first and the last
    // key's values.
    track.keys = {{1.0, {0, 0, 0}}, {5.0, {4, 8, -4}}};
    EXPECT_EQ(track.at(0.0)[1], 0.0);
    EXPECT_EQ(track.at(2.0)[1], 2.0);
    EXPECT_EQ(track.at(4.0)[2], -3.0);
    EXPECT_EQ(track.at(9.0)[0], 4.0);
}

// The angles are in degrees, with heading in x, pitch in y and bank in z; turning in by them must
// give out.
struct RotationCase {
    Vec3 headingPitchBankDegrees;
    Vec3 in;
    Vec3 out;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RotationCase.
void PrintTo(const RotationCase &c, std::ostream *out) {
    *out << c.headingPitchBankDegrees.x << " " << c.headingPitchBankDegrees.y << " "
         << c.headingPitchBankDegrees.z;
}

class HeadingPitchBank : public testing::TestWithParam<RotationCase> {};

TEST_P(HeadingPitchBank, TurnsAxesAsTheHostDoes) {
    const RotationCase &c = GetParam();
    // rotationMatrix takes radians, while the table is in degrees to stay readable. A right angle
    // in radians is not exact in a double, so its cosine comes out near 6e-17 instead of 0; hence
    // the tolerance of 1e-12.
    const Vec3 hpb{radians(c.headingPitchBankDegrees.x), radians(c.headingPitchBankDegrees.y),
                   radians(c.headingPitchBankDegrees.z)};
    const Vec3 out = rotationMatrix(hpb) * c.in;
    EXPECT_NEAR(out.x, c.out.x, 1e-12);
    EXPECT_NEAR(out.y, c.out.y, 1e-12);
    EXPECT_NEAR(out.z, c.out.z, 1e-12);
}

// The combined rows tell the orders apart. With heading and pitch at 90, +Z is pitched to -Y,
// which heading leaves alone; heading first would give +X. With all three at 90, bank takes +X to
// +Y, pitch takes that to +Z, and heading brings it back to +X.
INSTANTIATE_TEST_SUITE_P(
    Axes, HeadingPitchBank,
    testing::Values(RotationCase{{90, 0, 0}, {0, 0, 1}, {1, 0, 0}},   // heading: +Z to +X
                    RotationCase{{0, 90, 0}, {0, 0, 1}, {0, -1, 0}},  // pitch: +Z down
                    RotationCase{{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},   // bank: +X to +Y
                    // Bank first, then pitch, then heading.
                    RotationCase{{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},
                    RotationCase{{90, 0, 90}, {1, 0, 0}, {0, 1, 0}},
                    RotationCase{{90, 90, 90}, {1, 0, 0}, {1, 0, 0}}));

}  // namespace
}  // namespace render
