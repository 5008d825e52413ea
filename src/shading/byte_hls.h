// RGB -> HSL and HSL -> RGB for the shading pass, on bytes only: the steps and the single
// precision arithmetic of rgbToHsl and hslToRgb (color_conversion.h), with the same results for
// every 0..255 input. Bytes need none of the general conversions' guards (wide products, zero
// divisors, saturating truncations, a hue beyond 255), and a grey is answered before any
// division.
#pragma once

#include <algorithm>

namespace velluto {

struct HlsBytes {
    int h, l, s;
};

struct RgbBytes {
    int r, g, b;
};

namespace byte_hls {

inline constexpr float kFull = 255.0f;
inline constexpr float kSixth = 42.5f;       // hue of 60 degrees
inline constexpr float kHalf = 127.5f;       // the middle lightness
inline constexpr float kTwoThirds = 170.0f;  // hue of 240 degrees
inline constexpr float kFullSquared = 65025.0f;
inline constexpr int kThird = 85;               // hue of 120 degrees
inline constexpr int kLastHue = 255;            // the hue that wraps
inline constexpr int kLightSum = 256;           // max + min from which the lightness is 128 or more
inline constexpr int kHslSaturationBase = 511;  // not 510: the saturation of light colours

// Whole hues where the channel curve changes: it rises below 42.5, holds m2 below 127.5, falls
// below 170 and holds m1 beyond.
inline constexpr int kRiseEnd = 43;
inline constexpr int kTopEnd = 128;
inline constexpr int kFallEnd = 170;

// The channel curve at a whole hue x in 0..255, times 255 and truncated.
inline int channel(int x, float m1, float m2) {
    const float hue = static_cast<float>(x);
    float k;
    if (x < kRiseEnd) {
        k = m1 + (m2 - m1) * hue / kSixth;
    } else if (x < kTopEnd) {
        k = m2;
    } else if (x < kFallEnd) {
        k = m1 + (m2 - m1) * (kTwoThirds - hue) / kSixth;
    } else {
        k = m1;
    }
    return static_cast<int>(k * kFull);
}

}  // namespace byte_hls

// rgbToHsl of a byte colour.
inline HlsBytes bytesToHsl(int r, int g, int b) {
    using namespace byte_hls;
    const int max = std::max(std::max(r, g), b);
    const int min = std::min(std::min(r, g), b);
    const int sum = max + min;
    const int spread = max - min;
    if (spread == 0) return {0, sum / 2, 0};
    // Over the sum for dark colours, over 511 - sum for light ones; neither is 0 here.
    const int divisor = sum < kLightSum ? sum : kHslSaturationBase - sum;
    const float saturation = static_cast<float>(spread * 255) / static_cast<float>(divisor);
    // From the sector of the largest component, r before g before b. Hues of bytes stay
    // below 255, so only a negative one wraps.
    const float d = static_cast<float>(spread);
    float h;
    if (r == max) {
        h = static_cast<float>(g - b) / d;
    } else if (g == max) {
        h = 2.0f + static_cast<float>(b - r) / d;
    } else {
        h = 4.0f + static_cast<float>(r - g) / d;
    }
    float hue = h * kSixth;
    if (hue < 0.0f) hue += kFull;
    return {static_cast<int>(hue), sum / 2, static_cast<int>(saturation)};
}

// hslToRgb of byte hue, lightness and saturation.
inline RgbBytes hslBytesToRgb(int h, int l, int s) {
    using namespace byte_hls;
    if (s == 0) return {l, l, l};
    const float light = static_cast<float>(l);
    const float sat = static_cast<float>(s);
    const float m2 = l < kTopEnd ? light * (kFull + sat) / kFullSquared
                                 : (light + sat - light * sat / kFull) / kFull;
    const float m1 = light / kHalf - m2;
    // The three hues, wrapped into 0..255 as the general conversion wraps them.
    const int redHue = h + kThird > kLastHue ? h + kThird - kLastHue : h + kThird;
    const int blueHue = h - kThird < 0 ? h - kThird + kLastHue : h - kThird;
    return {channel(redHue, m1, m2), channel(h, m1, m2), channel(blueHue, m1, m2)};
}

}  // namespace velluto
