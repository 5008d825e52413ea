// The shading pass's byte conversions against the general ones, over every byte input.
#include "shading/byte_hls.h"

#include <gtest/gtest.h>

#include "shading/color_conversion.h"

namespace velluto {
namespace {

constexpr int kBytes = 256;

TEST(ByteHls, BytesToHslIsRgbToHslForEveryColor) {
    int mismatches = 0;
    for (int r = 0; r < kBytes; ++r) {
        for (int g = 0; g < kBytes; ++g) {
            for (int b = 0; b < kBytes; ++b) {
                int h = r, l = g, s = b;
                rgbToHsl(h, l, s);
                const HlsBytes fast = bytesToHsl(r, g, b);
                if (fast.h != h || fast.l != l || fast.s != s) {
                    if (++mismatches <= 5) {
                        ADD_FAILURE() << "rgb " << r << ' ' << g << ' ' << b << ": " << fast.h
                                      << ' ' << fast.l << ' ' << fast.s << " instead of " << h
                                      << ' ' << l << ' ' << s;
                    }
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(ByteHls, HslBytesToRgbIsHslToRgbForEveryTriple) {
    int mismatches = 0;
    for (int h = 0; h < kBytes; ++h) {
        for (int l = 0; l < kBytes; ++l) {
            for (int s = 0; s < kBytes; ++s) {
                int r = h, g = l, b = s;
                hslToRgb(r, g, b);
                const RgbBytes fast = hslBytesToRgb(h, l, s);
                if (fast.r != r || fast.g != g || fast.b != b) {
                    if (++mismatches <= 5) {
                        ADD_FAILURE() << "hls " << h << ' ' << l << ' ' << s << ": " << fast.r
                                      << ' ' << fast.g << ' ' << fast.b << " instead of " << r
                                      << ' ' << g << ' ' << b;
                    }
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace velluto
