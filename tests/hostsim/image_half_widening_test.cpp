// Half texels widen two ways, by moving their bits into a float's place or by the processor's own
// conversion (F16C) where it has one; every lookup answers the same bits either way.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "hostsim/image_entry.h"
#include "hostsim/image_list.h"
#include "hostsim/image_texels.h"
#include "hostsim/processor_features.h"

namespace hostsim {
namespace {

constexpr std::uint16_t kHalfOne = 0x3c00;

struct Side {
    int width;
    int height;
};
// One texel, single rows and columns, odd sides (the last pair of a level uneven), and one
// large enough for cells that need no wrap.
constexpr Side kSides[] = {{1, 1}, {1, 5}, {7, 1}, {2, 2}, {9, 7}, {16, 16}, {33, 18}};
constexpr double kWidths[] = {0.5, 1.0, 1.5, 2.5, 7.0, 40.0};

// Halves within 0..1 given as the floats they are, so that the list keeps them as halves; one in
// four small (subnormal halves included), where products come near a float's smallest.
std::vector<float> halfValues(const Side &side, std::mt19937 &random) {
    std::vector<float> values(3 * static_cast<std::size_t>(side.width) * side.height);
    for (float &v : values) {
        std::uint16_t bits = static_cast<std::uint16_t>(random() % (kHalfOne + 1));
        if (random() % 4 == 0) bits &= 0x07ff;
        v = TexelTraits<TexelHalf>::unit(bits);
    }
    return values;
}

// Positions at random over three periods, and on the edges and the texel centres next to them.
std::vector<Double2> positionsFor(const Side &side, std::mt19937 &random) {
    const double w = side.width, h = side.height;
    std::vector<Double2> positions;
    for (double x : {0.0, 0.5, w - 0.5, w, w + 0.25, -0.5}) {
        for (double y : {0.0, 0.5, h - 0.5, h, -0.25}) positions.push_back(Double2{x, y});
    }
    std::uniform_real_distribution<double> across(-w, 2.0 * w), down(-h, 2.0 * h);
    for (int i = 0; i < 300; ++i) positions.push_back(Double2{across(random), down(random)});
    return positions;
}

struct Answers {
    double luma;
    double rgb[3];
};

Answers lookUp(const host::ImageListService &service, host::ImageHandle image, Double2 p,
               double width, int blend) {
    Answers a{};
    a.luma = service.spotLuma(image, p[0], p[1], width, blend);
    service.spotRgb(image, p[0], p[1], width, blend, a.rgb);
    return a;
}

TEST(HalfWidening, BothWaysAnswerTheSameBits) {
    if (!processorConvertsHalves()) GTEST_SKIP() << "this processor has no half conversion";
    std::mt19937 random(61);
    for (const Side &side : kSides) {
        ImageList images;
        const std::vector<float> values = halfValues(side, random);
        const host::ImageHandle image =
            images.add("halves", "halves", side.width, side.height, values.data());
        ASSERT_NE(image, nullptr) << images.lastError();
        ImageEntry &entry = *entryOf(image);
        ASSERT_EQ(entry.format, TexelFormat::Half);
        ASSERT_EQ(entry.reading, TexelReading::HalfF16c);
        const host::ImageListService &service = *images.record();
        const std::vector<Double2> positions = positionsFor(side, random);
        for (bool prepared : {false, true}) {
            if (prepared) service.prepareAntialiasing(image);
            for (const Double2 &p : positions) {
                for (double width : kWidths) {
                    for (int blend : {0, 1}) {
                        entry.reading = TexelReading::HalfF16c;
                        const Answers converted = lookUp(service, image, p, width, blend);
                        entry.reading = TexelReading::Half;
                        const Answers shifted = lookUp(service, image, p, width, blend);
                        SCOPED_TRACE(::testing::Message()
                                     << side.width << " x " << side.height << " at " << p[0] << ", "
                                     << p[1] << " width " << width << " blend " << blend
                                     << (prepared ? " prepared" : ""));
                        ASSERT_EQ(converted.luma, shifted.luma);
                        for (int c = 0; c < 3; ++c) ASSERT_EQ(converted.rgb[c], shifted.rgb[c]);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace hostsim
