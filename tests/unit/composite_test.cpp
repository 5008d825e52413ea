// Composite modes: the per-component modes and the four that exchange HSV components.
#include "shading/composite.h"

#include <gtest/gtest.h>

#include <string>

#include "record/enumerations.h"

namespace velluto {
namespace {

// Products such as 0.2 x 0.5 and multiples of 1/255 have no exact binary form, so results are
// compared with a margin far below one colour step.
constexpr double kTolerance = 1e-12;

// composite() takes the mode as a plain int, which also lets a test pass numbers that are not in
// the enumeration.
int modeValue(CompositeMode mode) {
    return static_cast<int>(mode);
}

// One number stands for all three components, since these modes treat them alike. old is the
// colour underneath; texture goes in through the argument that the result overwrites.
struct ComponentCase {
    CompositeMode mode;
    double old, texture, expected;
};

const ComponentCase kComponentCases[] = {
    {CompositeMode::Normal, 0.2, 0.7, 0.7},
    {CompositeMode::Multiply, 0.5, 0.5, 0.25},
    {CompositeMode::Screen, 0.5, 0.5, 0.75},
    {CompositeMode::Overlay, 0.5, 0.5, 0.5},
    {CompositeMode::Difference, 0.3, 0.6, 0.3},
    {CompositeMode::Difference, 0.6, 0.3, 0.3},
    {CompositeMode::Addition, 0.7, 0.6, 1.0},
    {CompositeMode::Addition, -0.5, 0.2, -0.3},  // no lower bound
    {CompositeMode::Subtract, 0.3, 0.6, 0.0},
    {CompositeMode::Subtract, 1.5, 0.2, 1.3},  // no upper bound
    {CompositeMode::Darken, 0.3, 0.6, 0.3},
    {CompositeMode::Darken, 0.6, 0.3, 0.3},
    {CompositeMode::Lighten, 0.3, 0.6, 0.6},
    {CompositeMode::Lighten, 0.6, 0.3, 0.6},
    // Old and texture values apart from 0.5 and from each other, so that every term tells:
    // o = 0.2, t = 0.6 and o = 0.8, t = 0.3.
    {CompositeMode::Normal, 0.8, 0.3, 0.3},
    {CompositeMode::Multiply, 0.2, 0.6, 0.12},
    {CompositeMode::Screen, 0.2, 0.6, 0.68},  // 1 - 0.8 x 0.4
    // s = 0.68, m = 0.12: 0.68 x 0.2 + 0.8 x 0.12; the weights swapped would give 0.568.
    {CompositeMode::Overlay, 0.2, 0.6, 0.232},
    // s = 0.86, m = 0.24: 0.86 x 0.8 + 0.2 x 0.24; swapped, 0.22.
    {CompositeMode::Overlay, 0.8, 0.3, 0.736},
    {CompositeMode::Overlay, 0.0, 0.6, 0.0},  // o = 0: only the product, which is 0
    {CompositeMode::Overlay, 1.0, 0.6, 1.0},  // o = 1: only the screen, which is 1
    {CompositeMode::Difference, 0.2, 0.6, 0.4},
    {CompositeMode::Difference, 0.8, 0.3, 0.5},
    {CompositeMode::Addition, 0.2, 0.6, 0.8},
    {CompositeMode::Addition, 0.8, 0.3, 1.0},
    {CompositeMode::Subtract, 0.8, 0.3, 0.5},
    {CompositeMode::Subtract, 0.2, 0.6, 0.0},
    {CompositeMode::Darken, 0.2, 0.6, 0.2},
    {CompositeMode::Darken, 0.8, 0.3, 0.3},
    {CompositeMode::Lighten, 0.2, 0.6, 0.6},
    {CompositeMode::Lighten, 0.8, 0.3, 0.8},
};

TEST(Composite, PerComponentModes) {
    for (const ComponentCase &c : kComponentCases) {
        SCOPED_TRACE("mode " + std::to_string(modeValue(c.mode)) + " old " + std::to_string(c.old) +
                     " texture " + std::to_string(c.texture));
        const Rgb old{c.old, c.old, c.old};
        Rgb value{c.texture, c.texture, c.texture};
        composite(modeValue(c.mode), old, value);
        for (double v : value) EXPECT_NEAR(v, c.expected, kTolerance);
    }
}

// Distinct components expose a mix-up that the single-number rows cannot: each result is the
// product at its own index, such as 0.2 x 0.5 = 0.1.
TEST(Composite, ComponentsAreIndependent) {
    const Rgb old{0.5, 0.2, 1.0};
    Rgb value{0.5, 0.5, 0.0};
    composite(modeValue(CompositeMode::Multiply), old, value);
    EXPECT_NEAR(value[0], 0.25, kTolerance);
    EXPECT_NEAR(value[1], 0.1, kTolerance);
    EXPECT_NEAR(value[2], 0.0, kTolerance);
}

TEST(Composite, ModesOutsideTheListLeaveTheValue) {
    for (int mode : {-1, 13, 1000}) {
        SCOPED_TRACE(mode);
        const Rgb old{0.1, 0.2, 0.3};
        Rgb value{0.4, 0.5, 0.6};
        composite(mode, old, value);
        // Exact equality is right here, as an unknown mode must pass the texture through without
        // any arithmetic or rounding to 1/255.
        EXPECT_EQ(value, (Rgb{0.4, 0.5, 0.6}));
    }
}

// Full triples are needed because these modes compute hue and saturation from all three components
// together.
struct HsvCase {
    CompositeMode mode;
    Rgb old, texture, expected;
};

const HsvCase kHsvCases[] = {
    {CompositeMode::Hue, {1, 0, 0}, {0, 0, 1}, {0, 0, 1}},
    {CompositeMode::Color, {1, 0, 0}, {0, 0, 1}, {0, 0, 1}},
    {CompositeMode::Luminosity, {1, 0, 0}, {0.5, 0.5, 0.5}, {127 / 255.0, 0, 0}},
    // A grey texture has no saturation: the old colour loses its own.
    {CompositeMode::Saturation, {1, 0, 0}, {0.5, 0.5, 0.5}, {1, 1, 1}},
    // Single-value channels: Hue, Saturation and Color keep the old value, Luminosity takes
    // the texture's, each truncated to a multiple of 1/255 (0.5 -> 127, 0.3 -> 76).
    {CompositeMode::Hue, {0.5, 0.5, 0.5}, {0.3, 0.3, 0.3}, {127 / 255.0, 127 / 255.0, 127 / 255.0}},
    {CompositeMode::Saturation,
     {0.5, 0.5, 0.5},
     {0.3, 0.3, 0.3},
     {127 / 255.0, 127 / 255.0, 127 / 255.0}},
    {CompositeMode::Color,
     {0.5, 0.5, 0.5},
     {0.3, 0.3, 0.3},
     {127 / 255.0, 127 / 255.0, 127 / 255.0}},
    {CompositeMode::Luminosity,
     {0.5, 0.5, 0.5},
     {0.3, 0.3, 0.3},
     {76 / 255.0, 76 / 255.0, 76 / 255.0}},
    // Old and texture apart in each of H, S and V, so that a mode taking a component it should
    // not, or leaving one it should take, changes the result. In HSV on 0..255:
    // (1, 0, 0) is (0, 255, 255), (0.5, 0, 0) is (0, 255, 127), (0, 0, 0.5) is (170, 255, 127),
    // (0, 0, 1) is (170, 255, 255), grey 0.5 is (0, 0, 127).
    {CompositeMode::Hue, {0.5, 0, 0}, {0, 0, 1}, {0, 0, 127 / 255.0}},  // V stays 127
    {CompositeMode::Hue, {0.5, 0.5, 0.5}, {0, 0, 1}, {127 / 255.0, 127 / 255.0, 127 / 255.0}},
    {CompositeMode::Saturation, {0.5, 0.5, 0.5}, {0, 0, 1}, {127 / 255.0, 0, 0}},  // H stays 0
    {CompositeMode::Saturation, {1, 0, 0}, {0, 0, 0.5}, {1, 0, 0}},
    {CompositeMode::Color, {1, 0, 0}, {0.5, 0.5, 0.5}, {1, 1, 1}},  // takes S = 0, keeps V
    {CompositeMode::Color, {1, 0, 0}, {0, 0, 0.5}, {0, 0, 1}},      // takes H, keeps V = 255
    {CompositeMode::Color, {0.5, 0.5, 0.5}, {0, 0, 1}, {0, 0, 127 / 255.0}},
    {CompositeMode::Luminosity, {1, 0, 0}, {0, 0, 0.5}, {127 / 255.0, 0, 0}},  // keeps H and S
    {CompositeMode::Luminosity, {0.5, 0.5, 0.5}, {0, 0, 1}, {1, 1, 1}},
};

TEST(Composite, HsvModes) {
    for (const HsvCase &c : kHsvCases) {
        SCOPED_TRACE("mode " + std::to_string(modeValue(c.mode)));
        // composite() overwrites this argument with its result, so it works on a copy of the
        // texture.
        Rgb value = c.texture;
        composite(modeValue(c.mode), c.old, value);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(value[i], c.expected[i], kTolerance) << i;
    }
}

}  // namespace
}  // namespace velluto
