// Frame file names, complete-or-nothing image writing, and the tile renderer's coverage.
#include <gtest/gtest.h>

#include <ostream>

#include <OpenImageIO/imageio.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <vector>

#include "image_output.h"
#include "temp_folder.h"
#include "tile_renderer.h"

namespace render {
namespace {

// Checks how frame numbers become file names, what image writing leaves on disk, and how tiles are
// shared among threads. The name cases compare only strings. The writing tests save one small
// image into a temporary folder, then read it back or count the folder's entries, so a leftover
// file fails them as surely as a wrong pixel. The tile test needs no files: its callback adds to
// each pixel, which makes a skipped or repeated visit show in the result.
struct FrameNameCase {
    const char *pattern;
    int frame;
    bool sequence;
    const char *expected;
};

// Test names in listings show the case, not its bytes.
void PrintTo(const FrameNameCase &c, std::ostream *out) {
    *out << c.pattern;
}

class FrameNames : public testing::TestWithParam<FrameNameCase> {};

TEST_P(FrameNames, NumberTheFilesOfASequence) {
    const FrameNameCase &c = GetParam();
    EXPECT_EQ(framePath(c.pattern, c.frame, c.sequence).string(), c.expected);
}

// The run of # is a minimum width, so 123 under ## keeps its three digits. A name without # gets _
// and four digits before the extension, but only in a sequence. A minus sign is not counted in the
// width: -3 gives -0003. INT_MIN has no positive counterpart in an int, so code that negates the
// frame first would overflow.
INSTANTIATE_TEST_SUITE_P(
    Table, FrameNames,
    testing::Values(FrameNameCase{"out/shot_####.png", 7, true, "out/shot_0007.png"},
                    FrameNameCase{"shot_##.exr", 123, true, "shot_123.exr"},
                    FrameNameCase{"shot_####.png", 7, false, "shot_0007.png"},
                    FrameNameCase{"still.png", 7, false, "still.png"},
                    FrameNameCase{"anim.png", 12, true, "anim_0012.png"},
                    FrameNameCase{"anim.png", -3, true, "anim_-0003.png"},
                    FrameNameCase{"f_#.png", INT_MIN, true, "f_-2147483648.png"}));

class ImageFiles : public testing::Test {
  protected:
    std::size_t fileCount() const {
        // Counts folders as well as files, without descending into them.
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder_),
                                                      std::filesystem::directory_iterator()));
    }
    const testsupport::TempFolder temp_;
    // Must stay declared after temp_, since members are initialised in the order of declaration.
    const std::filesystem::path folder_ = temp_.path();
};

FrameImage twoByOne() {
    FrameImage image(2, 1);
    const float pixels[8] = {1.0f, 0.5f, 0.0f, 1.0f, 0.25f, 2.0f, -1.0f, 0.5f};
    std::copy(pixels, pixels + 8, image.rgba.begin());
    return image;
}

TEST_F(ImageFiles, PngHoldsClampedEightBitRgb) {
    std::string error;
    const auto file = folder_ / "frame.png";
    ASSERT_TRUE(writeImage(twoByOne(), file, error)) << error;
    EXPECT_EQ(fileCount(), 1u);  // no temporary left beside it
    auto in = OIIO::ImageInput::open(file.string());
    ASSERT_TRUE(in);
    EXPECT_EQ(in->spec().nchannels, 3);
    std::vector<unsigned char> pixels(6);
    ASSERT_TRUE(in->read_image(0, 0, 0, 3, OIIO::TypeDesc::UINT8, pixels.data()));
    // Alpha is dropped. 0.5 x 255 = 127.5 rounds up to 128 and 0.25 x 255 = 63.75 to 64, while 2.0
    // and -1.0 are clamped to 255 and 0.
    EXPECT_EQ(pixels, (std::vector<unsigned char>{255, 128, 0, 64, 255, 0}));
}

TEST_F(ImageFiles, ExrHoldsFloatRgbaUnclamped) {
    std::string error;
    const auto file = folder_ / "frame.exr";
    ASSERT_TRUE(writeImage(twoByOne(), file, error)) << error;
    auto in = OIIO::ImageInput::open(file.string());
    ASSERT_TRUE(in);
    EXPECT_EQ(in->spec().nchannels, 4);
    std::vector<float> pixels(8);
    ASSERT_TRUE(in->read_image(0, 0, 0, 4, OIIO::TypeDesc::FLOAT, pixels.data()));
    // Indices 5 to 7 are green, blue and alpha of the second pixel; clamping would have turned the
    // first two into 1 and 0.
    EXPECT_EQ(pixels[5], 2.0f);
    EXPECT_EQ(pixels[6], -1.0f);
    EXPECT_EQ(pixels[7], 0.5f);
}

TEST_F(ImageFiles, AFailedWriteLeavesNoFile) {
    std::string error;
    const auto file = folder_ / "missing-folder" / "frame.png";
    EXPECT_FALSE(writeImage(twoByOne(), file, error));
    EXPECT_NE(error.find("frame.png: cannot write the image"), std::string::npos) << error;
    EXPECT_EQ(fileCount(), 0u);
}

TEST_F(ImageFiles, RefusesUnknownExtensions) {
    std::string error;
    EXPECT_FALSE(writeImage(twoByOne(), folder_ / "frame.tif", error));
    EXPECT_EQ(error, (folder_ / "frame.tif").string() +
                         ": expected an output name ending in .png or .exr");
    EXPECT_EQ(fileCount(), 0u);
}

TEST(TileRenderer, VisitsEveryPixelOnceWhateverTheThreadCount) {
    for (int threads : {1, 3, 8}) {
        FrameImage image(37, 21);  // not a multiple of the tile size
        std::atomic<int> calls{0};
        renderTiles(
            image, threads,
            [&](int x, int y, float rgba[4]) {
                // Adding instead of assigning exposes a second visit, which would double the sums;
                // it relies on a new image being all zero. The pixels need no lock as long as each
                // belongs to one call, but the shared counter has to be atomic.
                rgba[0] += static_cast<float>(x);
                rgba[1] += static_cast<float>(y);
                rgba[3] += 1.0f;
                ++calls;
            },
            nullptr);
        EXPECT_EQ(calls.load(), 37 * 21);
        for (int y = 0; y < 21; ++y) {
            for (int x = 0; x < 37; ++x) {
                ASSERT_EQ(image.pixel(x, y)[0], static_cast<float>(x));
                ASSERT_EQ(image.pixel(x, y)[1], static_cast<float>(y));
                ASSERT_EQ(image.pixel(x, y)[3], 1.0f);
            }
        }
    }
}

}  // namespace
}  // namespace render
