// Composite modes: the per-component modes and the four that exchange HSV components.
#include "shading/composite.h"

#include <gtest/gtest.h>

#include <string>

#include "record/enumerations.h"

namespace velluto {
namespace {

constexpr double kTolerance = 1e-12;

int modeValue(CompositeMode mode) {
    return static_cast<int>(mode);
}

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
        EXPECT_EQ(value, (Rgb{0.4, 0.5, 0.6}));
    }
}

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
};

TEST(Composite, HsvModes) {
    for (const HsvCase &c : kHsvCases) {
        SCOPED_TRACE("mode " + std::to_string(modeValue(c.mode)));
        Rgb value = c.texture;
        composite(modeValue(c.mode), c.old, value);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(value[i], c.expected[i], kTolerance) << i;
    }
}

}  // namespace
}  // namespace velluto
