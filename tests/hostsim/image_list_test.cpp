// The stand-in image list: decoding, load order, pixel operations and the spot filters.
#include <gtest/gtest.h>

#include <OpenImageIO/imageio.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

#include "hostsim/image_list.h"
#include "tile_lookups.h"

namespace hostsim {
namespace {

namespace fs = std::filesystem;

// Expected values are written as decimals while texels are floats, so 0.4 or 0.2126 can only be
// met within a margin. Tests that need exact answers use exact comparisons instead.
constexpr double kTolerance = 1e-5;
// The two values the tests pass as a lookup's blend argument: 0 takes the single texel that holds
// the position, 1 filters.
constexpr int kNearest = 0;
constexpr int kBlend = 1;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Grey pixels, row 0 first, as interleaved RGB.
std::vector<float> greyPixels(const std::vector<float> &values) {
    std::vector<float> rgb;
    // The three luminance weights sum to 1, so a grey pixel's luminance equals its value, and one
    // expected number serves both spotLuma and spotRgb.
    for (float v : values) rgb.insert(rgb.end(), {v, v, v});
    return rgb;
}

// An 8x8 checker of single pixels, black at (0, 0); its mean is 0.5.
std::vector<float> checker8() {
    std::vector<float> values;
    for (int row = 0; row < 8; ++row) {
        // The remainder is taken before the multiplication, so row 0 reads 0 1 0 1 and row 1 reads
        // 1 0 1 0, with 32 white pixels out of 64.
        for (int column = 0; column < 8; ++column) values.push_back((row + column) % 2 * 1.0f);
    }
    return greyPixels(values);
}

// Each test gets its own fixture object, so it starts with an empty list and its own directory.
// Images go in through images_ or service_ and are asked about through service_; both reach the
// same list, so mixing them within a test is fine.
class ImageListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name keeps tests of one run apart, and the process id keeps apart test
        // processes that run at the same time. Without them, one TearDown could delete another
        // test's files.
        dir_ = fs::temp_directory_path() / ("image_list_test_" + std::string(info->name()) + "_" +
                                            std::to_string(static_cast<long long>(::getpid())));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string &name) const { return (dir_ / name).string(); }

    // Writes width x height 8-bit RGB (or float RGB for formats that keep floats).
    std::string writeImage(const std::string &name, int width, int height,
                           const std::vector<std::uint8_t> &bytes) const {
        const std::string file = path(name);
        // The writer is chosen by the name's extension, so passing "a.tga" or "a.jpg" is all it
        // takes to get that format.
        auto out = OIIO::ImageOutput::create(file);
        EXPECT_TRUE(out) << OIIO::geterror();
        // ASSERT_ macros return from a void function and cannot be used here, so the failure is
        // recorded above and this return keeps the null writer from being used. The caller still
        // gets the path, and its load then fails too.
        if (!out) return file;
        const OIIO::ImageSpec spec(width, height, 3, OIIO::TypeDesc::UINT8);
        EXPECT_TRUE(out->open(file, spec)) << out->geterror();
        // The writer gets a bare pointer and reads width * height * 3 values from it, so bytes
        // must hold at least that many, row 0 first.
        EXPECT_TRUE(out->write_image(OIIO::TypeDesc::UINT8, bytes.data())) << out->geterror();
        // Closing finishes the file, so a caller may load the returned path at once.
        out->close();
        return file;
    }

    // The same steps as writeImage, but with float samples, so values above 1 reach the file if
    // its format can hold them. rgb must hold width * height * 3 floats.
    std::string writeFloatImage(const std::string &name, int width, int height,
                                const std::vector<float> &rgb) const {
        const std::string file = path(name);
        auto out = OIIO::ImageOutput::create(file);
        EXPECT_TRUE(out) << OIIO::geterror();
        if (!out) return file;
        const OIIO::ImageSpec spec(width, height, 3, OIIO::TypeDesc::FLOAT);
        EXPECT_TRUE(out->open(file, spec)) << out->geterror();
        EXPECT_TRUE(out->write_image(OIIO::TypeDesc::FLOAT, rgb.data())) << out->geterror();
        out->close();
        return file;
    }

    // Must stay declared before service_, whose initializer calls record() on it; members are
    // initialized in order of declaration.
    ImageList images_;
    // Fetched once, while the list is still empty, and used for images added afterwards.
    const host::ImageListService *service_ = images_.record();

  private:
    fs::path dir_;
};

// A 2x2 grey image: 0.0 0.4 on the top row, 0.8 0.2 below; its mean is 0.35.
const std::vector<float> kSquare = greyPixels({0.0f, 0.4f, 0.8f, 0.2f});

// One lookup and its answer. Positions are in texels with centres at the halves, so column 0
// covers 0 to 1 and its centre is 0.5; expected is both the luminance and each colour component.
struct SpotCase {
    const char *what;
    double x, y, width;
    int blend;
    double expected;
};

// Blended answers come from distances to texel centres. At x 0.75 the position is a quarter of the
// way from column 0 to column 1: 0.75 * 0.0 + 0.25 * 0.4 = 0.1. At x 0.0 it lies halfway between
// column 0 and the wrapped column 1, giving 0.2. Position (4.75, -1.5) folds back by whole periods
// of 2 to (0.75, 0.5), hence 0.1 again.
TEST_F(ImageListTest, SpotNearestAndBilinearOnTinyImage) {
    const host::ImageHandle image = images_.add("square", "square", 2, 2, kSquare.data());
    const SpotCase cases[] = {
        {"nearest, top left", 0.5, 0.5, 1.0, kNearest, 0.0},
        {"nearest, anywhere in the pixel", 1.9, 0.1, 1.0, kNearest, 0.4},
        {"nearest, bottom left", 0.2, 1.7, 1.0, kNearest, 0.8},
        {"nearest ignores a wide width", 1.5, 1.5, 6.0, kNearest, 0.2},
        {"nearest wraps right", 2.5, 0.5, 1.0, kNearest, 0.0},
        {"nearest wraps left", -0.5, 0.5, 1.0, kNearest, 0.4},
        {"nearest wraps up", 0.5, -0.5, 1.0, kNearest, 0.8},
        {"bilinear at a centre", 0.5, 0.5, 1.0, kBlend, 0.0},
        {"bilinear between columns", 1.0, 0.5, 1.0, kBlend, 0.2},
        {"bilinear quarter step", 0.75, 0.5, 1.0, kBlend, 0.1},
        {"bilinear at the middle", 1.0, 1.0, 1.0, kBlend, 0.35},
        {"bilinear between rows", 1.5, 1.0, 1.0, kBlend, 0.3},
        {"bilinear across the seam", 0.0, 0.5, 1.0, kBlend, 0.2},
        {"bilinear one period away", 4.75, -1.5, 1.0, kBlend, 0.1},
        {"width below one is bilinear", 0.75, 0.5, 0.25, kBlend, 0.1},
        {"width zero is bilinear", 0.75, 0.5, 0.0, kBlend, 0.1},
    };
    for (const SpotCase &c : cases) {
        EXPECT_NEAR(service_->spotLuma(image, c.x, c.y, c.width, c.blend), c.expected, kTolerance)
            << c.what;
        // Starts at a value no lookup should answer, so a component left unwritten fails the
        // comparison.
        double rgb[3] = {-1.0, -1.0, -1.0};
        service_->spotRgb(image, c.x, c.y, c.width, c.blend, rgb);
        for (double component : rgb) EXPECT_NEAR(component, c.expected, kTolerance) << c.what;
    }
}

TEST_F(ImageListTest, RepeatedTilesAnswerWhatTheImageAnswers) {
    // A tile of a repeated texture is the image itself: a lookup one or more periods away, or
    // within half a texel of an edge, where the four texels wrap, answers bit for bit what the
    // same place in the image answers. Colorful texels, so that the luminance of the blended
    // colour and the blend of the luminances round differently.
    constexpr int kWidth = 5;
    constexpr int kHeight = 3;
    std::vector<std::uint8_t> bytes(3 * kWidth * kHeight);
    std::vector<float> floats(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Steps of 97 modulo 256 spread neighbouring components far apart: the first texel is 31,
        // 128, 225 and the next begins with 66.
        bytes[i] = static_cast<std::uint8_t>((i * 97 + 31) % 256);
        // The added 0 to 0.006 moves most values off the multiples of 1/255, so the float image is
        // not just the byte image again.
        floats[i] = bytes[i] / 255.0f + 0.001f * static_cast<float>(i % 7);
    }
    const host::ImageHandle images[] = {
        images_.addBytes("bytes", "bytes", kWidth, kHeight, bytes.data()),
        images_.add("floats", "floats", kWidth, kHeight, floats.data())};
    // Whole multiples of the image's size, in both directions and on both axes at once; the last
    // is 10 columns left and 9 rows down.
    const double shifts[][2] = {{kWidth, 0}, {0, -kHeight}, {-2 * kWidth, 3 * kHeight}};
    for (host::ImageHandle image : images) {
        service_->prepareAntialiasing(image);
        // 0.375 is a sum of powers of two, so these positions, and the same positions moved by
        // whole periods, are exact in a double. A step such as 0.1 would bring in rounding and
        // spoil a bit for bit comparison.
        for (double x = 0.0; x < kWidth; x += 0.375) {
            for (double y = 0.0; y < kHeight; y += 0.375) {
                // A width of 1.0 stays on the first level, while 2.5 falls between levels 1 and 2,
                // since log2(2.5) is about 1.32.
                for (double width : {1.0, 2.5}) {
                    EXPECT_TRUE(answersAsItsTiles(*service_, image, x, y, width, kBlend, shifts));
                }
            }
        }
    }
}

// The same pixels are listed twice, and only one image is prepared, to compare level lookups with
// the direct average of the footprint. The 3 x 3 box around the black pixel (0, 0) wraps to row
// and column 7; its four side neighbours are white and its corners black, hence 4/9. With levels,
// width 2 reads level 1, where each 2 x 2 block already averages to 0.5.
TEST_F(ImageListTest, WideFootprintAveragesChecker) {
    const std::vector<float> pixels = checker8();
    const host::ImageHandle unprepared = images_.add("exact", "exact", 8, 8, pixels.data());
    const host::ImageHandle prepared = images_.add("mip", "mip", 8, 8, pixels.data());
    service_->prepareAntialiasing(prepared);
    service_->prepareAntialiasing(prepared);  // a second preparation changes nothing
    struct Case {
        const char *what;
        host::ImageHandle image;
        double width;
        double expected;
    };
    const Case cases[] = {
        {"one pixel is the black pixel", prepared, 1.0, 0.0},
        {"one pixel, unprepared", unprepared, 1.0, 0.0},
        {"whole image, prepared", prepared, 8.0, 0.5},
        {"whole image, unprepared", unprepared, 8.0, 0.5},
        {"beyond the coarsest level", prepared, 100.0, 0.5},
        {"beyond the image, unprepared", unprepared, 100.0, 0.5},
        {"two pixels already average", prepared, 2.0, 0.5},
        {"three by three box, unprepared", unprepared, 3.0, 4.0 / 9.0},
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(service_->spotLuma(c.image, 0.5, 0.5, c.width, kBlend), c.expected, kTolerance)
            << c.what;
    }
}

// The fraction of log2(width) weighs the two levels. Width sqrt(2) gives 0.5, so the square
// answers 0.5 * 0.0 + 0.5 * 0.35 = 0.175. In the odd row, x 0.75 becomes 0.75 * 2/3 = 0.5 on level
// 1, the centre of its texel 0. Width 2 * sqrt(2) gives 1.5, halfway between 0.2 and 0.6. The
// coarsest level is a single texel, so x no longer matters there.
TEST_F(ImageListTest, TrilinearBlendsNeighbourLevels) {
    // Square: level 1 is its mean 0.35. Odd 3x1 row 0.0 0.4 1.0: level 1 pairs the last
    // pixel with itself (0.2 1.0), level 2 is 0.6.
    const host::ImageHandle square = images_.add("square", "square", 2, 2, kSquare.data());
    const std::vector<float> row = greyPixels({0.0f, 0.4f, 1.0f});
    const host::ImageHandle odd = images_.add("odd", "odd", 3, 1, row.data());
    service_->prepareAntialiasing(square);
    service_->prepareAntialiasing(odd);
    struct Case {
        const char *what;
        host::ImageHandle image;
        double x, width;
        double expected;
    };
    const Case cases[] = {
        {"halfway to the mean", square, 0.5, std::sqrt(2.0), 0.5 * 0.0 + 0.5 * 0.35},
        {"at the coarsest level", square, 0.5, 2.0, 0.35},
        {"odd size, level 1 texel 0", odd, 0.75, 2.0, 0.2},
        {"odd size, between levels 1 and 2", odd, 0.75, 2.0 * std::sqrt(2.0), 0.4},
        {"odd size, coarsest", odd, 2.9, 4.0, 0.6},
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(service_->spotLuma(c.image, c.x, 0.5, c.width, kBlend), c.expected, kTolerance)
            << c.what;
    }
}

TEST_F(ImageListTest, LuminanceWeighsRgb) {
    // Red, green, blue and a mixed colour in a row.
    const std::vector<float> rgb = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5f, 0.25f, 1};
    const host::ImageHandle image = images_.add("colours", "colours", 4, 1, rgb.data());
    // lumaByte is the luminance times 255, rounded: the mixed colour sums to 0.1063 + 0.1788 +
    // 0.0722 = 0.3573, which gives 91.1 and so 91.
    struct Case {
        int column;
        double luma;
        int lumaByte;
    };
    const Case cases[] = {
        {0, 0.2126, 54},
        {1, 0.7152, 182},
        {2, 0.0722, 18},
        {3, 0.5 * 0.2126 + 0.25 * 0.7152 + 0.0722, 91},
    };
    for (const Case &c : cases) {
        // At a texel's centre the neighbours weigh nothing, so nearest and blended lookups must
        // agree.
        const double x = c.column + 0.5;
        EXPECT_NEAR(service_->spotLuma(image, x, 0.5, 1.0, kNearest), c.luma, kTolerance);
        EXPECT_NEAR(service_->spotLuma(image, x, 0.5, 1.0, kBlend), c.luma, kTolerance);
        EXPECT_EQ(service_->pixelLuma(image, c.column, 0), c.lumaByte);
        double spot[3];
        service_->spotRgb(image, x, 0.5, 1.0, kNearest, spot);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(spot[i], rgb[3 * c.column + i], kTolerance);
    }
}

// Infringing values are brought into 0..1 per component, and NaN reads as 0. The spot lookup
// checks the first pixel, the byte query the second.
TEST_F(ImageListTest, ValuesOutsideUnitRangeAreClamped) {
    const std::vector<float> rgb = {1.5f, -0.2f, 4.0f, std::numeric_limits<float>::quiet_NaN(),
                                    0.5f, 1.0f};
    const host::ImageHandle image = images_.add("hdr", "hdr", 2, 1, rgb.data());
    double spot[3];
    service_->spotRgb(image, 0.5, 0.5, 1.0, kNearest, spot);
    EXPECT_DOUBLE_EQ(spot[0], 1.0);
    EXPECT_DOUBLE_EQ(spot[1], 0.0);
    EXPECT_DOUBLE_EQ(spot[2], 1.0);
    unsigned char bytes[3];
    service_->pixelRgb(image, 1, 0, bytes);
    EXPECT_EQ(bytes[0], 0);
    // 0.5 * 255 is 127.5, which rounds up to 128; truncation would answer 127.
    EXPECT_EQ(bytes[1], 128);
    EXPECT_EQ(bytes[2], 255);
}

TEST_F(ImageListTest, LookupsAtUnusablePositionsStayInRange) {
    const host::ImageHandle image = images_.add("square", "square", 2, 2, kSquare.data());
    service_->prepareAntialiasing(image);
    // NaN and the infinities have no place in a period, and the others are far beyond the range of
    // an int, so a plain conversion to a column would be undefined. 1e12 + 0.3 still keeps a
    // fraction.
    const double positions[] = {kNaN, kInfinity, -kInfinity, 1e300, -1e300, 1e12 + 0.3};
    for (double p : positions) {
        for (double width : {1.0, 3.0, kInfinity, kNaN}) {
            for (int blend : {kNearest, kBlend}) {
                const double v = service_->spotLuma(image, p, p, width, blend);
                // Only the range is promised here, not a particular texel. A NaN answer fails too,
                // because it compares false with both bounds.
                EXPECT_GE(v, 0.0);
                EXPECT_LE(v, 1.0);
            }
        }
    }
}

TEST_F(ImageListTest, FirstAndNextWalkLoadOrder) {
    const std::vector<float> pixel = {0.1f, 0.2f, 0.3f};
    EXPECT_EQ(service_->first(), nullptr);
    const host::ImageHandle a = images_.add("a", "a.png", 1, 1, pixel.data());
    // A decoded file between two images added from memory shows that both ways in share one order.
    const host::ImageHandle b = images_.load(writeImage("b.png", 1, 1, {1, 2, 3}));
    const host::ImageHandle c = images_.add("c", "c.png", 1, 1, pixel.data());
    ASSERT_NE(b, nullptr) << images_.lastError();
    std::vector<host::ImageHandle> walked;
    for (host::ImageHandle i = service_->first(); i != nullptr; i = service_->next(i)) {
        walked.push_back(i);
    }
    EXPECT_EQ(walked, (std::vector<host::ImageHandle>{a, b, c}));
    // Null is both the end of the walk and an accepted argument, which answers null again.
    EXPECT_EQ(service_->next(nullptr), nullptr);
    EXPECT_EQ(ImageList::active(), &images_);
}

TEST_F(ImageListTest, LoadingAListedFileAnswersTheListedImage) {
    const std::string file = writeImage("once.png", 1, 1, {9, 9, 9});
    const host::ImageHandle first = service_->load(file.c_str());
    ASSERT_NE(first, nullptr) << images_.lastError();
    // The second load of the same path must answer the same handle, not an equal copy; the count
    // below confirms that no second entry was made.
    EXPECT_EQ(service_->load(file.c_str()), first);
    EXPECT_EQ(images_.count(), 1u);
}

TEST_F(ImageListTest, NamesSizeAndPixels) {
    // 3x2: a red-to-blue top row, grey below.
    const std::vector<std::uint8_t> bytes = {255, 0,  0,  0,  255, 0,  0,  0,  255,
                                             10,  20, 30, 40, 50,  60, 70, 80, 90};
    const std::string file = writeImage("texture.png", 3, 2, bytes);
    const host::ImageHandle image = service_->load(file.c_str());
    ASSERT_NE(image, nullptr) << images_.lastError();
    // The name is the last part of the path, while fileName keeps the whole path as it was given
    // to load.
    EXPECT_STREQ(service_->name(image), "texture.png");
    EXPECT_EQ(service_->fileName(image, 0), file);
    int width = 0, height = 0;
    service_->size(image, &width, &height);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            unsigned char rgb[3];
            service_->pixelRgb(image, column, row, rgb);
            // Row 1, column 2 starts at index (1 * 3 + 2) * 3 = 15, where the value is 70. A
            // swapped or flipped row order would show here.
            for (int i = 0; i < 3; ++i) EXPECT_EQ(rgb[i], bytes[(row * 3 + column) * 3 + i]);
        }
    }
    EXPECT_EQ(service_->pixelLuma(image, 1, 0), 182);  // green: 0.7152 * 255
    EXPECT_EQ(service_->pixelLuma(image, 4, 0), 182);  // columns wrap like the spot lookups
}

TEST_F(ImageListTest, EachFormatLoads) {
    // A uniform colour survives JPEG's compression within a few levels.
    const std::vector<std::uint8_t> bytes(4 * 2 * 3, 200);
    struct Case {
        const char *file;
        int tolerance;
    };
    // PNG, TIFF and TGA must give back the exact byte; only JPEG is allowed to be off, by up to 2.
    const Case cases[] = {{"a.png", 0}, {"a.jpg", 2}, {"a.tif", 0}, {"a.tga", 0}};
    for (const Case &c : cases) {
        const host::ImageHandle image = images_.load(writeImage(c.file, 4, 2, bytes));
        ASSERT_NE(image, nullptr) << c.file << ": " << images_.lastError();
        int width = 0, height = 0;
        service_->size(image, &width, &height);
        EXPECT_EQ(width, 4) << c.file;
        EXPECT_EQ(height, 2) << c.file;
        unsigned char rgb[3];
        service_->pixelRgb(image, 3, 1, rgb);
        EXPECT_NEAR(rgb[0], 200, c.tolerance) << c.file;
    }
    // OpenEXR keeps floats; a value above 1 reads as 1.
    const std::vector<float> hdr = {0.25f, 0.5f, 4.0f, 0.25f, 0.5f, 4.0f};
    const host::ImageHandle exr = images_.load(writeFloatImage("a.exr", 2, 1, hdr));
    ASSERT_NE(exr, nullptr) << images_.lastError();
    double spot[3];
    // x 1.0 lies halfway between the two pixels, which are equal, so the blend leaves the colour
    // as it is and only the clamp changes the 4.0.
    service_->spotRgb(exr, 1.0, 0.5, 1.0, kBlend, spot);
    EXPECT_NEAR(spot[0], 0.25, kTolerance);
    EXPECT_NEAR(spot[1], 0.5, kTolerance);
    EXPECT_DOUBLE_EQ(spot[2], 1.0);
}

TEST_F(ImageListTest, UnreadableFileAnswersNullNamingTheFile) {
    const std::string garbage = path("garbage.png");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(garbage) << "this is not a picture";
    const std::string cases[] = {path("missing.png"), garbage};
    for (const std::string &file : cases) {
        EXPECT_EQ(service_->load(file.c_str()), nullptr) << file;
        // The message must contain the full path, so that a user can tell which of several files
        // failed.
        EXPECT_NE(images_.lastError().find(file), std::string::npos) << images_.lastError();
        EXPECT_EQ(images_.load(file), nullptr) << file;
    }
    // Four failed loads, two per file, must leave no entry behind.
    EXPECT_EQ(images_.count(), 0u);
    EXPECT_EQ(service_->first(), nullptr);
}

TEST_F(ImageListTest, NullImageAnswersNothing) {
    // Starting at -1 shows that size writes zeros for a null image and does not just leave its
    // outputs alone.
    int width = -1, height = -1;
    service_->size(nullptr, &width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(service_->spotLuma(nullptr, 0.5, 0.5, 1.0, kBlend), 0.0);
    EXPECT_EQ(service_->name(nullptr), nullptr);
    // A side of zero is refused with a null handle and an error message, so no image without
    // texels enters the list.
    EXPECT_EQ(images_.add("empty", "empty", 0, 4, nullptr), nullptr);
    EXPECT_FALSE(images_.lastError().empty());
}

}  // namespace
}  // namespace hostsim
