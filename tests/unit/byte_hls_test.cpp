// The shading pass's byte conversions against the general ones, over every byte input.
#include "shading/byte_hls.h"

#include <gtest/gtest.h>

#include "shading/color_conversion.h"

namespace velluto {
namespace {

constexpr int kBytes = 256;

// Runs the general conversion (in place on three ints) and the byte one over every byte
// triple, and reports the first few triples where they differ.
template <class General, class Bytes>
void expectAgreeOnEveryTriple(const char *input, General general, Bytes bytes) {
    int mismatches = 0;
    for (int a = 0; a < kBytes; ++a) {
        for (int b = 0; b < kBytes; ++b) {
            for (int c = 0; c < kBytes; ++c) {
                int x = a, y = b, z = c;
                general(x, y, z);
                const auto [fx, fy, fz] = bytes(a, b, c);
                if (fx != x || fy != y || fz != z) {
                    if (++mismatches <= 5) {
                        ADD_FAILURE()
                            << input << ' ' << a << ' ' << b << ' ' << c << ": " << fx << ' ' << fy
                            << ' ' << fz << " instead of " << x << ' ' << y << ' ' << z;
                    }
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(ByteHls, BytesToHslIsRgbToHslForEveryColor) {
    expectAgreeOnEveryTriple(
        "rgb", [](int &r, int &g, int &b) { rgbToHsl(r, g, b); },
        [](int r, int g, int b) { return bytesToHsl(r, g, b); });
}

TEST(ByteHls, HslBytesToRgbIsHslToRgbForEveryTriple) {
    expectAgreeOnEveryTriple(
        "hls", [](int &h, int &l, int &s) { hslToRgb(h, l, s); },
        [](int h, int l, int s) { return hslBytesToRgb(h, l, s); });
}

}  // namespace
}  // namespace velluto
