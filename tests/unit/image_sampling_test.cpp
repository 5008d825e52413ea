// Image sampling: filter widths, flips, the host lookups, negatives and the colour tables,
// against a recording image list.
#include "instance_ptr.h"
#include "planned_lookups.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "preparation/color_tables.h"
#include "record/instance_lifecycle.h"
#include "services/module_state.h"
#include "shading/byte_scale.h"

namespace velluto {
namespace {

// Drives sampleTexture, sampleAlpha and filterWidth with an image list that records each lookup
// instead of reading pixels. The fixture swaps that fake into the global module state and creates
// a fresh instance. A test then sets fields of the instance, puts the fake's answers into the
// shared log, samples once or more, and checks both the returned value and the arguments the
// lookup received. Adjustment tests also build tables on the instance first. Since the log and the
// service pointer are globals, these tests rely on SetUp and TearDown running around each one.
constexpr double kTolerance = 1e-12;

// What the fake image list last received, and what it answers.
struct LookupLog {
    // Counts luminance and colour lookups together, so a total of 0 shows that neither kind was
    // made.
    int calls = 0;
    host::ImageHandle image = nullptr;
    double x = 0, y = 0, width = 0;
    // Starts at -1, a value the blending test never passes, so a lookup that did not happen cannot
    // look like blend 0 or 1.
    int blend = -1;
    // An answer, not a record: tests set it before sampling and the fake returns it.
    double luma = 0;
    double rgb[3] = {};
};

LookupLog theLog;

// Overwrites the arguments of the previous lookup, so a test must check them before it samples
// again. The answers in the log are left alone and stay in force for later lookups.
void record(host::ImageHandle image, double x, double y, double width, int blend) {
    ++theLog.calls;
    theLog.image = image;
    theLog.x = x;
    theLog.y = y;
    theLog.width = width;
    theLog.blend = blend;
}

double fakeSpotLuma(host::ImageHandle image, double x, double y, double width, int blend) {
    record(image, x, y, width, blend);
    return theLog.luma;
}

void fakeSpotRgb(host::ImageHandle image, double x, double y, double width, int blend,
                 double rgb[3]) {
    record(image, x, y, width, blend);
    for (int i = 0; i < 3; ++i) rgb[i] = theLog.rgb[i];
}

// Members other than the two lookups stay null through the value initialisation, so code under
// test can use only spotLuma and spotRgb of this service.
host::ImageListService makeFakeImageList() {
    host::ImageListService service{};
    service.spotLuma = fakeSpotLuma;
    service.spotRgb = fakeSpotRgb;
    return service;
}

// Lives as long as the program, because the module state keeps only a pointer to it.
const host::ImageListService theFakeImageList = makeFakeImageList();

// Handles the fake never dereferences.
host::ImageHandle fakeImage(int n) {
    // Each n gives a distinct non-null address, which lets a test tell from the log which image
    // was looked up.
    return reinterpret_cast<host::ImageHandle>(0x1000 + n);
}

class ImageSampling : public ::testing::Test {
  protected:
    void SetUp() override {
        // The real pointer has to be saved before the next line replaces it, or TearDown could not
        // put it back.
        saved_ = moduleState().services.imageList;
        moduleState().services.imageList = &theFakeImageList;
        // Clears calls and answers left by the previous test, since the log is shared by the whole
        // program.
        theLog = LookupLog{};
        instance_.reset(createInstance());
        ASSERT_NE(instance_, nullptr);
        for (int c = 0; c < kChannelCount; ++c) {
            m().textureImage[c] = fakeImage(c);
            // The offset of 10 keeps the alpha handles apart from the texture handles, so mixing
            // up the two images shows in the log.
            m().alphaImage[c] = fakeImage(10 + c);
            setImageSizes(c, 100, 50);
            // A reference scale of 1 leaves texture sizes as they are; the width cases change it
            // where they need to.
            for (double &s : m().refScale[c]) s = 1.0;
            m().curFixedValue[c] = 0.0;
        }
        for (double &k : m().curKeyColor) k = 0.0;
    }
    // Restores the global service for later tests. The instance goes after this, with the fixture,
    // so it is destroyed with the original service back in place.
    void TearDown() override { moduleState().services.imageList = saved_; }

    MapperInstance &m() { return *instance_; }

    // Gives the texture and alpha images of a channel the same size. A test that must tell the two
    // apart sets the fields itself.
    void setImageSizes(int c, int width, int height) {
        m().textureImageWidth[c] = m().alphaImageWidth[c] = width;
        m().textureImageHeight[c] = m().alphaImageHeight[c] = height;
    }

  private:
    const host::ImageListService *saved_ = nullptr;
    InstancePtr instance_;
};

// One filter width calculation. The size and scale go to all three axes, and the expected width
// holds for the texture and the alpha image alike.
struct WidthCase {
    const char *name;
    int width, height;
    double size, scale, spot;
    int antialiasing;
    bool corner;
    double expected;
};

// The plain case fits twice the mean side times the spot, divided by size times scale: 2 x 560 x
// 0.01 / 2 = 5.6. For 641 x 480 the mean 560.5 is cut to 560; kept whole it would give 5.605.
// Corner samples, antialiasing off and a zero size or scale give 1, while an empty image gives 0.
const WidthCase kWidthCases[] = {
    {"640 x 480, size 2", 640, 480, 2, 1, 0.01, 1, false, 5.6},
    {"odd sum truncated", 641, 480, 2, 1, 0.01, 1, false, 5.6},  // P = 560
    {"size through the reference scale", 640, 480, 1, 2, 0.01, 1, false, 5.6},
    {"corner sample", 640, 480, 2, 1, 0.01, 1, true, 1.0},
    {"antialiasing off", 640, 480, 2, 1, 0.01, 0, false, 1.0},
    {"empty image", 0, 0, 2, 1, 0.01, 1, false, 0.0},
    {"zero size", 640, 480, 0, 1, 0.01, 1, false, 1.0},  // no footprint to measure
    {"zero scale", 640, 480, 2, 0, 0.01, 1, false, 1.0},
};

TEST_F(ImageSampling, FilterWidth) {
    for (const WidthCase &c : kWidthCases) {
        SCOPED_TRACE(c.name);
        setImageSizes(kDiffuse, c.width, c.height);
        m().antialiasing[kDiffuse] = c.antialiasing;
        // All three axes get equal values, so the expected width does not depend on which axes the
        // calculation reads.
        for (int k = 0; k < 3; ++k) {
            m().textureSize[kDiffuse][k] = c.size;
            m().alphaTextureSize[kDiffuse][k] = c.size;
            m().refScale[kDiffuse][k] = c.scale;
        }
        EXPECT_NEAR(filterWidth(m(), kDiffuse, false, c.spot, c.corner), c.expected, kTolerance);
        EXPECT_NEAR(filterWidth(m(), kDiffuse, true, c.spot, c.corner), c.expected, kTolerance);
    }
}

// With the alpha size at 1 and the texture size at 2, the same image gives 2 x 560 x 0.01 / 1 =
// 11.2 for alpha and 5.6 for the texture. Getting 5.6 for both would mean that alphaSizeEnable had
// been consulted here.
TEST_F(ImageSampling, AlphaWidthUsesTheAlphaSizeEvenWhenItIsNotEnabled) {
    setImageSizes(kColor, 640, 480);
    for (int k = 0; k < 3; ++k) {
        m().textureSize[kColor][k] = 2.0;
        m().alphaTextureSize[kColor][k] = 1.0;
    }
    m().alphaSizeEnable[kColor] = 0;
    EXPECT_NEAR(filterWidth(m(), kColor, true, 0.01, false), 11.2, kTolerance);
    EXPECT_NEAR(filterWidth(m(), kColor, false, 0.01, false), 5.6, kTolerance);
}

// Follows the corner flag through both sampling methods down to the lookup. The same image and
// spot without the flag would not give exactly 1.
TEST_F(ImageSampling, CornerSamplesLookUpWithWidthOne) {
    setImageSizes(kLuminosity, 640, 480);
    sampleAlpha(m(), kLuminosity, {0.5, 0.5}, 0.01, true);
    EXPECT_EQ(theLog.width, 1.0);
    sampleTexture(m(), kLuminosity, {0.5, 0.5}, 0.01, true);
    EXPECT_EQ(theLog.width, 1.0);
    EXPECT_EQ(theLog.calls, 2);
}

struct FlipCase {
    const char *name;
    bool flipH, flipV;
    double u, v, x, y;
};

// On a 100 x 50 image, u 0.25 lands at x 25 and v 0.2 at y 10. A flip mirrors the fraction first:
// (1 - 0.25) x 100 = 75 and (1 - 0.2) x 50 = 40.
const FlipCase kFlipCases[] = {
    {"no flip", false, false, 0.25, 0.2, 25, 10},
    {"horizontal", true, false, 0.25, 0.2, 75, 10},
    {"vertical", false, true, 0.25, 0.2, 25, 40},
    {"both", true, true, 0.25, 0.2, 75, 40},
};

TEST_F(ImageSampling, TexturePixelPositionAndFlips) {
    for (const FlipCase &c : kFlipCases) {
        SCOPED_TRACE(c.name);
        m().flipImageH[kSpecular] = c.flipH;
        m().flipImageV[kSpecular] = c.flipV;
        sampleTexture(m(), kSpecular, {c.u, c.v}, 0.01, false);
        EXPECT_EQ(theLog.image, fakeImage(kSpecular));
        EXPECT_NEAR(theLog.x, c.x, kTolerance);
        EXPECT_NEAR(theLog.y, c.y, kTolerance);
    }
}

TEST_F(ImageSampling, AlphaPixelPositionAndFlips) {
    m().alphaImageWidth[kSpecular] = 100;
    m().alphaImageHeight[kSpecular] = 50;
    m().textureImageWidth[kSpecular] = 999;  // must not be used for the alpha image
    for (const FlipCase &c : kFlipCases) {
        SCOPED_TRACE(c.name);
        m().flipAlphaH[kSpecular] = c.flipH;
        m().flipAlphaV[kSpecular] = c.flipV;
        m().flipImageH[kSpecular] = !c.flipH;  // the texture flips must not apply
        sampleAlpha(m(), kSpecular, {c.u, c.v}, 0.01, false);
        EXPECT_EQ(theLog.image, fakeImage(10 + kSpecular));
        EXPECT_NEAR(theLog.x, c.x, kTolerance);
        EXPECT_NEAR(theLog.y, c.y, kTolerance);
    }
}

// One blending setting per channel serves both images, so each value is checked through the
// texture and the alpha lookup.
TEST_F(ImageSampling, PixelBlendingIsPassedOn) {
    for (int blend : {0, 1}) {
        m().pixelBlending[kColor] = blend;
        sampleTexture(m(), kColor, {0.5, 0.5}, 0.01, false);
        EXPECT_EQ(theLog.blend, blend);
        sampleAlpha(m(), kColor, {0.5, 0.5}, 0.01, false);
        EXPECT_EQ(theLog.blend, blend);
    }
}

// The luma answer differs from all three rgb answers, so the result shows which lookup was used.
// Other channels repeat the luminance in all three components, and two calls for two samples show
// that each made a single lookup.
TEST_F(ImageSampling, ColorChannelSamplesRgbOthersLuminance) {
    theLog.rgb[0] = 0.1;
    theLog.rgb[1] = 0.2;
    theLog.rgb[2] = 0.3;
    theLog.luma = 0.4;
    EXPECT_EQ(sampleTexture(m(), kColor, {0.5, 0.5}, 0.01, false), (Rgb{0.1, 0.2, 0.3}));
    EXPECT_EQ(sampleTexture(m(), kReflectivity, {0.5, 0.5}, 0.01, false), (Rgb{0.4, 0.4, 0.4}));
    EXPECT_EQ(theLog.calls, 2);
}

TEST_F(ImageSampling, IgnoredImagesUseTheFrameValuesWithoutALookup) {
    m().ignoreImage[kColor] = 1;
    m().curKeyColor[0] = 0.25;
    m().curKeyColor[1] = 0.5;
    m().curKeyColor[2] = 0.75;
    EXPECT_EQ(sampleTexture(m(), kColor, {0.5, 0.5}, 0.01, false), (Rgb{0.25, 0.5, 0.75}));

    m().ignoreImage[kTransparency] = 1;
    // The negative still applies to a value that replaces the image: 1 - 0.3 = 0.7.
    m().negativeImage[kTransparency] = 1;
    m().curFixedValue[kTransparency] = 0.3;
    const Rgb t = sampleTexture(m(), kTransparency, {0.5, 0.5}, 0.01, false);
    for (double x : t) EXPECT_NEAR(x, 0.7, kTolerance);
    EXPECT_EQ(theLog.calls, 0);
}

struct IdentityCase {
    double in, out;
};

// Identity tables leave multiples of 1/255 and lower anything else to the multiple below;
// values outside 0..1 read the first or the last entry.
const IdentityCase kIdentityCases[] = {
    {100 / 255.0, 100 / 255.0}, {0.5, 127 / 255.0}, {1.0, 1.0}, {0.0, 0.0}, {1.5, 1.0}, {-0.5, 0.0},
};

// The adjustment flags are on while the tables still hold their identity defaults, so only the
// conversion to a byte and back is left: 0.5 x 255 = 127.5 becomes 127. Diffuse gets its input
// from the fixed value, the colour channel from the lookup.
TEST_F(ImageSampling, IdentityTablesTruncateToTheByteScale) {
    m().adjustColor[kDiffuse][kTargetImage] = 1;
    m().adjustColor[kColor][kTargetImage] = 1;
    m().ignoreImage[kDiffuse] = 1;
    for (const IdentityCase &c : kIdentityCases) {
        SCOPED_TRACE(c.in);
        m().curFixedValue[kDiffuse] = c.in;
        for (double x : sampleTexture(m(), kDiffuse, {0.5, 0.5}, 0.01, false)) {
            EXPECT_NEAR(x, c.out, kTolerance);
        }
        // A grey passes the hue, lightness and saturation step unchanged.
        theLog.rgb[0] = theLog.rgb[1] = theLog.rgb[2] = c.in;
        for (double x : sampleTexture(m(), kColor, {0.5, 0.5}, 0.01, false)) {
            EXPECT_NEAR(x, c.out, kTolerance);
        }
    }
}

// Table results turn into fractions through a table folded at compile time; it must hold the
// very doubles the division gives at run time, on every build.
TEST(ByteFractions, AreTheQuotientsOfTheDivision) {
    // Volatile keeps the compiler from folding the quotient, so the table is compared with a real
    // division. The checks use exact equality because the very same double is required.
    volatile double scale = 255.0;  // divided at run time
    // Runs two steps past each end of the table, as scaleFraction must also answer for values
    // outside it.
    for (int k = -2; k <= kTableSize + 1; ++k) {
        SCOPED_TRACE(k);
        const double quotient = k / scale;
        EXPECT_EQ(scaleFraction(k), quotient);
        // The cast would wrap values outside the table, -1 to 255 for example, so byteFraction is
        // checked only inside it.
        if (k >= 0 && k < kTableSize) {
            EXPECT_EQ(byteFraction(static_cast<std::uint8_t>(k)), quotient);
        }
    }
}

// Building tables changes no sample until adjustColor is set for that channel and target. With
// brightness 100, black then becomes 0 + 255 x 127 / 255 = 127.
TEST_F(ImageSampling, AdjustmentNeedsItsByte) {
    buildToneTables(m(), kLuminosity, kTargetImage, 100, 0);
    theLog.luma = 0.0;
    EXPECT_EQ(sampleTexture(m(), kLuminosity, {0.5, 0.5}, 0.01, false)[0], 0.0);
    m().adjustColor[kLuminosity][kTargetImage] = 1;
    EXPECT_NEAR(sampleTexture(m(), kLuminosity, {0.5, 0.5}, 0.01, false)[0], 127 / 255.0,
                kTolerance);
}

// In the other order, 0.2 would read index 51, give 51 + 204 x 127 / 255 = 152.6, cut to 152, and
// turn into 103 / 255 after the negative.
TEST_F(ImageSampling, AlphaNegativeComesBeforeTheTables) {
    buildToneTables(m(), kSpecular, kTargetAlpha, 100, 0);
    m().negativeAlpha[kSpecular] = 1;
    m().adjustColor[kSpecular][kTargetAlpha] = 1;
    theLog.luma = 0.2;
    // 1 - 0.2 = 0.8 -> index 204 -> 204 + 51 x 127 / 255 = 229.4
    EXPECT_NEAR(sampleAlpha(m(), kSpecular, {0.5, 0.5}, 0.01, false), 229 / 255.0, kTolerance);
}

// Only the image target has brightness tables here. Alpha still reads its own identity tables, so
// black stays 0; reading the image tables would give 127 / 255.
TEST_F(ImageSampling, AlphaUsesItsOwnTarget) {
    buildToneTables(m(), kSpecular, kTargetImage, 100, 0);
    m().adjustColor[kSpecular][kTargetAlpha] = 1;
    theLog.luma = 0.0;
    EXPECT_EQ(sampleAlpha(m(), kSpecular, {0.5, 0.5}, 0.01, false), 0.0);
}

TEST_F(ImageSampling, TextureToneTablesApplyBrightnessThenContrast) {
    buildToneTables(m(), kColor, kTargetImage, -100, -100);
    m().adjustColor[kColor][kTargetImage] = 1;
    theLog.rgb[0] = theLog.rgb[1] = theLog.rgb[2] = 1.0;
    // Brightness -100 takes 255 to 128; contrast -100 keeps 128 (contrast first would give 127).
    for (double x : sampleTexture(m(), kColor, {0.5, 0.5}, 0.01, false)) {
        EXPECT_NEAR(x, 128 / 255.0, kTolerance);
    }
}

TEST_F(ImageSampling, ColorChannelPassesTheHlsTables) {
    m().adjustColor[kColor][kTargetImage] = 1;
    theLog.rgb[0] = 1.0;
    theLog.rgb[1] = theLog.rgb[2] = 0.0;

    // Rebuilding replaces the earlier tables: were lightness 100 still in force at the second
    // build, the result there would be 1 instead of 127 / 255.
    buildHlsTables(m(), 0, 100, 0);  // every lightness 255: white
    for (double x : sampleTexture(m(), kColor, {0.5, 0.5}, 0.01, false)) EXPECT_EQ(x, 1.0);

    buildHlsTables(m(), 0, 0, -100);  // no saturation: red's lightness 127 in grey
    for (double x : sampleTexture(m(), kColor, {0.5, 0.5}, 0.01, false)) {
        EXPECT_NEAR(x, 127 / 255.0, kTolerance);
    }

    // Other channels never pass the hue, lightness and saturation tables.
    m().adjustColor[kDiffuse][kTargetImage] = 1;
    theLog.luma = 1.0;
    EXPECT_EQ(sampleTexture(m(), kDiffuse, {0.5, 0.5}, 0.01, false)[0], 1.0);
}

}  // namespace
}  // namespace velluto
