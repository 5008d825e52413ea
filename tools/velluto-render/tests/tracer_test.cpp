// The tracer with a stub shade hook: the shading record it fills, and the lighting model's
// numbers worked out by hand.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "camera.h"
#include "frame_renderer.h"
#include "lighting.h"
#include "scene_world.h"
#include "tracer.h"

namespace render {
namespace {

// A unit sphere 5 m in front of the camera, no lights, black environment.
Scene oneSphere() {
    Scene scene;
    scene.image = {9, 9, 1, 2};
    scene.camera.motion.position = VectorTrack::constant({0, 0, -5});
    scene.camera.fovDegrees = 40;
    scene.environment = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    SceneObject ball;
    ball.name = "Ball";
    ball.shape = ShapeType::Sphere;
    ball.radius = 1.0;
    ball.surface.color = {0.2, 0.4, 0.6};
    ball.surface.diffuse = 0.0;
    ball.surface.luminosity = 1.0;
    scene.objects.push_back(ball);
    return scene;
}

class RecordingHook final : public ShadeHook {
  public:
    void shade(std::size_t object, host::ShadingRecord &r) override {
        lastObject = object;
        last = r;
        ++calls;
        if (writeColor) {
            r.color[0] = 1.0, r.color[1] = 0.5, r.color[2] = 0.25;
        }
    }
    bool writeColor = false;
    std::size_t lastObject = 99;
    host::ShadingRecord last{};
    int calls = 0;
};

TEST(Tracer, FillsTheShadingRecordFromTheHit) {
    Scene scene = oneSphere();
    // Turned a quarter by heading, so object and world axes differ.
    scene.objects[0].motion.rotation = VectorTrack::constant({90, 0, 0});
    SceneShapes shapes;
    std::string error;
    ASSERT_TRUE(shapes.build(scene, error)) << error;
    const SceneWorld world(scene, shapes, 1);
    const Camera camera(scene.camera, 1, 9, 9);
    RecordingHook hook;
    const Tracer tracer(scene, world, hook, camera);

    const TraceResult result = tracer.trace(camera.rayThrough(4.5, 4.5), 4, 5);
    ASSERT_TRUE(result.hitSurface);
    ASSERT_EQ(hook.calls, 1);
    const host::ShadingRecord &r = hook.last;
    EXPECT_EQ(hook.lastObject, 0u);
    EXPECT_EQ(r.screenX, 4);
    EXPECT_EQ(r.screenY, 5);
    // The front of the sphere: world (0, 0, -1); heading 90 maps object +X to world -Z.
    EXPECT_NEAR(r.worldPosition[2], -1.0, 1e-9);
    EXPECT_NEAR(r.objectPosition[0], 1.0, 1e-9);
    EXPECT_NEAR(r.geometricNormal[2], -1.0, 1e-9);
    EXPECT_NEAR(r.shadingNormal[2], -1.0, 1e-9);
    EXPECT_NEAR(r.viewCosine, 1.0, 1e-9);
    // Footprint: 4 m away, one pixel of a 40-degree, 9-pixel image.
    EXPECT_NEAR(r.spotSize, 4.0 * 2.0 * std::tan(radians(20.0)) / 9.0, 1e-9);
    // The direction matrix takes the world normal into object axes.
    const double n[3] = {r.geometricNormal[0], r.geometricNormal[1], r.geometricNormal[2]};
    for (int row = 0; row < 3; ++row) {
        const double expected = row == 0 ? 1.0 : 0.0;
        const double got = r.objectDirection[row * 3] * n[0] +
                           r.objectDirection[row * 3 + 1] * n[1] +
                           r.objectDirection[row * 3 + 2] * n[2];
        EXPECT_NEAR(got, expected, 1e-9) << "row " << row;
    }
    EXPECT_NEAR(r.color[1], 0.4, 1e-12);
    EXPECT_EQ(r.luminosity, 1.0);
    EXPECT_EQ(r.diffuse, 0.0);
    // Luminosity 1, nothing else: the surface shows its colour.
    EXPECT_NEAR(result.color.x, 0.2, 1e-9);
    EXPECT_NEAR(result.color.z, 0.6, 1e-9);
}

TEST(Tracer, LightsTheValuesTheHookWrote) {
    Scene scene = oneSphere();
    SceneShapes shapes;
    std::string error;
    ASSERT_TRUE(shapes.build(scene, error)) << error;
    RecordingHook hook;
    hook.writeColor = true;
    const FrameImage image = renderFrame(scene, shapes, hook, 1, 2, nullptr, nullptr);
    const float *centre = image.pixel(4, 4);
    EXPECT_NEAR(centre[0], 1.0, 1e-6);
    EXPECT_NEAR(centre[1], 0.5, 1e-6);
    EXPECT_NEAR(centre[2], 0.25, 1e-6);
    EXPECT_EQ(centre[3], 1.0f);
    const float *corner = image.pixel(0, 0);  // misses the sphere: black environment
    EXPECT_EQ(corner[0], 0.0f);
    EXPECT_EQ(corner[3], 0.0f);
}

TEST(Tracer, ShowsWhatLiesBehindATransparentSurface) {
    Scene scene = oneSphere();
    scene.objects[0].surface.transparency = 0.25;
    scene.environment.horizon = {1, 1, 1};
    scene.environment.zenith = {1, 1, 1};
    scene.environment.nadir = {1, 1, 1};
    SceneShapes shapes;
    std::string error;
    ASSERT_TRUE(shapes.build(scene, error)) << error;
    NoShadeHook hook;
    const FrameImage image = renderFrame(scene, shapes, hook, 1, 1, nullptr, nullptr);
    // Two layers (front and back of the sphere), each 0.75 * 0.2 own light + 0.25 behind;
    // the reflection term is the white environment times reflectivity 0.
    const double back = 0.75 * 0.2 + 0.25 * 1.0;
    const double front = 0.75 * 0.2 + 0.25 * back;
    EXPECT_NEAR(image.pixel(4, 4)[0], front, 1e-6);
}

struct LightCase {
    const char *label;
    Light light;
    double diffuse, specular;
    double expectedRed;
};

// Test names in listings show the case, not its bytes.
void PrintTo(const LightCase &c, std::ostream *out) {
    *out << c.label;
}

class LocalLight : public testing::TestWithParam<LightCase> {};

class NoShadows final : public ShadowTest {
  public:
    double visibility(Vec3, Vec3, double) const override { return 1.0; }
};

TEST_P(LocalLight, FollowsLambertAndTheHighlight) {
    const LightCase &c = GetParam();
    Scene scene;
    scene.environment.ambient = {0, 0, 0};
    scene.lights = {c.light};
    SurfaceValues v;
    v.color = {0.5, 0.5, 0.5};
    v.diffuse = c.diffuse;
    v.specular = c.specular;
    const Vec3 out =
        localLight(scene, v, specularPower(0.4), {0, 0, 0}, {0, 1, 0}, {0, 1, 0}, NoShadows());
    EXPECT_NEAR(out.x, c.expectedRed, 1e-9) << c.label;
}

const double kCos60 = 0.5;

INSTANTIATE_TEST_SUITE_P(
    ByHand, LocalLight,
    testing::Values(
        // Straight down onto an upward normal: 0.5 * 0.8 * 1.
        LightCase{
            "overhead", {LightType::Distant, {0, -1, 0}, {}, {1, 1, 1}, 1.0, true}, 0.8, 0.0, 0.4},
        // 60 degrees off the normal: Lambert halves it.
        LightCase{"slanted",
                  {LightType::Distant, {-std::sqrt(0.75), -kCos60, 0}, {}, {1, 1, 1}, 1.0, true},
                  0.8,
                  0.0,
                  0.4 * kCos60},
        LightCase{"below the horizon",
                  {LightType::Distant, {0, 1, 0}, {}, {1, 1, 1}, 1.0, true},
                  0.8,
                  0.0,
                  0.0},
        // Viewer and light both on the normal: the highlight is the full specular value.
        LightCase{
            "highlight", {LightType::Distant, {0, -1, 0}, {}, {1, 1, 1}, 1.0, true}, 0.0, 0.3, 0.3},
        // A point light 2 m up: intensity 8 over 4 m^2.
        LightCase{"point",
                  {LightType::Point, {}, {0, 2, 0}, {1, 1, 1}, 8.0, true},
                  1.0,
                  0.0,
                  0.5 * 2.0}));

TEST(Lighting, EnvironmentGradientMeetsItsThreeColors) {
    const Environment e{{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {}};
    EXPECT_NEAR(environmentColor(e, {0, 1, 0}).z, 1.0, 1e-12);
    EXPECT_NEAR(environmentColor(e, {1, 0, 0}).y, 1.0, 1e-12);
    EXPECT_NEAR(environmentColor(e, {0, -1, 0}).x, 1.0, 1e-12);
}

TEST(Lighting, SpecularPowerIsTheExponentsPower) {
    // 2^(2 + 10 g): glossiness 0, 0.4 and 1 give 4, 64 and 4096; 0.45 gives 2^6.5.
    for (double glossiness : {0.0, 0.4, 0.45, 1.0}) {
        const SpecularPower power = specularPower(glossiness);
        EXPECT_EQ(power.exponent, std::pow(2.0, 2.0 + 10.0 * glossiness)) << glossiness;
        for (double x : {0.0, 0.5, 0.9, 0.999, 1.0}) {
            const double expected = std::pow(x, power.exponent);
            EXPECT_NEAR(power.of(x), expected, 1e-12 * expected) << glossiness << " " << x;
            // Two lights at once, from their squares.
            double first = x * x, second = 0.5 * x * x;
            power.ofSquares(first, second);
            EXPECT_NEAR(first, expected, 1e-12 * expected) << glossiness << " " << x;
            const double halfExpected = std::pow(std::sqrt(0.5) * x, power.exponent);
            EXPECT_NEAR(second, halfExpected, 1e-12 * halfExpected) << glossiness << " " << x;
        }
    }
}

TEST(Lighting, ClampsTheMixingWeightsTheShaderLeavesOutOfRange) {
    host::ShadingRecord r{};
    r.reflectivity = 1.7;
    r.transparency = -0.2;
    r.diffuse = -1.0;
    const SurfaceValues v = surfaceValues(r);
    EXPECT_EQ(v.reflectivity, 1.0);
    EXPECT_EQ(v.transparency, 0.0);
    EXPECT_EQ(v.diffuse, 0.0);
}

TEST(Sampling, OneSampleLiesAtThePixelCentreAndMoreStayInside) {
    double u, v;
    samplePosition(3, 7, 0, 1, u, v);
    EXPECT_EQ(u, 0.5);
    EXPECT_EQ(v, 0.5);
    for (int i = 0; i < 16; ++i) {
        samplePosition(3, 7, i, 16, u, v);
        EXPECT_GE(u, 0.0);
        EXPECT_LT(u, 1.0);
        EXPECT_GE(v, 0.0);
        EXPECT_LT(v, 1.0);
    }
}

}  // namespace
}  // namespace render
