// RGB <-> HSV and RGB <-> HSL on 0..255 integers.
#include "shading/color_conversion.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>

namespace velluto {
namespace {

using Triple = std::array<int, 3>;
using Conversion = void (*)(int &, int &, int &);

struct ConversionCase {
    const char *name;
    Conversion convert;
    Triple in, expected;
};

const ConversionCase kCases[] = {
    {"rgbToHsv red", rgbToHsv, {255, 0, 0}, {0, 255, 255}},
    {"rgbToHsv green", rgbToHsv, {0, 255, 0}, {85, 255, 255}},
    {"rgbToHsv blue", rgbToHsv, {0, 0, 255}, {170, 255, 255}},
    {"rgbToHsv magenta", rgbToHsv, {255, 0, 255}, {212, 255, 255}},  // 212.5 truncated
    {"rgbToHsv black", rgbToHsv, {0, 0, 0}, {0, 0, 0}},
    {"hsvToRgb hue 255 is hue 0", hsvToRgb, {255, 255, 255}, {255, 0, 0}},
    {"hsvToRgb grey", hsvToRgb, {100, 0, 77}, {77, 77, 77}},
    {"rgbToHsl white", rgbToHsl, {255, 255, 255}, {0, 255, 0}},
    {"rgbToHsl red", rgbToHsl, {255, 0, 0}, {0, 127, 255}},            // L = 127.5, below 128
    {"rgbToHsl light red", rgbToHsl, {200, 100, 100}, {0, 150, 120}},  // 100 x 255 / 211
    {"hslToRgb grey", hslToRgb, {40, 99, 0}, {99, 99, 99}},
    // Each component on another part of the channel curve, so that a hue offset or a swapped
    // component shows. L < 128: m2 = 100 x 455 / 65025 = 0.6997, m1 = 100 / 127.5 - m2 =
    // 0.0846; red at 190 + 85 - 255 = 20 on the rising ramp (95.39), green at 190 beyond 170
    // (m1, 21.57), blue at 105 on the top (m2, 178.43).
    {"hslToRgb dark, three parts", hslToRgb, {190, 100, 200}, {95, 21, 178}},
    // L >= 128: m2 = (160 + 100 - 160 x 100 / 255) / 255 = 0.7735, m1 = 0.4814; red at 235
    // (m1, 122.75), green at 150 on the falling ramp (157.81), blue at 65 (m2, 197.25).
    {"hslToRgb light, falling ramp", hslToRgb, {150, 160, 100}, {122, 157, 197}},
};

TEST(ColorConversion, KnownColors) {
    for (const ConversionCase &c : kCases) {
        SCOPED_TRACE(c.name);
        Triple t = c.in;
        c.convert(t[0], t[1], t[2]);
        EXPECT_EQ(t, c.expected);
    }
}

TEST(ColorConversion, PrimariesRoundTripThroughHsv) {
    const Triple primaries[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (const Triple &p : primaries) {
        Triple t = p;
        rgbToHsv(t[0], t[1], t[2]);
        hsvToRgb(t[0], t[1], t[2]);
        EXPECT_EQ(t, p);
    }
}

// Inputs far outside 0..255 must neither divide by zero nor overflow; the HSL saturation of
// a colour whose extremes sum to zero is taken as 0.
TEST(ColorConversion, OutOfRangeInputsAreDefined) {
    Triple t{-5, 5, 0};
    rgbToHsl(t[0], t[1], t[2]);
    EXPECT_EQ(t[1], 0);
    EXPECT_EQ(t[2], 0);

    Triple wide{INT_MAX, INT_MIN, 0};
    rgbToHsv(wide[0], wide[1], wide[2]);
    EXPECT_GE(wide[0], 0);
    EXPECT_LE(wide[0], 255);
    EXPECT_EQ(wide[2], INT_MAX);

    for (int hue : {-1000, -1, 256, 300, INT_MAX}) {
        SCOPED_TRACE(hue);
        Triple h{hue, 255, 255};
        hsvToRgb(h[0], h[1], h[2]);
        Triple l{hue, 100, 200};
        hslToRgb(l[0], l[1], l[2]);
    }
}

}  // namespace
}  // namespace velluto
