// The stand-in image list's storage: each source kept at its own precision, byte queries that
// match the decoder's floats, the memory budget, and damaged files.
#include <gtest/gtest.h>

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "hostsim/image_level.h"
#include "hostsim/image_list.h"
#include "hostsim/image_texels.h"
#include "tile_lookups.h"

namespace hostsim {
namespace {

namespace fs = std::filesystem;

constexpr int kNearest = 0;
constexpr int kBlend = 1;

// Texels of a w x h image and all its halvings down to 1x1.
std::uint64_t pyramidTexels(std::uint64_t w, std::uint64_t h) {
    std::uint64_t total = w * h;
    while (w > 1 || h > 1) {
        w = (w + 1) / 2;
        h = (h + 1) / 2;
        total += w * h;
    }
    return total;
}

// A file of each texel format the service keeps.
struct FileFormat {
    const char *file;
    OIIO::TypeDesc type;
};
const FileFormat kEveryTexelFormat[] = {{"bytes.png", OIIO::TypeDesc::UINT8},
                                        {"words.png", OIIO::TypeDesc::UINT16},
                                        {"halves.exr", OIIO::TypeDesc::HALF},
                                        {"floats.exr", OIIO::TypeDesc::FLOAT}};

class ImageStorageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ =
            fs::temp_directory_path() / ("image_storage_test_" + std::string(info->name()) + "_" +
                                         std::to_string(static_cast<long long>(::getpid())));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string &name) const { return (dir_ / name).string(); }

    // Writes `channels`-channel pixels of `type`, given in that type or in `given`.
    std::string write(const std::string &name, int width, int height, int channels,
                      OIIO::TypeDesc type, const void *pixels,
                      OIIO::TypeDesc given = OIIO::TypeDesc::UNKNOWN) const {
        const std::string file = path(name);
        auto out = OIIO::ImageOutput::create(file);
        EXPECT_TRUE(out) << OIIO::geterror();
        if (!out) return file;
        const OIIO::ImageSpec spec(width, height, channels, type);
        EXPECT_TRUE(out->open(file, spec)) << out->geterror();
        const OIIO::TypeDesc source = given == OIIO::TypeDesc::UNKNOWN ? type : given;
        EXPECT_TRUE(out->write_image(source, pixels)) << out->geterror();
        out->close();
        return file;
    }

    ImageList images_;
    const host::ImageListService *service_ = images_.record();

  private:
    fs::path dir_;
};

TEST(TexelConversion, IntegerTexelsReadAsTheDecodersFloats) {
    // The byte queries stay what they were when every image was decoded to floats only if
    // integer texels turn into exactly the decoder's floats.
    std::vector<std::uint16_t> words(65536);
    for (int i = 0; i < 65536; ++i) words[i] = static_cast<std::uint16_t>(i);
    std::vector<float> decoded(65536);
    ASSERT_TRUE(OIIO::convert_pixel_values(OIIO::TypeDesc::UINT16, words.data(),
                                           OIIO::TypeDesc::FLOAT, decoded.data(), 65536));
    for (int i = 0; i < 65536; ++i) {
        ASSERT_EQ(TexelTraits<Texel16>::unit(words[i]), decoded[i]) << i;
    }
    std::vector<std::uint8_t> bytes(256);
    for (int i = 0; i < 256; ++i) bytes[i] = static_cast<std::uint8_t>(i);
    ASSERT_TRUE(OIIO::convert_pixel_values(OIIO::TypeDesc::UINT8, bytes.data(),
                                           OIIO::TypeDesc::FLOAT, decoded.data(), 256));
    for (int i = 0; i < 256; ++i) ASSERT_EQ(TexelTraits<Texel8>::unit(bytes[i]), decoded[i]) << i;
}

TEST_F(ImageStorageTest, EachSourceKeepsItsPrecision) {
    // One 2x1 image per source type. The first pixel's red is a value that a coarser store
    // would change: 1000 / 65535 is between two byte steps, 0.1 is not a multiple of 1/255.
    const std::uint8_t bytes[] = {77, 0, 255, 1, 2, 3};
    const std::uint16_t words[] = {1000, 0, 65535, 1, 2, 3};
    const float floats[] = {0.1f, 0, 1, 0, 0, 0};
    constexpr double kHalfOfOneTenth = 1638.0 / 16384.0;  // 0.1 to 10 mantissa bits
    struct Case {
        const char *file;
        OIIO::TypeDesc type;
        OIIO::TypeDesc given;
        const void *pixels;
        double red;  // the first pixel's red, from the file's own value
        // Per texel of the first level and of the coarser ones: 4 for bytes, 8 for 16-bit
        // words, 6 for halves with float levels below (three components each, their luminance
        // taken from them), 12 + 4 for floats (three components and their luminance).
        std::uint64_t firstTexelBytes;
        std::uint64_t coarserTexelBytes;
    };
    const Case cases[] = {
        {"bytes.png", OIIO::TypeDesc::UINT8, OIIO::TypeDesc::UINT8, bytes, 77.0 / 255.0, 4, 4},
        {"words.png", OIIO::TypeDesc::UINT16, OIIO::TypeDesc::UINT16, words, 1000.0 / 65535.0, 8,
         8},
        {"halves.exr", OIIO::TypeDesc::HALF, OIIO::TypeDesc::FLOAT, floats, kHalfOfOneTenth, 6, 12},
        {"floats.tif", OIIO::TypeDesc::FLOAT, OIIO::TypeDesc::FLOAT, floats, 0.1f, 16, 16},
    };
    std::uint64_t expectedInUse = 0;
    for (const Case &c : cases) {
        const host::ImageHandle image =
            images_.load(write(c.file, 2, 1, 3, c.type, c.pixels, c.given));
        ASSERT_NE(image, nullptr) << c.file << ": " << images_.lastError();
        expectedInUse += c.firstTexelBytes * 2 + c.coarserTexelBytes * (pyramidTexels(2, 1) - 2);
        EXPECT_EQ(images_.memoryInUse(), expectedInUse) << c.file;
        double rgb[3];
        service_->spotRgb(image, 0.5, 0.5, 1.0, kNearest, rgb);
        EXPECT_NEAR(rgb[0], c.red, 1e-7) << c.file;
        EXPECT_EQ(rgb[1], 0.0) << c.file;
        EXPECT_EQ(rgb[2], 1.0) << c.file;
        unsigned char pixel[3];
        service_->pixelRgb(image, 0, 0, pixel);
        EXPECT_EQ(pixel[0], std::lround(c.red * 255.0)) << c.file;
        EXPECT_EQ(pixel[2], 255) << c.file;
    }
}

TEST_F(ImageStorageTest, FloatsThatAreAllHalvesAreKeptAsHalves) {
    // A float image is kept as halves (6 bytes a texel, 12 below) only when every value, clamped
    // into 0..1, is a half exactly; one value that is not keeps the whole image as floats (12,
    // and 4 for the luminance, on every level).
    struct Case {
        const char *what;
        float value;
        bool isHalf;
    };
    const Case cases[] = {
        {"zero", 0.0f, true},
        {"negative zero", -0.0f, true},
        {"one", 1.0f, true},
        {"above one, clamped to one", 3.0f, true},
        {"negative, clamped to zero", -0.5f, true},
        {"NaN, read as zero", std::numeric_limits<float>::quiet_NaN(), true},
        {"one half plus the last of a half's ten bits", 0.5f + std::ldexp(1.0f, -11), true},
        {"one half plus a bit below them", 0.5f + std::ldexp(1.0f, -12), false},
        {"just below one", 1.0f - std::ldexp(1.0f, -24), false},
        {"the smallest normal half", std::ldexp(1.0f, -14), true},
        {"the largest subnormal half", std::ldexp(1023.0f, -24), true},
        {"the smallest subnormal half", std::ldexp(1.0f, -24), true},
        {"half the smallest subnormal half", std::ldexp(1.0f, -25), false},
        {"a subnormal half and a bit more", std::ldexp(1.0f, -20) + std::ldexp(1.0f, -30), false},
        {"one tenth", 0.1f, false},
        {"a byte's step", 1.0f / 255.0f, false},
    };
    std::uint64_t expectedInUse = 0;
    for (const Case &c : cases) {
        // The case's value in one component of one texel among exact halves.
        const float rgb[] = {0.25f, 0.75f, 0.5f, 0.125f, c.value, 1.0f};
        const host::ImageHandle image = images_.add(c.what, c.what, 2, 1, rgb);
        ASSERT_NE(image, nullptr) << c.what;
        const std::uint64_t perTexel = c.isHalf ? 6 : 16;
        const std::uint64_t perCoarserTexel = c.isHalf ? 12 : 16;
        expectedInUse += perTexel * 2 + perCoarserTexel * (pyramidTexels(2, 1) - 2);
        EXPECT_EQ(images_.memoryInUse(), expectedInUse) << c.what;
        double color[3];
        service_->spotRgb(image, 1.5, 0.5, 1.0, kNearest, color);
        const double clamped = c.value > 0.0f ? std::min(c.value, 1.0f) : 0.0f;
        EXPECT_EQ(color[1], clamped) << c.what;
    }
}

TEST_F(ImageStorageTest, GreyFilesFillAllThreeComponents) {
    const std::uint8_t grey[] = {0, 128, 255};
    const std::uint16_t greyWords[] = {0, 32768, 65535};
    const host::ImageHandle bytes =
        images_.load(write("grey.png", 3, 1, 1, OIIO::TypeDesc::UINT8, grey));
    const host::ImageHandle words =
        images_.load(write("grey16.png", 3, 1, 1, OIIO::TypeDesc::UINT16, greyWords));
    for (host::ImageHandle image : {bytes, words}) {
        ASSERT_NE(image, nullptr) << images_.lastError();
        unsigned char rgb[3];
        service_->pixelRgb(image, 1, 0, rgb);
        EXPECT_EQ(rgb[0], 128);
        EXPECT_EQ(rgb[1], 128);
        EXPECT_EQ(rgb[2], 128);
        EXPECT_EQ(service_->pixelLuma(image, 1, 0), 128);
    }
}

// A random 8-bit image, and the same values as the floats an 8-bit file decodes to.
struct TwinImages {
    int side = 0;
    host::ImageHandle bytes = nullptr;
    host::ImageHandle floats = nullptr;
};

TwinImages addTwins(ImageList &list, int side) {
    std::mt19937 random(7);
    std::vector<std::uint8_t> bytes(3 * side * side);
    for (std::uint8_t &b : bytes) b = static_cast<std::uint8_t>(random() & 0xff);
    std::vector<float> floats(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) floats[i] = bytes[i] * (1.0f / 255.0f);
    TwinImages twins{side, list.addBytes("b", "b", side, side, bytes.data()),
                     list.add("f", "f", side, side, floats.data())};
    list.record()->prepareAntialiasing(twins.bytes);
    list.record()->prepareAntialiasing(twins.floats);
    return twins;
}

TEST_F(ImageStorageTest, BytesAnswerAsFloatsDid) {
    const TwinImages twins = addTwins(images_, 37);  // odd: the last level pairs are uneven
    ASSERT_NE(twins.bytes, nullptr);
    ASSERT_NE(twins.floats, nullptr);
    for (int row = 0; row < twins.side; ++row) {
        for (int column = 0; column < twins.side; ++column) {
            unsigned char b[3], f[3];
            service_->pixelRgb(twins.bytes, column, row, b);
            service_->pixelRgb(twins.floats, column, row, f);
            ASSERT_TRUE(std::equal(b, b + 3, f)) << column << ", " << row;
            ASSERT_EQ(service_->pixelLuma(twins.bytes, column, row),
                      service_->pixelLuma(twins.floats, column, row))
                << column << ", " << row;
        }
    }
    // Nearest and bilinear read the first level, the same values either way.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> position(-40.0, 80.0);
    for (int i = 0; i < 2000; ++i) {
        const double x = position(random), y = position(random);
        for (int blend : {kNearest, kBlend}) {
            double b[3], f[3];
            service_->spotRgb(twins.bytes, x, y, 1.0, blend, b);
            service_->spotRgb(twins.floats, x, y, 1.0, blend, f);
            for (int c = 0; c < 3; ++c) ASSERT_NEAR(b[c], f[c], 1e-6) << x << ", " << y;
            ASSERT_NEAR(service_->spotLuma(twins.bytes, x, y, 1.0, blend),
                        service_->spotLuma(twins.floats, x, y, 1.0, blend), 1e-6);
        }
    }
}

TEST_F(ImageStorageTest, HalvesAnswerAsTheSameValuesInFloatsDo) {
    // Kept as halves, a half file answers what the same values kept as floats answer, bit for
    // bit: widening is exact, clamping (negatives, NaN, above one, infinities) the same, and
    // the coarser levels the same float means. Odd sides: the last pairs are uneven.
    constexpr int kWidth = 9;
    constexpr int kHeight = 7;
    const float specials[] = {0.0f,
                              -0.0f,
                              1.0f,
                              -0.25f,
                              2.0f,
                              65504.0f,
                              std::ldexp(3.0f, -24),  // subnormal in half
                              std::ldexp(1.0f, -14),  // the smallest normal half
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
    std::mt19937 random(5);
    std::vector<float> pixels(3 * kWidth * kHeight);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = i % 3 == 0 ? specials[(i / 3) % std::size(specials)]
                               : static_cast<float>(random() % 1024) / 1023.0f;
    }
    // The values a half holds, written as floats.
    std::vector<float> asHalves(pixels.size());
    ASSERT_TRUE(OIIO::convert_pixel_values(OIIO::TypeDesc::FLOAT, pixels.data(),
                                           OIIO::TypeDesc::HALF, asHalves.data(), pixels.size()));
    std::vector<float> widened(pixels.size());
    ASSERT_TRUE(OIIO::convert_pixel_values(OIIO::TypeDesc::HALF, asHalves.data(),
                                           OIIO::TypeDesc::FLOAT, widened.data(), pixels.size()));
    const host::ImageHandle halves =
        images_.load(write("halves.exr", kWidth, kHeight, 3, OIIO::TypeDesc::HALF, pixels.data(),
                           OIIO::TypeDesc::FLOAT));
    const host::ImageHandle floats = images_.load(
        write("floats.exr", kWidth, kHeight, 3, OIIO::TypeDesc::FLOAT, widened.data()));
    ASSERT_NE(halves, nullptr) << images_.lastError();
    ASSERT_NE(floats, nullptr) << images_.lastError();
    for (int row = 0; row < kHeight; ++row) {
        for (int column = 0; column < kWidth; ++column) {
            unsigned char h[3], f[3];
            service_->pixelRgb(halves, column, row, h);
            service_->pixelRgb(floats, column, row, f);
            ASSERT_TRUE(std::equal(h, h + 3, f)) << column << ", " << row;
            ASSERT_EQ(service_->pixelLuma(halves, column, row),
                      service_->pixelLuma(floats, column, row));
        }
    }
    std::uniform_real_distribution<double> position(-10.0, 20.0);
    for (bool prepared : {false, true}) {
        if (prepared) {
            service_->prepareAntialiasing(halves);
            service_->prepareAntialiasing(floats);
        }
        for (int i = 0; i < 500; ++i) {
            const double x = position(random), y = position(random);
            for (double width : {1.0, 2.5, 6.0}) {
                for (int blend : {kNearest, kBlend}) {
                    double h[3], f[3];
                    service_->spotRgb(halves, x, y, width, blend, h);
                    service_->spotRgb(floats, x, y, width, blend, f);
                    for (int c = 0; c < 3; ++c) ASSERT_EQ(h[c], f[c]) << x << ", " << y;
                    ASSERT_EQ(service_->spotLuma(halves, x, y, width, blend),
                              service_->spotLuma(floats, x, y, width, blend))
                        << x << ", " << y << " width " << width;
                }
            }
        }
    }
}

TEST_F(ImageStorageTest, HalvesAnswerAsTheSameValuesKeptAsFloatsDo) {
    // The same comparison with the floats kept as floats: one texel of the float image, far
    // from the positions asked about, holds a value that is not a half, so the rest of the
    // image, the same values as the half image's, are floats. Lookups of the first level whose
    // footprints stay clear of that texel (nearest, bilinear inside and across the edges, the
    // exact box average of a wide footprint before the pyramid exists) answer the same bit for
    // bit, so that scaling halves on the filters' weights changes nothing.
    constexpr int kSide = 16;
    constexpr int kFloatOnly = kSide / 2;  // the texel that is not a half: column and row
    constexpr double kLumaRoundingSlack = 4.0 * std::numeric_limits<float>::epsilon();
    std::mt19937 random(23);
    // A third of the values small (down to subnormal halves), where a product could fall below
    // a float's normal range.
    std::vector<float> pixels(3 * kSide * kSide);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const float fraction = static_cast<float>(random() % 2048) / 2047.0f;
        pixels[i] = i % 3 == 1 ? std::ldexp(fraction, -static_cast<int>(random() % 20)) : fraction;
    }
    std::vector<std::uint16_t> halves(pixels.size());
    ASSERT_TRUE(OIIO::convert_pixel_values(OIIO::TypeDesc::FLOAT, pixels.data(),
                                           OIIO::TypeDesc::HALF, halves.data(), pixels.size()));
    std::vector<float> widened(pixels.size());
    ASSERT_TRUE(OIIO::convert_pixel_values(OIIO::TypeDesc::HALF, halves.data(),
                                           OIIO::TypeDesc::FLOAT, widened.data(), pixels.size()));
    const host::ImageHandle half =
        images_.load(write("halves.exr", kSide, kSide, 3, OIIO::TypeDesc::HALF, halves.data()));
    widened[3 * (kFloatOnly * kSide + kFloatOnly)] = 0.1f;
    const host::ImageHandle floats = images_.add("floats", "floats", kSide, kSide, widened.data());
    ASSERT_NE(half, nullptr) << images_.lastError();
    ASSERT_NE(floats, nullptr) << images_.lastError();
    const std::uint64_t halfBytes =
        6 * kSide * kSide + 12 * (pyramidTexels(kSide, kSide) - kSide * kSide);
    ASSERT_EQ(images_.memoryInUse(), halfBytes + 16 * pyramidTexels(kSide, kSide))
        << "the float image must be kept as floats for this comparison";
    // Positions whose footprints, up to 4 texels wide, leave the float-only texel out, on both
    // sides of the edges.
    std::uniform_real_distribution<double> position(-kFloatOnly / 2.0 + 2.5,
                                                    kFloatOnly / 2.0 - 2.5);
    for (int i = 0; i < 2000; ++i) {
        const double x = position(random), y = position(random);
        for (double width : {1.0, 2.5, 4.0}) {
            for (int blend : {kNearest, kBlend}) {
                double h[3], f[3];
                service_->spotRgb(half, x, y, width, blend, h);
                service_->spotRgb(floats, x, y, width, blend, f);
                for (int c = 0; c < 3; ++c) {
                    ASSERT_EQ(h[c], f[c]) << x << ", " << y << " width " << width;
                }
                // Blended, a float source's luminance is the blend of its texels' luminances,
                // a half source's that of the blended colour: the same value but for float
                // rounding (each pinned bit for bit in LuminanceIsTheColoursLuminance...).
                const double halfLuma = service_->spotLuma(half, x, y, width, blend);
                const double floatLuma = service_->spotLuma(floats, x, y, width, blend);
                if (blend == kNearest) {
                    ASSERT_EQ(halfLuma, floatLuma) << x << ", " << y << " width " << width;
                } else {
                    ASSERT_NEAR(halfLuma, floatLuma, kLumaRoundingSlack)
                        << x << ", " << y << " width " << width;
                }
            }
        }
    }
}

TEST_F(ImageStorageTest, TrilinearInsideBothLevelsAnswersWhatItsTileAnswers) {
    // A trilinear lookup whose cells in both levels lie inside them takes a run of its own; the
    // same place one or more periods away goes through the per-level filters with wrapping, and
    // must answer the same, bit for bit. Widths between levels 0 and 1 up to 2 and 3, positions
    // from the middle (both levels inside) to the edges (the coarse level or both at an edge),
    // an odd size (uneven last pairs) and every texel format.
    const int sizes[][2] = {{32, 24}, {27, 19}};
    const double widths[] = {1.4, 2.0, 2.9, 5.3, 7.9};
    std::mt19937 random(11);
    for (const auto &size : sizes) {
        const int w = size[0], h = size[1];
        const double period[] = {static_cast<double>(w), static_cast<double>(h)};
        std::vector<float> pixels(3 * static_cast<std::size_t>(w * h));
        for (float &v : pixels) v = static_cast<float>(random() % 4096) / 4095.0f;
        const double shifts[][2] = {
            {period[0], 0.0}, {0.0, -period[1]}, {-2.0 * period[0], 3.0 * period[1]}};
        for (const FileFormat &source : kEveryTexelFormat) {
            const std::string name = std::to_string(w) + source.file;
            const host::ImageHandle image = images_.load(
                write(name, w, h, 3, source.type, pixels.data(), OIIO::TypeDesc::FLOAT));
            ASSERT_NE(image, nullptr) << images_.lastError();
            service_->prepareAntialiasing(image);
            for (double x = 0.1; x < w; x += 0.73) {
                for (double y = 0.2; y < h; y += 0.61) {
                    for (double width : widths) {
                        ASSERT_TRUE(
                            answersAsItsTiles(*service_, image, x, y, width, kBlend, shifts))
                            << name;
                    }
                }
            }
        }
    }
}

// A level and its coarser levels down to 1x1, as the image list builds them.
std::vector<ImageLevel> pyramidOf(ImageLevel base) {
    std::vector<ImageLevel> levels;
    levels.push_back(std::move(base));
    while (levels.back().width > 1 || levels.back().height > 1) {
        levels.push_back(halveLevel(levels.back()));
    }
    return levels;
}

// A float source's luminance lookups where one level is read, by their definition: each
// texel's luminance from its colour, clamped, kept per level; then the nearest one, or the four
// around a position times their bilinear weights, summed in reading order where one level is
// filtered and column by column where a trilinear lookup reads two (the coarser weighing 0 at a
// width of a whole power of two).
class LumaPlaneReference {
  public:
    explicit LumaPlaneReference(ImageLevel base) : levels_(pyramidOf(std::move(base))) {}

    int coarsest() const { return static_cast<int>(levels_.size()) - 1; }

    float nearest(double x, double y) const {
        const ImageLevel &base = levels_.front();
        return luma(base, static_cast<int>(wrap(x, base.width)),
                    static_cast<int>(wrap(y, base.height)));
    }

    // Position in the first level's texels.
    float bilinear(int levelIndex, double x, double y, bool byColumns) const {
        const ImageLevel &base = levels_.front();
        const ImageLevel &level = levels_[levelIndex];
        const Axis ax =
            axisOf(wrap(x, base.width) * (level.width / double(base.width)), level.width);
        const Axis ay =
            axisOf(wrap(y, base.height) * (level.height / double(base.height)), level.height);
        const float wx0 = 1.0f - ax.weight, wx1 = ax.weight;
        const float wy0 = (1.0f - ay.weight) * 1.0f, wy1 = ay.weight * 1.0f;
        const float topLeft = luma(level, ax.lower, ay.lower) * (wx0 * wy0);
        const float topRight = luma(level, ax.upper, ay.lower) * (wx1 * wy0);
        const float bottomLeft = luma(level, ax.lower, ay.upper) * (wx0 * wy1);
        const float bottomRight = luma(level, ax.upper, ay.upper) * (wx1 * wy1);
        if (byColumns) return ((topLeft + bottomLeft) + (topRight + bottomRight)) + 0.0f;
        return ((topLeft + topRight) + bottomLeft) + bottomRight;
    }

  private:
    struct Axis {
        int lower, upper;
        float weight;
    };

    // One period folded back, as far as the positions below reach.
    static double wrap(double v, int n) { return v < 0.0 ? v + n : (v >= n ? v - n : v); }

    static Axis axisOf(double p, int n) {
        const double bumped = p + 0.5;
        const double whole = std::trunc(bumped);
        const int lower = static_cast<int>(whole) - 1;
        return {lower < 0 ? n - 1 : lower, lower + 1 == n ? 0 : lower + 1,
                static_cast<float>(bumped - whole)};
    }

    static float luma(const ImageLevel &level, int column, int row) {
        const TexelFloat t = unitTexel(level, column, row);
        return std::clamp(kLumaRed * t.r + kLumaGreen * t.g + kLumaBlue * t.b, 0.0f, 1.0f);
    }

    std::vector<ImageLevel> levels_;
};

TEST_F(ImageStorageTest, LuminanceIsTheColoursLuminanceWhereOneLevelIsRead) {
    // 16-bit and half sources take a lookup's luminance from its filtered colour, in float:
    // (red * kLumaRed + green * kLumaGreen) + blue * kLumaBlue. Float sources take it from their
    // texels' own luminances (see LumaPlaneReference). Wherever one level is read (nearest,
    // bilinear, the footprint mean before the pyramid, and trilinear at a width of a whole power
    // of two) the luminance lookup must answer that, bit for bit: for a float source's footprint
    // mean, the same mean of an image whose colours are its texels' luminances. Values stay below
    // 1, so that no clamp comes between them. Positions inside, on the edges and a period away.
    constexpr int w = 29, h = 22;
    std::vector<float> pixels(3 * static_cast<std::size_t>(w * h));
    std::mt19937 random(5);
    for (float &v : pixels) v = static_cast<float>(random() % 4096) / 4600.0f;
    const LumaPlaneReference plane(makeLevel(w, h, pixels.data()));
    std::vector<float> lumaPixels(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        const float luma = plane.nearest(static_cast<double>((i / 3) % w) + 0.5,
                                         static_cast<double>((i / 3) / w) + 0.5);
        lumaPixels[i] = lumaPixels[i + 1] = lumaPixels[i + 2] = luma;
    }
    const host::ImageHandle lumas = images_.add("lumas", "lumas", w, h, lumaPixels.data());
    ASSERT_NE(lumas, nullptr) << images_.lastError();
    struct Lookup {
        double width;
        int blend;
        bool prepared;
    };
    const Lookup lookups[] = {{1.0, kNearest, false}, {0.5, kBlend, false}, {1.0, kBlend, false},
                              {3.0, kBlend, false},   {2.0, kBlend, true},  {4.0, kBlend, true},
                              {8.0, kBlend, true},    {64.0, kBlend, true}};
    // The float source's luminance by its definition.
    auto planeLuma = [&](const Lookup &lookup, double x, double y) {
        if (lookup.blend == kNearest) return plane.nearest(x, y);
        if (lookup.width <= 1.0) return plane.bilinear(0, x, y, false);
        if (!lookup.prepared) {
            double rgb[3];
            service_->spotRgb(lumas, x, y, lookup.width, lookup.blend, rgb);
            return static_cast<float>(rgb[0]);
        }
        const int level = static_cast<int>(std::log2(lookup.width));
        if (level >= plane.coarsest()) return plane.bilinear(plane.coarsest(), x, y, false);
        return plane.bilinear(level, x, y, true);
    };
    for (const FileFormat &source : kEveryTexelFormat) {
        if (source.type == OIIO::TypeDesc::UINT8) continue;  // bytes: each texel's own, exact
        const host::ImageHandle image = images_.load(
            write(source.file, w, h, 3, source.type, pixels.data(), OIIO::TypeDesc::FLOAT));
        ASSERT_NE(image, nullptr) << images_.lastError();
        const bool isFloat = source.type == OIIO::TypeDesc::FLOAT;
        for (const Lookup &lookup : lookups) {
            if (lookup.prepared) service_->prepareAntialiasing(image);
            for (double x = -0.3; x < w + 1.0; x += 0.37) {
                for (double y = -0.2; y < h + 1.0; y += 0.41) {
                    double rgb[3];
                    service_->spotRgb(image, x, y, lookup.width, lookup.blend, rgb);
                    const float luma = isFloat ? planeLuma(lookup, x, y)
                                               : kLumaRed * static_cast<float>(rgb[0]) +
                                                     kLumaGreen * static_cast<float>(rgb[1]) +
                                                     kLumaBlue * static_cast<float>(rgb[2]);
                    ASSERT_EQ(service_->spotLuma(image, x, y, lookup.width, lookup.blend),
                              static_cast<double>(luma))
                        << source.file << " at " << x << ", " << y << " width " << lookup.width
                        << " blend " << lookup.blend;
                }
            }
        }
    }
}

TEST_F(ImageStorageTest, FloatPixelQueriesAreEachTexelsOwnBytes) {
    // Pixel queries of a float source answer from its texels, not from its luminance plane:
    // each component, and the luminance (red * kLumaRed + green * kLumaGreen) + blue * kLumaBlue
    // clamped, times 255 rounded, before and after the pyramid is built. Values around the
    // halfway points between bytes, where another rounding would show.
    constexpr int w = 13, h = 7;
    std::vector<float> pixels(3 * static_cast<std::size_t>(w * h));
    std::mt19937 random(31);
    for (float &v : pixels) {
        const float halfway = (static_cast<float>(random() % 255) + 0.5f) / 255.0f;
        v = halfway + static_cast<float>(static_cast<int>(random() % 5) - 2) * 1e-7f;
    }
    pixels[0] = 1.0f;  // white: the weights sum a hair above 1, which the clamp takes back
    pixels[1] = 1.0f;
    pixels[2] = 1.0f;
    const host::ImageHandle image = images_.load(
        write("floats.exr", w, h, 3, OIIO::TypeDesc::FLOAT, pixels.data(), OIIO::TypeDesc::FLOAT));
    ASSERT_NE(image, nullptr) << images_.lastError();
    auto toByte = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    for (bool prepared : {false, true}) {
        if (prepared) service_->prepareAntialiasing(image);
        for (int row = 0; row < h; ++row) {
            for (int column = 0; column < w; ++column) {
                const float *p = &pixels[3 * static_cast<std::size_t>(row * w + column)];
                const float luma =
                    std::clamp(kLumaRed * p[0] + kLumaGreen * p[1] + kLumaBlue * p[2], 0.0f, 1.0f);
                ASSERT_EQ(service_->pixelLuma(image, column, row), toByte(luma))
                    << column << ", " << row << (prepared ? " prepared" : "");
                unsigned char rgb[3];
                service_->pixelRgb(image, column, row, rgb);
                for (int c = 0; c < 3; ++c) {
                    ASSERT_EQ(rgb[c], toByte(p[c])) << column << ", " << row << " component " << c;
                }
            }
        }
    }
}

// The filters by their definition, in double precision, over a level pyramid: bilinear
// between texel centres with periodic wrap, and between levels the two around log2(width),
// weighed by its fraction.
class ReferenceFilter {
  public:
    explicit ReferenceFilter(ImageLevel base) : levels_(pyramidOf(std::move(base))) {}

    // Luminance, then red, green and blue, each clamped into 0..1.
    std::array<double, 4> at(double x, double y, double width) const {
        const ImageLevel &base = levels_.front();
        x = wrap(x, base.width);
        y = wrap(y, base.height);
        if (!(width > 1.0)) return clamped(bilinear(base, x, y));
        const double lod = std::log2(width);
        const int whole = static_cast<int>(std::floor(lod));
        const int coarsest = static_cast<int>(levels_.size()) - 1;
        if (whole >= coarsest) return clamped(bilinearIn(levels_.back(), x, y));
        const double t = lod - whole;
        const std::array<double, 4> fine = bilinearIn(levels_[whole], x, y);
        const std::array<double, 4> coarse = bilinearIn(levels_[whole + 1], x, y);
        std::array<double, 4> blend;
        for (int i = 0; i < 4; ++i) blend[i] = (1.0 - t) * fine[i] + t * coarse[i];
        return clamped(blend);
    }

  private:
    static double wrap(double v, int n) { return v - n * std::floor(v / n); }
    static int wrapIndex(int i, int n) { return ((i % n) + n) % n; }

    static std::array<double, 4> clamped(std::array<double, 4> v) {
        for (double &c : v) c = std::clamp(c, 0.0, 1.0);
        return v;
    }

    // Rec. 709 luminance of the texel, clamped, and its colour.
    static std::array<double, 4> texel(const ImageLevel &level, int column, int row) {
        const TexelFloat t =
            unitTexel(level, wrapIndex(column, level.width), wrapIndex(row, level.height));
        const double luma = std::clamp(0.2126 * t.r + 0.7152 * t.g + 0.0722 * t.b, 0.0, 1.0);
        return {luma, t.r, t.g, t.b};
    }

    // A base position in this level's texels.
    std::array<double, 4> bilinearIn(const ImageLevel &level, double x, double y) const {
        const ImageLevel &base = levels_.front();
        return bilinear(level, x * level.width / base.width, y * level.height / base.height);
    }

    static std::array<double, 4> bilinear(const ImageLevel &level, double x, double y) {
        const double sx = x - 0.5, sy = y - 0.5;
        const int column = static_cast<int>(std::floor(sx));
        const int row = static_cast<int>(std::floor(sy));
        const double fx = sx - column, fy = sy - row;
        const auto a = texel(level, column, row), b = texel(level, column + 1, row);
        const auto c = texel(level, column, row + 1), d = texel(level, column + 1, row + 1);
        std::array<double, 4> v;
        for (int i = 0; i < 4; ++i) {
            v[i] = (1 - fy) * ((1 - fx) * a[i] + fx * b[i]) + fy * ((1 - fx) * c[i] + fx * d[i]);
        }
        return v;
    }

    std::vector<ImageLevel> levels_;
};

// A file's pixels as the first level the service keeps of it.
ImageLevel levelFromFile(const std::string &file) {
    auto in = OIIO::ImageInput::open(file);
    if (!in) return {};
    const OIIO::ImageSpec &spec = in->spec();
    const int w = spec.width, h = spec.height;
    const std::size_t values = 3 * static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    ImageLevel level;
    if (spec.format == OIIO::TypeDesc::UINT8) {
        std::vector<std::uint8_t> bytes(values);
        in->read_image(0, 0, 0, 3, OIIO::TypeDesc::UINT8, bytes.data());
        level = makeLevel(w, h, bytes.data());
    } else if (spec.format == OIIO::TypeDesc::UINT16) {
        std::vector<std::uint16_t> words(values);
        in->read_image(0, 0, 0, 3, OIIO::TypeDesc::UINT16, words.data());
        level = allocateLevel(w, h, TexelFormat::Unorm16);
        for (std::size_t i = 0; i < level.texelCount(); ++i) {
            level.unorm16[i] = {words[3 * i], words[3 * i + 1], words[3 * i + 2], 0};
        }
    } else {  // halves and floats: their values as floats
        std::vector<float> floats(values);
        in->read_image(0, 0, 0, 3, OIIO::TypeDesc::FLOAT, floats.data());
        level = makeLevel(w, h, floats.data());
    }
    return level;
}

TEST_F(ImageStorageTest, LookupsAnswerTheFiltersDefinitionWithinAMillionth) {
    // Every blended lookup, against the filters computed from their definition in double
    // precision (the level of detail from std::log2) on the same levels: every texel format,
    // sides that halve exactly to 1, that halve exactly only twice, and odd ones; positions
    // inside, near edges and outside the image; widths from below one texel to beyond the
    // whole image, exact powers of two and a hair either side of them.
    const int sizes[][2] = {{32, 32}, {48, 20}, {27, 19}};
    constexpr double kTolerance = 1e-6;
    std::mt19937 random(17);
    double worst = 0.0;
    for (const auto &size : sizes) {
        const int w = size[0], h = size[1];
        std::vector<float> pixels(3 * static_cast<std::size_t>(w * h));
        for (float &v : pixels) v = static_cast<float>(random() % 4096) / 4095.0f;
        std::uniform_real_distribution<double> x(-1.5 * w, 2.5 * w), y(-1.5 * h, 2.5 * h);
        std::uniform_real_distribution<double> logWidth(-0.5, std::log2(std::max(w, h)) + 1.0);
        std::uniform_int_distribution<int> power(0, 7);
        const double nearPowers[] = {1.0, 1.0 - 1e-12, 1.0 + 1e-12};
        for (const FileFormat &source : kEveryTexelFormat) {
            const std::string name = std::to_string(w) + "x" + std::to_string(h) + source.file;
            const std::string file =
                write(name, w, h, 3, source.type, pixels.data(), OIIO::TypeDesc::FLOAT);
            const host::ImageHandle image = images_.load(file);
            ASSERT_NE(image, nullptr) << images_.lastError();
            service_->prepareAntialiasing(image);
            const ReferenceFilter reference(levelFromFile(file));
            for (int i = 0; i < 3000; ++i) {
                const double px = x(random), py = y(random);
                const double width = i % 4 == 0 ? std::ldexp(nearPowers[i % 3], power(random))
                                                : std::exp2(logWidth(random));
                const std::array<double, 4> expected = reference.at(px, py, width);
                double rgb[3];
                service_->spotRgb(image, px, py, width, kBlend, rgb);
                const double luma = service_->spotLuma(image, px, py, width, kBlend);
                const auto where = [&] {
                    return name + " at " + std::to_string(px) + ", " + std::to_string(py) +
                           " width " + std::to_string(width);
                };
                const double answers[] = {luma, rgb[0], rgb[1], rgb[2]};
                for (int c = 0; c < 4; ++c) {
                    ASSERT_NEAR(answers[c], expected[c], kTolerance) << where() << ", lane " << c;
                    worst = std::max(worst, std::fabs(answers[c] - expected[c]));
                }
            }
        }
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", worst);
    RecordProperty("worstDifference", text);
}

TEST_F(ImageStorageTest, BytePyramidStaysWithinItsRounding) {
    // Coarser levels of an 8-bit image are rounded to bytes: each level can move a value by
    // at most half a byte step more than the one above it.
    const TwinImages twins = addTwins(images_, 64);
    const int levels = 7;  // 64, 32, ..., 1
    const double bound = (levels - 1) * 0.5 / 255.0;
    std::mt19937 random(13);
    std::uniform_real_distribution<double> position(0.0, 64.0);
    std::uniform_real_distribution<double> logWidth(0.0, 7.0);
    double worst = 0.0;
    for (int i = 0; i < 5000; ++i) {
        const double x = position(random), y = position(random);
        const double width = std::exp2(logWidth(random));
        double b[3], f[3];
        service_->spotRgb(twins.bytes, x, y, width, kBlend, b);
        service_->spotRgb(twins.floats, x, y, width, kBlend, f);
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::fabs(b[c] - f[c]));
    }
    EXPECT_LE(worst, bound);
    RecordProperty("worstDifference", std::to_string(worst));
}

TEST_F(ImageStorageTest, BudgetRefusesBeforeAllocating) {
    // A 16x16 8-bit RGB PNG: its pyramid takes 4 * 341 bytes; decoding holds the first level
    // (4 * 256) and the decoder's own copy (3 * 256), 1792 bytes, which is what it needs.
    std::vector<std::uint8_t> pixels(16 * 16 * 3, 100);
    const std::string first = write("first.png", 16, 16, 3, OIIO::TypeDesc::UINT8, pixels.data());
    const std::string second = write("second.png", 16, 16, 3, OIIO::TypeDesc::UINT8, pixels.data());
    const std::uint64_t steady = 4 * pyramidTexels(16, 16);
    const std::uint64_t need = 7 * 256;

    images_.setMemoryBudget(need - 1);
    EXPECT_EQ(images_.load(first), nullptr);
    const std::string refusal = images_.lastError();
    EXPECT_NE(refusal.find(first), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("16 x 16"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find(std::to_string(need) + " bytes"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("budget of " + std::to_string(need - 1) + " bytes"), std::string::npos)
        << refusal;
    EXPECT_EQ(images_.count(), 0u);

    images_.setMemoryBudget(need + steady - 1);  // room for one image and a second's peak - 1
    ASSERT_NE(images_.load(first), nullptr) << images_.lastError();
    EXPECT_EQ(images_.memoryInUse(), steady);
    EXPECT_EQ(images_.load(second), nullptr);
    EXPECT_NE(images_.lastError().find("already in use"), std::string::npos) << images_.lastError();
    std::vector<float> floats(16 * 16 * 3, 0.5f);
    EXPECT_EQ(images_.add("more", "more", 16, 16, floats.data()), nullptr);
    EXPECT_EQ(images_.count(), 1u);

    images_.setMemoryBudget(need + steady);
    EXPECT_NE(images_.load(second), nullptr) << images_.lastError();
    EXPECT_EQ(images_.memoryInUse(), 2 * steady);
}

TEST_F(ImageStorageTest, HugeHeaderIsRefusedByDefault) {
    // A header that claims 100000 x 100000 pixels and has none: weighed, never allocated.
    const std::string file = path("huge.ppm");
    std::ofstream(file, std::ios::binary) << "P6\n100000 100000\n255\n";
    EXPECT_EQ(images_.load(file), nullptr);
    EXPECT_NE(images_.lastError().find("100000 x 100000"), std::string::npos)
        << images_.lastError();
    EXPECT_NE(images_.lastError().find("budget of 2.0 GiB"), std::string::npos)
        << images_.lastError();
}

TEST_F(ImageStorageTest, DamagedFilesAnswerNullAndPrintNothing) {
    std::vector<std::uint8_t> pixels(64 * 64 * 3);
    std::mt19937 random(5);
    for (std::uint8_t &p : pixels) p = static_cast<std::uint8_t>(random() & 0xff);
    const std::string whole = write("whole.png", 64, 64, 3, OIIO::TypeDesc::UINT8, pixels.data());
    std::vector<char> data(fs::file_size(whole));
    std::ifstream(whole, std::ios::binary).read(data.data(), static_cast<long>(data.size()));
    auto writeBytes = [&](const std::string &name, const std::vector<char> &bytes) {
        const std::string file = path(name);
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
        return file;
    };
    std::vector<char> corrupt = data;
    for (std::size_t i = corrupt.size() / 3; i < corrupt.size() / 3 + 64; ++i) corrupt[i] ^= 0x5a;
    const std::string cases[] = {
        writeBytes("truncated.png",
                   std::vector<char>(data.begin(), data.begin() + data.size() / 2)),
        writeBytes("header-only.png", std::vector<char>(data.begin(), data.begin() + 40)),
        writeBytes("corrupt.png", corrupt),
    };
    for (const std::string &file : cases) {
        ::testing::internal::CaptureStderr();
        const host::ImageHandle image = images_.load(file);
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(image, nullptr) << file;
        EXPECT_NE(images_.lastError().find(file), std::string::npos) << images_.lastError();
        EXPECT_EQ(printed, "") << file;
    }
    EXPECT_EQ(images_.count(), 0u);
    EXPECT_EQ(images_.memoryInUse(), 0u);
}

}  // namespace
}  // namespace hostsim
