// RGB <-> HSV and RGB <-> HSL on 0..255 integers, with single-precision intermediates.
#include "shading/color_conversion.h"

#include <cstdint>

#include "shading/byte_scale.h"

namespace velluto {

namespace {

constexpr float kFull = 255.0f;
constexpr float kSixth = 42.5f;       // hue of 60 degrees
constexpr float kThird = 85.0f;       // hue of 120 degrees
constexpr float kHalf = 127.5f;       // hue of 180 degrees, and the middle lightness
constexpr float kTwoThirds = 170.0f;  // hue of 240 degrees
constexpr float kLightnessSplit = 128.0f;
constexpr float kFullSquared = 65025.0f;
constexpr std::int64_t kHslSaturationBase = 511;  // not 510: the saturation of light colours
constexpr int kHueSectorCount = 6;

struct Extremes {
    int max, min;
};

Extremes extremes(int r, int g, int b) {
    if (r > g) return {r > b ? r : b, g < b ? g : b};
    return {g > b ? g : b, r < b ? r : b};
}

// Hue on the 0..255 scale of a colour whose maximum and minimum differ by `d`. The last sector
// applies whenever neither r nor g is the maximum.
float hueOf(int r, int g, int b, Extremes e, float d) {
    float h;
    if (r == e.max) {
        h = static_cast<float>(static_cast<std::int64_t>(g) - b) / d;
    } else if (g == e.max) {
        h = 2.0f + static_cast<float>(static_cast<std::int64_t>(b) - r) / d;
    } else {
        h = 4.0f + static_cast<float>(static_cast<std::int64_t>(r) - g) / d;
    }
    float hue = h * kSixth;
    if (hue < 0.0f) hue += kFull;
    if (hue > kFull) hue -= kFull;
    return hue;
}

// (max - min) x 255 as an integer product, computed wide so no input overflows it.
float spreadTimesFull(Extremes e) {
    return static_cast<float>((static_cast<std::int64_t>(e.max) - e.min) * 255);
}

float hslChannel(float x, float m1, float m2) {
    if (x > kFull) {
        x -= kFull;
    } else if (x < 0.0f) {
        x += kFull;
    }
    float k;
    if (x < kSixth) {
        k = m1 + (m2 - m1) * x / kSixth;
    } else if (x < kHalf) {
        k = m2;
    } else if (x < kTwoThirds) {
        k = m1 + (m2 - m1) * (kTwoThirds - x) / kSixth;
    } else {
        k = m1;
    }
    return k * kFull;
}

}  // namespace

void rgbToHsv(int &r, int &g, int &b) {
    const Extremes e = extremes(r, g, b);
    const float saturation = e.max != 0 ? spreadTimesFull(e) / static_cast<float>(e.max) : 0.0f;
    float hue = 0.0f;
    if (saturation != 0.0f) {
        const float d = static_cast<float>(static_cast<std::int64_t>(e.max) - e.min);
        hue = hueOf(r, g, b, e, d);
    }
    r = truncateToInt(hue);
    g = truncateToInt(saturation);
    b = e.max;
}

void hsvToRgb(int &h, int &s, int &v) {
    if (h == 255) h = 0;
    if (s == 0) {
        h = s = v;
        return;
    }
    const float h6 = static_cast<float>(h) * kHueSectorCount / kFull;
    const float sat = static_cast<float>(s) / kFull;
    const float val = static_cast<float>(v) / kFull;
    int sector = truncateToInt(h6);
    const float f = h6 - static_cast<float>(sector);
    // A hue outside 0..254 gives a sector outside 0..5; it is held to the nearest sector so
    // that every input yields a colour. Inputs in range are unaffected.
    if (sector < 0) sector = 0;
    if (sector >= kHueSectorCount) sector = kHueSectorCount - 1;
    const float p = val * (1.0f - sat);
    const float q = val * (1.0f - sat * f);
    const float w = val * (1.0f - sat * (1.0f - f));
    struct {
        float red, green, blue;
    } c;
    switch (sector) {
        case 0:
            c = {val, w, p};
            break;
        case 1:
            c = {q, val, p};
            break;
        case 2:
            c = {p, val, w};
            break;
        case 3:
            c = {p, q, val};
            break;
        case 4:
            c = {w, p, val};
            break;
        default:
            c = {val, p, q};
            break;
    }
    h = truncateToInt(c.red * kFull);
    s = truncateToInt(c.green * kFull);
    v = truncateToInt(c.blue * kFull);
}

void rgbToHsl(int &r, int &g, int &b) {
    const Extremes e = extremes(r, g, b);
    const std::int64_t sum = static_cast<std::int64_t>(e.max) + e.min;
    const float lightness = static_cast<float>(sum) / 2.0f;
    float hue = 0.0f;
    float saturation = 0.0f;
    if (e.max != e.min) {
        // Only inputs outside 0..255 can make either divisor zero; they get no saturation.
        const std::int64_t divisor = lightness < kLightnessSplit ? sum : kHslSaturationBase - sum;
        if (divisor != 0) saturation = spreadTimesFull(e) / static_cast<float>(divisor);
        const float d = static_cast<float>(static_cast<std::int64_t>(e.max) - e.min);
        hue = hueOf(r, g, b, e, d);
    }
    r = truncateToInt(hue);
    g = truncateToInt(lightness);
    b = truncateToInt(saturation);
}

void hslToRgb(int &h, int &l, int &s) {
    if (s == 0) {
        h = s = l;
        return;
    }
    const float hue = static_cast<float>(h);
    const float light = static_cast<float>(l);
    const float sat = static_cast<float>(s);
    const float m2 = light < kLightnessSplit ? light * (kFull + sat) / kFullSquared
                                             : (light + sat - light * sat / kFull) / kFull;
    const float m1 = light / kHalf - m2;
    const int red = truncateToInt(hslChannel(hue + kThird, m1, m2));
    const int green = truncateToInt(hslChannel(hue, m1, m2));
    const int blue = truncateToInt(hslChannel(hue - kThird, m1, m2));
    h = red;
    l = green;
    s = blue;
}

}  // namespace velluto
