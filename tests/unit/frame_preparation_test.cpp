// Frame preparation on the stand-in host: shared block, images, reference objects, envelopes,
// motion, animated colour adjustment and fixed values.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>

#include "hostsim/host.h"
#include "instance_ptr.h"
#include "preparation/color_tables.h"
#include "preparation/frame_preparation.h"
#include "record/instance_lifecycle.h"
#include "services/module_state.h"
#include "services/panel_state.h"

namespace velluto {
namespace {

// Counts the image list's preparation requests; the other operations answer a fixed size.
struct CountingImages {
    // Static because the image list takes plain function pointers. It would carry over from one
    // test to the next, so SetUp sets it back to zero.
    static inline int prepared = 0;
    static void prepare(host::ImageHandle) { ++prepared; }
    static void size(host::ImageHandle, int *width, int *height) {
        *width = 64;
        *height = 32;
    }
};

class FramePreparation : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = moduleState().services;
        images_.prepareAntialiasing = CountingImages::prepare;
        images_.size = CountingImages::size;
        CountingImages::prepared = 0;
        HostServices &s = moduleState().services;
        s.imageList = &images_;
        s.globalMemory = host_.memory().record();
        s.itemInfo = host_.scene().record();
        s.envelopes = host_.envelopes().record();
        instance_.reset(createInstance());
    }
    void TearDown() override { moduleState().services = saved_; }

    MapperInstance &m() { return *instance_; }

    // An envelope whose keys hold `values` (one value per entry) at the given frames.
    host::EnvelopeHandle envelope(int valueCount,
                                  std::initializer_list<std::pair<int, std::vector<double>>> keys) {
        host::EnvelopeHandle e = host_.envelopes().create();
        // addKey is handed a bare pointer without a length, so each key's list needs one number
        // for every value counted here.
        e->valueCount = valueCount;
        for (const auto &[frame, values] : keys) {
            host_.envelopes().addKey(e, frame, values.data(), 0.0, 0.0, 0.0, true);
        }
        return e;
    }
    double timeOf(int frame) const { return frame / host_.framesPerSecond(); }

    // Declared before instance_ and therefore destroyed after it, so the host that supplied the
    // instance's envelopes and objects outlives it.
    hostsim::Host host_;
    host::ImageListService images_{};
    InstancePtr instance_;
    HostServices saved_;
};

TEST_F(FramePreparation, InitFindsOrCreatesTheSharedBlock) {
    initRender(m());
    ASSERT_NE(m().sharedBlock, nullptr);
    EXPECT_EQ(m().sharedBlock, host_.memory().record()->find("Chromavale"));
    // A second instance must find the block the first one made and share it, not get one of its
    // own.
    InstancePtr other(createInstance());
    initRender(*other);
    EXPECT_EQ(other->sharedBlock, m().sharedBlock);
}

TEST_F(FramePreparation, VelocityIsCountedInPreparedFrames) {
    // The second list repeats frame 7 and still expects three steps of 0.01, so the offset follows
    // the number of prepareFrame calls and not the frame number. It also expects 0.03 and not
    // 0.06, which requires initRender to start the offset afresh.
    for (const auto &frames : {std::vector<int>{1, 2, 3}, std::vector<int>{7, 7, 7}}) {
        m().textureVelocity[kDiffuse][0] = 0.01;
        initRender(m());
        for (int frame : frames) prepareFrame(m(), frame, timeOf(frame));
        // The tolerance covers rounding: three additions of 0.01 need not give exactly the double
        // written as 0.03.
        EXPECT_NEAR(m().velocityOffset[kDiffuse][0], 0.03, 1e-15);
        EXPECT_EQ(m().velocityOffset[kDiffuse][1], 0.0);
    }
}

TEST_F(FramePreparation, EnvelopesReplaceTheSettings) {
    m().opacityEnv[kColor].envelope = envelope(1, {{0, {20}}, {10, {80}}});
    m().edgeThresholdEnv[kColor].envelope = envelope(1, {{0, {0.5}}});
    m().velocityEnv[kColor].envelope = envelope(3, {{0, {0.1, 0.2, 0.3}}});
    m().warpEnv[kColor].envelope = envelope(2, {{0, {-40, 60}}});
    m().channelEnv[kSpecular].envelope = envelope(1, {{0, {0}}, {10, {50}}});
    initRender(m());
    // Frame 5 lies halfway between the keys at 0 and 10, so opacity is (20 + 80) / 2 = 50. The
    // specular value is 25 there and is expected as the fraction 0.25.
    prepareFrame(m(), 5, timeOf(5));
    EXPECT_NEAR(m().curOpacity[kColor], 50.0, 1e-9);
    EXPECT_EQ(m().curEdgeOpacity[kColor], 100.0);  // no envelope: the setting
    EXPECT_NEAR(m().curEdgeThreshold[kColor], 0.5, 1e-12);
    // One frame has been prepared, so the offset is a single step of the velocity's third
    // component, although the frame number is 5.
    EXPECT_NEAR(m().velocityOffset[kColor][2], 0.3, 1e-12);
    EXPECT_NEAR(m().curWarpH[kColor], -40.0, 1e-12);
    EXPECT_NEAR(m().curWarpV[kColor], 60.0, 1e-12);
    EXPECT_NEAR(m().curFixedValue[kSpecular], 0.25, 1e-12);
}

TEST_F(FramePreparation, FixedValuesAreFractions) {
    m().fixedValue[kSpecular] = 40;
    initRender(m());
    prepareFrame(m(), 1, timeOf(1));
    EXPECT_DOUBLE_EQ(m().curFixedValue[kSpecular], 0.4);
}

struct HueCase {
    double envelopeHue;
    int firstEntry;  // hue table entry 0 of the wrapped hue
};

TEST_F(FramePreparation, ColorAdjustmentEnvelopeWrapsTheHue) {
    // Entry 0 is trunc(hue x 255 / 360), wrapped by 255.
    const HueCase cases[] = {{270, 192}, {-200, 113}, {180, 127}, {-180, 128}, {90, 63}};
    // The hue is brought within -180 to 180 before scaling. 270 becomes -90, which scales to
    // -63.75, is cut to -63, and plus 255 gives 192; -200 becomes 160 and gives 113. The two ends
    // stay distinct: 180 gives 127 and -180 gives -127 + 255 = 128.
    for (const HueCase &c : cases) {
        SCOPED_TRACE(c.envelopeHue);
        m().colorAdjustEnv.envelope = envelope(5, {{0, {0, 0, c.envelopeHue, 0, 0}}});
        initRender(m());
        prepareFrame(m(), 0, 0.0);
        EXPECT_EQ(m().hueTable[0], c.firstEntry);
    }
}

TEST_F(FramePreparation, ColorAdjustmentEnvelopeTouchesOnlyTheColorImageTables) {
    // A setting other than zero gives the luminosity table contents of its own, so the comparison
    // below would show it being rebuilt with the colour channel's values.
    m().brightness[kLuminosity][kTargetImage] = 50;
    rebuildColorTables(m());
    // Copied after the tables are built, so that any difference found later comes from preparing
    // the frame.
    const MapperInstance before = m();
    // Both start away from 0 so that the last two checks can tell a reset page from an untouched
    // one.
    panelState().currentChannel = 3;
    panelState().currentTarget = 1;

    // Brightness 100, contrast 0, hue 0, saturation 0, lightness -100.
    m().colorAdjustEnv.envelope = envelope(5, {{0, {100, 0, 0, 0, -100}}});
    initRender(m());
    prepareFrame(m(), 0, 0.0);

    EXPECT_EQ(m().brightnessTable[kColor][kTargetImage][0], 127);
    // Lightness -100 takes entry 200 down to 0, while saturation 0 leaves its entry 200 unchanged.
    EXPECT_EQ(m().lightnessTable[200], 0);
    EXPECT_EQ(m().saturationTable[200], 200);
    EXPECT_EQ(0, std::memcmp(m().brightnessTable[kLuminosity], before.brightnessTable[kLuminosity],
                             sizeof before.brightnessTable[kLuminosity]));
    EXPECT_EQ(0, std::memcmp(m().brightnessTable[kColor][kTargetAlpha],
                             before.brightnessTable[kColor][kTargetAlpha], kTableSize));
    EXPECT_EQ(m().brightness[kColor][kTargetImage], 0);  // the stored setting stays
    EXPECT_EQ(panelState().currentChannel, 0);
    EXPECT_EQ(panelState().currentTarget, 0);
}

// A damaged envelope yields no number: every setting it drives takes 0 alike, and the
// texture motion is not poisoned for the frames after.
TEST_F(FramePreparation, NonFiniteEnvelopeValuesCountAsZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    m().ignoreImage[kDiffuse] = 1;
    m().opacityEnv[kColor].envelope = envelope(1, {{0, {nan}}});
    m().velocityEnv[kColor].envelope = envelope(3, {{0, {nan, inf, 0.5}}});
    m().channelEnv[kDiffuse].envelope = envelope(1, {{0, {nan}}});
    m().spectrumMorphEnv.envelope = envelope(1, {{0, {nan}}});
    initRender(m());
    prepareFrame(m(), 0, 0.0);
    EXPECT_EQ(m().curOpacity[kColor], 0.0);
    EXPECT_EQ(m().curVelocity[kColor][0], 0.0);
    EXPECT_EQ(m().curVelocity[kColor][1], 0.0);
    // Each component is judged by itself: the first two become 0, while the finite 0.5 still moves
    // the texture.
    EXPECT_EQ(m().velocityOffset[kColor][2], 0.5);
    EXPECT_EQ(m().curFixedValue[kDiffuse], 0.0);
    EXPECT_EQ(m().spectrumTable[kColor][0], 255);
}

TEST_F(FramePreparation, WithoutColorAdjustmentEnvelopeThePanelPageStays) {
    panelState().currentChannel = 3;
    panelState().currentTarget = 1;
    // Another envelope is active on purpose: only the colour adjustment envelope may move the
    // panel page.
    m().opacityEnv[2].envelope = envelope(1, {{0, {50}}});
    initRender(m());
    prepareFrame(m(), 0, 0.0);
    EXPECT_EQ(panelState().currentChannel, 3);
    EXPECT_EQ(panelState().currentTarget, 1);
    // The fixture restores the services but not the panel state, so the page chosen above would
    // otherwise reach later tests.
    resetCurrentChannel();
}

TEST_F(FramePreparation, ReferenceObjectTransformFollowsTheObject) {
    const host::ItemHandle ball = host_.scene().addObject("Ball");
    host_.scene().setKey(ball, host::kParameterScaling, 0.0, {2, 3, 4});
    host_.scene().setKey(ball, host::kParameterPosition, 0.0, {1, 0, 0});
    host_.scene().setKey(ball, host::kParameterPosition, 1.0, {3, 0, 0});
    std::strcpy(m().referenceObjectName[kReflectivity], "Ball");

    initRender(m());
    EXPECT_EQ(m().referenceObject[kReflectivity], ball);
    // Half a second is midway between the position keys at 0 and 1, so x is (1 + 3) / 2 = 2. The
    // scaling has one key and keeps its value.
    prepareFrame(m(), 15, 0.5);
    EXPECT_DOUBLE_EQ(m().refPosition[kReflectivity][0], 2.0);
    EXPECT_DOUBLE_EQ(m().refScale[kReflectivity][1], 3.0);

    // Without the object the channel is back to the identity transform.
    m().referenceObject[kReflectivity] = nullptr;
    // initRender is left out here on purpose: the name "Ball" is still set, and a new lookup would
    // find the object again.
    prepareFrame(m(), 16, 16 / 30.0);
    EXPECT_EQ(m().refScale[kReflectivity][0], 1.0);
    EXPECT_EQ(m().refPosition[kReflectivity][0], 0.0);
}

TEST_F(FramePreparation, ReferenceObjectNamesMatchExactly) {
    host_.scene().addObject("ball");
    host_.scene().addObject("BALL");
    host_.scene().addObject("Ball ");
    host_.scene().addObject("Bal");
    // The near misses were added first, so a lookup that ignored case, trailing spaces or missing
    // letters would stop at one of them before reaching this object.
    const host::ItemHandle ball = host_.scene().addObject("Ball");
    host_.scene().addObject("Ball");  // a later object of the same name is not chosen
    const struct {
        const char *name;
        host::ItemHandle expected;
    } cases[] = {{"Ball", ball}, {"bALL", nullptr}, {"Ba", nullptr}, {"Ball  ", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // initRender keeps a handle whose object is still in the scene, so the hit from the first
        // case would otherwise stay and hide the misses that follow.
        m().referenceObject[kSpecular] = nullptr;
        std::strcpy(m().referenceObjectName[kSpecular], c.name);
        initRender(m());
        EXPECT_EQ(m().referenceObject[kSpecular], c.expected);
    }
}

TEST_F(FramePreparation, AnObjectThatLeftTheSceneIsNeverHandedBack) {
    const host::ItemHandle box = host_.scene().addObject("Box");
    m().referenceObject[kColor] = box;  // chosen earlier, then renamed: its name is stale
    std::strcpy(m().referenceObjectName[kColor], "Old Box");

    initRender(m());
    EXPECT_EQ(m().referenceObject[kColor], box);  // still in the scene: kept

    // With the object gone, the old handle must be dropped, and the stale name matches nothing
    // that could replace it.
    host_.scene().removeObject(box);
    initRender(m());
    EXPECT_EQ(m().referenceObject[kColor], nullptr);
}

TEST_F(FramePreparation, AntialiasingPreparesOnlyTheImagesThatUseIt) {
    // Any value but null will do, because the functions in CountingImages ignore the handle they
    // are given.
    auto image = reinterpret_cast<host::ImageHandle>(0x20);
    m().textureImage[kColor] = image;
    m().alphaImage[kColor] = image;
    m().antialiasing[kColor] = 0;
    initRender(m());
    EXPECT_EQ(CountingImages::prepared, 0);
    EXPECT_EQ(m().textureImageWidth[kColor], 64);
    EXPECT_EQ(m().alphaImageHeight[kColor], 32);

    m().antialiasing[kColor] = 1;
    initRender(m());
    // One request is for the texture and one for the alpha image: the same handle in both places
    // still counts twice. The first initRender added none.
    EXPECT_EQ(CountingImages::prepared, 2);
}

}  // namespace
}  // namespace velluto
