// The per-sample shading pass: which channels run, the blend amount, and the write-back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "instance_ptr.h"
#include "preparation/frame_preparation.h"
#include "record/instance_lifecycle.h"
#include "services/module_state.h"
#include "shading/shading_pass.h"

namespace velluto {
namespace {

// An image list that answers one grey level and remembers the filter widths it was asked for.
struct FakeImages {
    // One entry per sampling call, so the size doubles as a count of how often an image was read.
    static inline std::vector<double> widths;
    static inline double grey = 0.5;
    // When set, luminance rises across the image: x / xScale.
    static inline double xScale = 0.0;

    // The handle, y and the last argument are ignored. With `xScale` set to the image width, the
    // answer is the horizontal coordinate as a fraction of the image.
    static double spotLuma(host::ImageHandle, double x, double, double width, int) {
        widths.push_back(width);
        return xScale > 0.0 ? x / xScale : grey;
    }
    static void spotRgb(host::ImageHandle, double, double, double width, int, double rgb[3]) {
        widths.push_back(width);
        rgb[0] = rgb[1] = rgb[2] = grey;
    }
    // The members not assigned here stay zero, so a pass that called another image service would
    // go through a null pointer.
    static host::ImageListService record() {
        host::ImageListService s{};
        s.spotLuma = spotLuma;
        s.spotRgb = spotRgb;
        return s;
    }
};

// Distinct non-null handles with no object behind them; the fake services above ignore them.
host::ImageHandle fakeImage(int n) {
    return reinterpret_cast<host::ImageHandle>(0x1000 + n);
}

class ShadingPass : public ::testing::Test {
  protected:
    void SetUp() override {
        // The services are global and will point at this fixture's `images_`, so they must be
        // restored before the fixture is destroyed.
        saved_ = moduleState().services;
        moduleState().services.imageList = &images_;
        FakeImages::widths.clear();
        FakeImages::grey = 0.5;
        FakeImages::xScale = 0.0;
        instance_.reset(createInstance());
        record_ = {};
        // (100, 100) lies well away from the screen corner, which
        // CornerSamplesAreFilteredWithOnePixel shows to be filtered differently.
        record_.screenX = 100;
        record_.screenY = 100;
        record_.viewCosine = 1.0;
        record_.spotSize = 0.01;
        // Every surface value starts at 0.2, so a channel that was written stands out from one
        // that was skipped.
        for (int i = 0; i < 3; ++i) record_.color[i] = 0.2;
        record_.luminosity = 0.2;
        record_.diffuse = 0.2;
        record_.specular = 0.2;
        record_.reflectivity = 0.2;
        record_.transparency = 0.2;
    }
    void TearDown() override { moduleState().services = saved_; }

    MapperInstance &m() { return *instance_; }

    // Frame preparation without envelopes or reference objects calls no host service.
    host::ShadingRecord shade() {
        // Preparation runs on every call because the tests change the instance after SetUp, and
        // evaluation must see those changes.
        prepareFrame(m(), 1, 0.0);
        // The pass works on a copy, so `record_` keeps the entry values for comparison.
        host::ShadingRecord out = record_;
        evaluate(m(), out);
        return out;
    }

    // The value is a percentage: 40 arrives in the record as 0.4.
    void useFixedValue(int channel, int percent) {
        m().ignoreImage[channel] = 1;
        m().fixedValue[channel] = percent;
    }

    InstancePtr instance_;
    host::ShadingRecord record_{};
    host::ImageListService images_ = FakeImages::record();
    HostServices saved_;
};

TEST_F(ShadingPass, DisabledInstanceLeavesTheRecordUntouched) {
    useFixedValue(kDiffuse, 90);
    m().disabled = 1;
    const host::ShadingRecord out = shade();
    // Comparing bytes covers the whole record, including members no test names.
    EXPECT_EQ(std::memcmp(&out, &record_, sizeof out), 0);
}

TEST_F(ShadingPass, ChannelsWithoutImageOrFixedValueAreSkipped) {
    m().alphaImage[kSpecular] = fakeImage(1);  // an alpha image alone does not make it active
    const host::ShadingRecord out = shade();
    EXPECT_EQ(std::memcmp(&out, &record_, sizeof out), 0);
    EXPECT_TRUE(FakeImages::widths.empty());
}

TEST_F(ShadingPass, FixedValueReplacesTheChannelAtFullOpacity) {
    useFixedValue(kSpecular, 40);
    const host::ShadingRecord out = shade();
    EXPECT_DOUBLE_EQ(out.specular, 0.4);
    EXPECT_DOUBLE_EQ(out.diffuse, 0.2);
    EXPECT_DOUBLE_EQ(out.color[0], 0.2);
}

TEST_F(ShadingPass, KeyColorReplacesTheColor) {
    // Color takes its fixed value from `keyColors`, in bytes: 255 becomes 1.0 and 51 becomes 51 /
    // 255 = 0.2.
    m().ignoreImage[kColor] = 1;
    m().keyColors[0][0] = 255;
    m().keyColors[0][1] = 0;
    m().keyColors[0][2] = 51;
    const host::ShadingRecord out = shade();
    EXPECT_DOUBLE_EQ(out.color[0], 1.0);
    EXPECT_DOUBLE_EQ(out.color[1], 0.0);
    EXPECT_DOUBLE_EQ(out.color[2], 0.2);
}

// `expectedAmount` is the share of the new value in the blend. At edge opacity 0 and threshold 1
// it equals the cosine, inverting gives 1 - 0.25 = 0.75, and a cosine past the threshold gives 1.
struct EdgeCase {
    const char *name;
    int edgeOpacity;
    double threshold;
    double viewCosine;
    int invert;
    double expectedAmount;
};

TEST_F(ShadingPass, EdgeFactorAndBlendAmount) {
    const EdgeCase cases[] = {
        {"edge opacity 100 switches the edge off", 100, 1.0, 0.25, 0, 1.0},
        {"edge opacity 0 at cosine 0.25", 0, 1.0, 0.25, 0, 0.25},
        {"inverted", 0, 1.0, 0.25, 1, 0.75},
        {"cosine beyond the threshold", 0, 0.5, 0.8, 0, 1.0},
        {"half edge opacity at a silhouette", 50, 1.0, 0.0, 0, 0.5},
        {"a negative cosine has no lower bound", 0, 1.0, -0.5, 0, -0.5},
    };
    for (const EdgeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The instance is shared by all cases, so each round sets every field a case depends on.
        m().edgeOpacity[kLuminosity] = c.edgeOpacity;
        m().edgeThreshold[kLuminosity] = c.threshold;
        m().invertEdge[kLuminosity] = c.invert;
        useFixedValue(kLuminosity, 100);
        record_.luminosity = 0.0;
        record_.viewCosine = c.viewCosine;
        // Old value 0 and texture value 1 make the written value the amount itself.
        EXPECT_DOUBLE_EQ(shade().luminosity, c.expectedAmount);
    }
}

TEST_F(ShadingPass, ZeroEdgeThresholdNeverWritesNaN) {
    useFixedValue(kReflectivity, 70);
    m().edgeOpacity[kReflectivity] = 0;
    m().edgeThreshold[kReflectivity] = 0.0;
    // A plain ratio of cosine to threshold would be 0 / 0 at cosine 0. The test rules out NaN but
    // prescribes no particular result.
    for (double cosine : {0.0, 0.5, -0.5}) {
        record_.viewCosine = cosine;
        EXPECT_FALSE(std::isnan(shade().reflectivity)) << "cosine " << cosine;
    }
}

TEST_F(ShadingPass, WrittenValuesAreNotClamped) {
    m().textureOpacity[kTransparency] = 200;
    useFixedValue(kTransparency, 100);
    // 0.2 + (1.0 - 0.2) x 2
    EXPECT_DOUBLE_EQ(shade().transparency, 1.8);
}

TEST_F(ShadingPass, ScreenOfHalfOverHalfGivesThreeQuarters) {
    useFixedValue(kDiffuse, 50);
    // Fixed values go through the composite mode as image values do: 1 - (1 - 0.5) x (1 - 0.5) =
    // 0.75.
    m().compositeMode[kDiffuse] = static_cast<int>(CompositeMode::Screen);
    record_.diffuse = 0.5;
    EXPECT_DOUBLE_EQ(shade().diffuse, 0.75);
}

struct CornerCase {
    int x, y;
    bool corner;
};

TEST_F(ShadingPass, CornerSamplesAreFilteredWithOnePixel) {
    m().textureImage[kDiffuse] = fakeImage(2);
    m().textureImageWidth[kDiffuse] = 640;
    m().textureImageHeight[kDiffuse] = 480;
    m().antialiasing[kDiffuse] = 1;
    // Both coordinates must be at most 2 for the one-pixel width; (3, 0) and (0, 3) each fail on
    // one of them.
    const CornerCase cases[] = {
        {0, 0, true}, {2, 2, true}, {1, 2, true}, {3, 0, false}, {0, 3, false}};
    for (const CornerCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        FakeImages::widths.clear();
        record_.screenX = c.x;
        record_.screenY = c.y;
        shade();
        // ASSERT, because the next check reads element 0. The 560 in the width is the mean of 640
        // and 480.
        ASSERT_EQ(FakeImages::widths.size(), 1u);
        // Spot width: 0.01 x 560 x 2 / 1.
        EXPECT_DOUBLE_EQ(FakeImages::widths[0], c.corner ? 1.0 : 11.2);
    }
}

TEST_F(ShadingPass, SampleOutsideANonRepeatingImageEndsThePass) {
    m().textureImage[kColor] = fakeImage(3);
    m().textureImageWidth[kColor] = m().textureImageHeight[kColor] = 16;
    // u is 0.75 + 0.5 = 1.25, outside 0 to 1, and without repetition the whole pass stops there.
    // Transparency's fixed value is then not written either, and no image is sampled.
    m().widthRepeat[kColor] = 0;
    useFixedValue(kTransparency, 90);  // repeats, but comes after Color
    record_.objectPosition[0] = 0.75;  // u = 1.25 on a planar Z map of size 1
    const host::ShadingRecord out = shade();
    EXPECT_EQ(std::memcmp(&out, &record_, sizeof out), 0);
    EXPECT_TRUE(FakeImages::widths.empty());
}

TEST_F(ShadingPass, EarlierChannelsKeepWhatTheyWroteWhenALaterOneEndsThePass) {
    // Luminosity runs before Diffuse and Specular after it, so the expected 0.6, 0.2 and 0.2 show
    // where the pass stopped. Nothing already written is rolled back.
    useFixedValue(kLuminosity, 60);
    m().textureImage[kDiffuse] = fakeImage(4);
    m().textureImageWidth[kDiffuse] = m().textureImageHeight[kDiffuse] = 16;
    m().heightRepeat[kDiffuse] = 0;
    useFixedValue(kSpecular, 30);
    // v runs against y: 0.5 + 0.75 = 1.25, past the edge of an image that does not repeat
    // vertically.
    record_.objectPosition[1] = -0.75;  // v = 1.25
    const host::ShadingRecord out = shade();
    EXPECT_DOUBLE_EQ(out.luminosity, 0.6);
    EXPECT_DOUBLE_EQ(out.diffuse, 0.2);
    EXPECT_DOUBLE_EQ(out.specular, 0.2);
}

TEST_F(ShadingPass, ImageValueIsCompositedAndBlended) {
    m().textureImage[kColor] = fakeImage(5);
    m().textureImageWidth[kColor] = m().textureImageHeight[kColor] = 8;
    m().compositeMode[kColor] = static_cast<int>(CompositeMode::Multiply);
    m().textureOpacity[kColor] = 50;
    FakeImages::grey = 0.5;
    for (double &component : record_.color) component = 0.8;
    const host::ShadingRecord out = shade();
    // Multiply gives 0.4; half opacity lands halfway between 0.8 and 0.4.
    for (double component : out.color) EXPECT_DOUBLE_EQ(component, 0.6);
}

TEST_F(ShadingPass, WarpSourceSeesTheEntryValues) {
    // Color writes 1.0 first; Luminosity's warp still reads the entry mean colour (0.5),
    // which adds nothing. Had it read 1.0, u would move from 0.8 to 0.3.
    m().ignoreImage[kColor] = 1;
    m().keyColors[0][0] = m().keyColors[0][1] = m().keyColors[0][2] = 255;
    for (double &component : record_.color) component = 0.5;
    m().textureImage[kLuminosity] = fakeImage(6);
    m().textureImageWidth[kLuminosity] = m().textureImageHeight[kLuminosity] = 8;
    m().warpSource[kLuminosity] = kColor;
    m().warpH[kLuminosity] = 100;
    // Both 0.8 and 0.3 lie inside the image, so a wrong warp would show in the sampled value and
    // not as an ended pass.
    m().widthRepeat[kLuminosity] = 0;
    record_.objectPosition[0] = 0.3;  // u = 0.8
    FakeImages::xScale = 8.0;         // the sampled value is u itself
    const host::ShadingRecord out = shade();
    EXPECT_DOUBLE_EQ(out.color[0], 1.0);
    // A tolerance is needed because u goes through image coordinates and back, which may round.
    EXPECT_NEAR(out.luminosity, 0.8, 1e-12);
}

}  // namespace
}  // namespace velluto
