// Per-frame channel plans: they follow the settings and the frame's values after every frame
// preparation, and the shading pass gives the same results through every path of the plan.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "hostsim/host.h"
#include "preparation/frame_preparation.h"
#include "record/instance_lifecycle.h"
#include "services/module_state.h"
#include "shading/shading_pass.h"

namespace velluto {
namespace {

// An image list of 200 x 100 images that remembers every lookup and answers a value that
// depends on the position, so that a moved sample shows in the record.
struct RecordingImages {
    struct Lookup {
        double x, y, width;
    };
    // Static because the service entries are plain function pointers with no object to reach. It
    // therefore outlives each test: SetUp empties it, and a test empties it again before a shading
    // whose lookups it counts.
    static inline std::vector<Lookup> lookups;

    static double spotLuma(host::ImageHandle, double x, double y, double width, int) {
        lookups.push_back({x, y, width});
        // Positions within the 200 x 100 image give at most 0.5 + 0.1, so the answer stays below
        // 1, while a shift in either x or y changes it.
        return x / 400.0 + y / 1000.0;
    }
    static void spotRgb(host::ImageHandle, double x, double y, double width, int, double rgb[3]) {
        lookups.push_back({x, y, width});
        rgb[0] = x / 400.0;
        rgb[1] = y / 200.0;
        rgb[2] = 0.25;
    }
    static void size(host::ImageHandle, int *width, int *height) {
        *width = 200;
        *height = 100;
    }
    static host::ImageListService record() {
        host::ImageListService s{};
        s.spotLuma = spotLuma;
        s.spotRgb = spotRgb;
        s.size = size;
        s.prepareAntialiasing = [](host::ImageHandle) {};
        return s;
    }
};

// The recording functions ignore the handle, so it need not point at anything. The offset keeps it
// from being null even for n = 0, since a null image switches a channel off.
host::ImageHandle fakeImage(int n) {
    return reinterpret_cast<host::ImageHandle>(0x2000 + n);
}

class ChannelPlans : public ::testing::Test {
  protected:
    void SetUp() override {
        // The services live in global module state, so the fixture keeps the old set here and
        // TearDown puts it back; otherwise later tests would be left with a pointer to the
        // destroyed images_ member.
        saved_ = moduleState().services;
        HostServices &s = moduleState().services;
        s.imageList = &images_;
        s.globalMemory = host_.memory().record();
        s.itemInfo = host_.scene().record();
        s.envelopes = host_.envelopes().record();
        RecordingImages::lookups.clear();
        instance_.reset(createInstance());
        record_ = {};
        record_.screenX = 50;
        record_.screenY = 50;
        record_.objectPosition[0] = 0.3;
        record_.objectPosition[1] = -0.15;
        // Both normals point along Z. The cubic case further down relies on this to project the
        // sample as the default mapping does.
        record_.geometricNormal[2] = record_.shadingNormal[2] = 1.0;
        record_.viewCosine = 0.6;
        record_.spotSize = 0.003;
        for (double &c : record_.color) c = 0.4;
        record_.luminosity = record_.diffuse = record_.specular = 0.4;
        record_.reflectivity = record_.transparency = 0.4;
    }
    void TearDown() override { moduleState().services = saved_; }

    MapperInstance &m() { return *instance_; }
    const ChannelPlan &plan(int c) { return m().channelPlan[c]; }

    // Gives a channel an image and settings with easily checked fractions: opacity 80 becomes 0.8,
    // and edge opacity 40 leaves 1 - 0.4 = 0.6 to keep.
    void useImage(int c) {
        m().textureImage[c] = fakeImage(c);
        m().compositeMode[c] = static_cast<int>(CompositeMode::Overlay);
        m().textureOpacity[c] = 80;
        m().edgeOpacity[c] = 40;
    }
    // Runs the whole sequence on the current settings: initRender restarts the motion,
    // prepareFrame fills the plans, and evaluate shades with them. It shades a copy, so record_
    // stays the same input for the next call.
    host::ShadingRecord shade() {
        initRender(m());
        prepareFrame(m(), 1, 1 / 30.0);
        host::ShadingRecord out = record_;
        evaluate(m(), out);
        return out;
    }

    // Lets the unique_ptr hand the instance back through destroyInstance, the counterpart of
    // createInstance, also when a test replaces it with reset.
    struct Deleter {
        void operator()(MapperInstance *p) const { destroyInstance(p); }
    };
    hostsim::Host host_;
    // The module state keeps the address of this member, so it has to live until TearDown has
    // restored the old services.
    host::ImageListService images_ = RecordingImages::record();
    std::unique_ptr<MapperInstance, Deleter> instance_;
    host::ShadingRecord record_{};
    HostServices saved_;
};

// Choices outside their tables must not reach the shading pass. 99 ends at SmoothCubic, -4 at X,
// and both channel choices, 40 and 9, at kTransparency, while composite mode 13 falls back to
// Normal. The checks read the plan and not the settings.
TEST_F(ChannelPlans, StoredChoicesAreBroughtIntoTheirTables) {
    m().textureType[kDiffuse] = 99;
    m().textureAxis[kDiffuse] = -4;
    m().warpSource[kDiffuse] = 40;
    m().compositeMode[kDiffuse] = 13;
    m().spectrumSourceChannel[kDiffuse] = 9;
    prepareFrame(m(), 1, 0.0);
    EXPECT_EQ(plan(kDiffuse).textureType, static_cast<int>(TextureType::SmoothCubic));
    EXPECT_EQ(plan(kDiffuse).axis, static_cast<int>(TextureAxis::X));
    EXPECT_EQ(plan(kDiffuse).warpSource, kTransparency);
    EXPECT_EQ(plan(kDiffuse).compositeMode, static_cast<int>(CompositeMode::Normal));
    EXPECT_EQ(plan(kDiffuse).spectrumSource, kTransparency);
}

TEST_F(ChannelPlans, EveryFrameTakesTheCurrentSettings) {
    useImage(kSpecular);
    prepareFrame(m(), 1, 0.0);
    EXPECT_TRUE(plan(kSpecular).active);
    EXPECT_DOUBLE_EQ(plan(kSpecular).opacityFraction, 0.8);
    EXPECT_DOUBLE_EQ(plan(kSpecular).edgeKeep, 0.6);

    m().textureOpacity[kSpecular] = 50;
    m().edgeOpacity[kSpecular] = 100;
    // Removing the image makes the channel inactive, yet the fractions are still worked out from
    // the new settings: 50 gives 0.5, and edge opacity 100 leaves 1 - 1 = 0.
    m().textureImage[kSpecular] = nullptr;
    prepareFrame(m(), 2, 0.0);
    EXPECT_FALSE(plan(kSpecular).active);
    EXPECT_DOUBLE_EQ(plan(kSpecular).opacityFraction, 0.5);
    EXPECT_DOUBLE_EQ(plan(kSpecular).edgeKeep, 0.0);
}

TEST_F(ChannelPlans, AnimatedOpacityIsTakenAtTheFramesTime) {
    host::EnvelopeHandle e = host_.envelopes().create();
    e->valueCount = 1;
    const double at0 = 20.0, at10 = 60.0;
    host_.envelopes().addKey(e, 0, &at0, 0.0, 0.0, 0.0, true);
    host_.envelopes().addKey(e, 10, &at10, 0.0, 0.0, 0.0, true);
    m().opacityEnv[kLuminosity].envelope = e;
    // Both frames fall exactly on a key, so the expected 20 / 100 and 60 / 100 do not depend on
    // how the envelope interpolates between keys.
    for (int frame : {0, 10}) {
        prepareFrame(m(), frame, frame / host_.framesPerSecond());
        EXPECT_DOUBLE_EQ(plan(kLuminosity).opacityFraction, frame == 0 ? 0.2 : 0.6);
    }
}

TEST_F(ChannelPlans, OriginFollowsTheMotionAndRestartsAtInit) {
    m().textureCenter[kDiffuse][0] = 0.5;
    m().textureVelocity[kDiffuse][0] = 0.01;
    initRender(m());
    // initRender already fills in the origin, before any frame has been prepared.
    EXPECT_DOUBLE_EQ(plan(kDiffuse).texture.origin[0], 0.5);
    prepareFrame(m(), 1, 0.0);
    prepareFrame(m(), 2, 0.0);
    // Frames 1 and 2 have moved the centre by 2 x 0.01, from 0.5 to 0.52. The next initRender must
    // drop that motion, or a second render would start where the first one ended.
    EXPECT_DOUBLE_EQ(plan(kDiffuse).texture.origin[0], 0.52);
    initRender(m());
    EXPECT_DOUBLE_EQ(plan(kDiffuse).texture.origin[0], 0.5);
}

TEST_F(ChannelPlans, IgnoredImageValueIsSettledWithItsNegative) {
    m().ignoreImage[kReflectivity] = 1;
    m().fixedValue[kReflectivity] = 30;
    m().negativeImage[kReflectivity] = 1;
    prepareFrame(m(), 1, 0.0);
    // The plan holds the finished value, with the negative already applied: 1 - 30 / 100 = 0.7,
    // and after the change 1 - 60 / 100 = 0.4. All the entries of fixedTexture carry the same
    // number.
    for (double v : plan(kReflectivity).fixedTexture) EXPECT_DOUBLE_EQ(v, 0.7);
    m().fixedValue[kReflectivity] = 60;
    prepareFrame(m(), 2, 0.0);
    for (double v : plan(kReflectivity).fixedTexture) EXPECT_DOUBLE_EQ(v, 0.4);
}

// u = X / size / scale + 0.5 with both divisions, whatever the size: a power of two divides by
// multiplying with its exact reciprocal, so the pixel position is the very same double.
TEST_F(ChannelPlans, PlanarCoordinatesAreTheQuotientsForEverySize) {
    // The first four sizes are powers of two, whose reciprocals are exact; 3.0, 0.1 and 7.3 have
    // no exact reciprocal, so multiplying by it could differ from the quotient in the last bit.
    const double sizes[] = {1.0, 2.0, 0.5, 0.25, 3.0, 0.1, 7.3};
    record_.objectPosition[0] = 0.03;  // inside the image for every size: no wrap
    record_.objectPosition[1] = -0.015;
    for (double size : sizes) {
        SCOPED_TRACE(size);
        useImage(kDiffuse);
        for (double &s : m().textureSize[kDiffuse]) s = size;
        RecordingImages::lookups.clear();
        shade();
        // Only the diffuse channel has an image, so a single sample means a single lookup. The
        // assertion stops here because the next lines index the record.
        ASSERT_EQ(RecordingImages::lookups.size(), 1u);
        // Written with the same divisions in the same order as the rule above, because the
        // comparison is exact. Size 0.1 gives the widest offset: 0.03 / 0.1 + 0.5 = 0.8, close to
        // pixel 160 of 200.
        const double u = 0.03 / size / 1.0 + 0.5;
        // Y is negated, so a point below the centre gets a larger v: for size 1, 0.015 + 0.5 =
        // 0.515, near row 51.5 of 100.
        const double v = -(-0.015 / size / 1.0) + 0.5;
        EXPECT_EQ(RecordingImages::lookups[0].x, 200 * u);
        EXPECT_EQ(RecordingImages::lookups[0].y, 100 * v);
        // The lookup width shrinks as the mean of the three sizes grows: 0.003 x 150 x 2 is 0.9
        // for size 1 and 0.45 for size 2.
        const double width = 0.003 * 150.0 * 2.0 / ((size + size + size) / 3.0);
        EXPECT_EQ(RecordingImages::lookups[0].width, width);
    }
}

// Settings that take a channel off the plain path but, for this sample, change nothing: the
// record and the lookups come out the same to the last bit.
TEST_F(ChannelPlans, GeneralPathShadesAsThePlainPath) {
    // Each case touches one channel, named here so that the loop can check that this channel
    // really left the plain path; without that check, equal results would prove nothing.
    const struct {
        const char *name;
        int channel;
        std::function<void(MapperInstance &)> change;
    } cases[] = {
        {"width repeat off", kColor, [](MapperInstance &m) { m.widthRepeat[kColor] = 0; }},
        {"height repeat off", kDiffuse, [](MapperInstance &m) { m.heightRepeat[kDiffuse] = 0; }},
        {"alpha size as the texture's", kDiffuse,
         [](MapperInstance &m) { m.alphaSizeEnable[kDiffuse] = 1; }},
        {"cubic facing Z", kSpecular,
         [](MapperInstance &m) {
             m.textureType[kSpecular] = static_cast<int>(TextureType::Cubic);
         }},
        {"spectrum of full keys", kColor,
         [](MapperInstance &m) { m.useAlphaSpectrum[kColor] = 1; }},
    };
    // Three image channels whose alpha size, when it is switched on, is the texture's.
    auto setUpChannels = [this] {
        // A new instance for each run keeps one case's change from leaking into the next.
        instance_.reset(createInstance());
        for (int c : {kColor, kDiffuse, kSpecular}) {
            useImage(c);
            for (int k = 0; k < 3; ++k) m().alphaTextureSize[c][k] = m().textureSize[c][k];
        }
    };
    // Entries 0, 4 and 8 are the diagonal of a 3 x 3 matrix; the others stay zero from the
    // record's initialisation.
    for (int i = 0; i < 3; ++i) record_.objectDirection[4 * i] = 1.0;  // identity
    setUpChannels();
    RecordingImages::lookups.clear();
    const host::ShadingRecord plain = shade();
    const std::vector<RecordingImages::Lookup> plainLookups = RecordingImages::lookups;
    ASSERT_TRUE(plan(kColor).plainImage);
    ASSERT_EQ(plainLookups.size(), 3u);

    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        setUpChannels();
        test.change(m());
        RecordingImages::lookups.clear();
        const host::ShadingRecord general = shade();
        EXPECT_FALSE(plan(test.channel).plainImage);
        // A byte comparison is stricter than ==, since it also tells 0.0 from -0.0.
        EXPECT_EQ(std::memcmp(&general, &plain, sizeof general), 0);
        ASSERT_EQ(RecordingImages::lookups.size(), plainLookups.size());
        for (std::size_t i = 0; i < plainLookups.size(); ++i) {
            EXPECT_EQ(RecordingImages::lookups[i].x, plainLookups[i].x);
            EXPECT_EQ(RecordingImages::lookups[i].y, plainLookups[i].y);
            EXPECT_EQ(RecordingImages::lookups[i].width, plainLookups[i].width);
        }
    }
}

// A channel projected like an earlier one takes that channel's projected point; the point must
// be the one it would have projected itself, and any projection setting that differs keeps the
// channels apart. The repeat tests and the warp stay each channel's own.
TEST_F(ChannelPlans, ChannelsProjectedAlikeShareTheProjection) {
    // In each case the change is made after both channels got equal settings, and shared tells
    // whether Specular may then take its projected point from Color.
    const struct {
        const char *name;
        std::function<void(MapperInstance &)> change;
        bool shared;
    } cases[] = {
        {"the same settings", [](MapperInstance &) {}, true},
        {"another warp and repeat",
         [](MapperInstance &m) {
             m.warpH[kSpecular] = 40;
             m.heightRepeat[kSpecular] = 0;
         },
         true},
        {"another size, which the sphere does not use",
         [](MapperInstance &m) { m.textureSize[kSpecular][1] = 3.0; }, true},
        {"another centre", [](MapperInstance &m) { m.textureCenter[kSpecular][2] = 0.25; }, false},
        {"another axis", [](MapperInstance &m) { m.textureAxis[kSpecular] = 0; }, false},
        {"another width wrap", [](MapperInstance &m) { m.widthWrap[kSpecular] = 2.0; }, false},
        {"world coordinates", [](MapperInstance &m) { m.worldCoords[kSpecular] = 1; }, false},
        {"planar of another size",
         [](MapperInstance &m) {
             m.textureType[kColor] = m.textureType[kSpecular] =
                 static_cast<int>(TextureType::Planar);
             m.textureSize[kSpecular][0] = 3.0;
         },
         false},
        {"an earlier channel without image",
         [](MapperInstance &m) { m.textureImage[kColor] = nullptr; }, false},
    };
    record_.objectPosition[2] = 0.2;
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        instance_.reset(createInstance());
        for (int c : {kColor, kSpecular}) {
            useImage(c);
            // A sphere around Y with its own wrap and an off-zero centre is the common starting
            // point. The planar case replaces the type on both channels, because there the size
            // does count.
            m().textureType[c] = static_cast<int>(TextureType::Spherical);
            m().textureAxis[c] = static_cast<int>(TextureAxis::Y);
            m().widthWrap[c] = 1.5;
            m().textureCenter[c][0] = 0.1;
        }
        test.change(m());
        RecordingImages::lookups.clear();
        const host::ShadingRecord together = shade();
        EXPECT_EQ(plan(kSpecular).projectionFrom, test.shared ? kColor : kOwnProjection);
        // Color comes before Specular in the pass, so the last lookup is Specular's, whether or
        // not Color made one before it.
        const RecordingImages::Lookup specular = RecordingImages::lookups.back();

        // The Specular channel alone, after the Color channel as the pass left it.
        m().textureImage[kColor] = nullptr;
        // With its image gone, Color no longer changes the record, so its result from the first
        // run is put in as input. Only then can the whole records be compared and not just the
        // Specular value.
        record_.color[0] = together.color[0];
        record_.color[1] = together.color[1];
        record_.color[2] = together.color[2];
        RecordingImages::lookups.clear();
        const host::ShadingRecord alone = shade();
        ASSERT_EQ(plan(kSpecular).projectionFrom, kOwnProjection);
        ASSERT_EQ(RecordingImages::lookups.size(), 1u);
        EXPECT_EQ(RecordingImages::lookups[0].x, specular.x);
        EXPECT_EQ(RecordingImages::lookups[0].y, specular.y);
        EXPECT_EQ(std::memcmp(&alone, &together, sizeof alone), 0);
        // record_ belongs to the fixture and not to the loop, so the next case needs the starting
        // colour back.
        record_.color[0] = record_.color[1] = record_.color[2] = 0.4;
    }
}

// A channel that tests, warps and places its lookup as an earlier one also takes that one's
// texture coordinates and lookup spot; its lookup must be the one it would have made alone,
// and any setting that moves the spot keeps the channels apart.
TEST_F(ChannelPlans, ChannelsPlacedAlikeShareTheLookupSpot) {
    const double kInfinity = std::numeric_limits<double>::infinity();
    const struct {
        const char *name;
        std::function<void(MapperInstance &)> change;
        double specularEntry;  // the record's specular value, which a warp source may read
        bool shared;
        double colorEntry = 0.4;  // the record's colour components, which Color's entry averages
    } cases[] = {
        {"the same settings", [](MapperInstance &) {}, 0.4, true},
        {"another zero-amount warp source",
         [](MapperInstance &m) { m.warpSource[kSpecular] = kSpecular; }, 0.4, true},
        {"a zero-amount warp source that is not finite",
         [](MapperInstance &m) { m.warpSource[kSpecular] = kSpecular; }, kInfinity, true},
        {"the same zero-amount warp source that is not finite",
         [](MapperInstance &m) { m.warpSource[kColor] = m.warpSource[kSpecular] = kSpecular; },
         kInfinity, true},
        {"the earlier channel's zero-amount warp source, the colour, not finite",
         [](MapperInstance &m) { m.warpSource[kColor] = kColor; }, 0.4, true, kInfinity},
        {"another warp", [](MapperInstance &m) { m.warpH[kSpecular] = 40; }, 0.4, false},
        {"a horizontal flip", [](MapperInstance &m) { m.flipImageH[kSpecular] = 1; }, 0.4, false},
        {"no antialiasing", [](MapperInstance &m) { m.antialiasing[kSpecular] = 0; }, 0.4, false},
        {"a repeat test", [](MapperInstance &m) { m.widthRepeat[kSpecular] = 0; }, 0.4, false},
        {"a separate alpha size", [](MapperInstance &m) { m.alphaSizeEnable[kSpecular] = 1; }, 0.4,
         false},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        instance_.reset(createInstance());
        for (int c : {kColor, kSpecular}) {
            useImage(c);
            m().warpSource[c] = kLuminosity;  // an entry value that neither channel writes
        }
        test.change(m());
        record_.specular = test.specularEntry;
        for (double &c : record_.color) c = test.colorEntry;
        RecordingImages::lookups.clear();
        const host::ShadingRecord together = shade();
        EXPECT_EQ(plan(kSpecular).spotFrom, test.shared ? kColor : kOwnProjection);
        ASSERT_FALSE(RecordingImages::lookups.empty());
        const RecordingImages::Lookup specular = RecordingImages::lookups.back();

        // The Specular channel alone, after the Color channel as the pass left it.
        m().textureImage[kColor] = nullptr;
        record_.color[0] = together.color[0];
        record_.color[1] = together.color[1];
        record_.color[2] = together.color[2];
        RecordingImages::lookups.clear();
        const host::ShadingRecord alone = shade();
        ASSERT_EQ(plan(kSpecular).spotFrom, kOwnProjection);
        ASSERT_EQ(RecordingImages::lookups.size(), 1u);
        EXPECT_EQ(RecordingImages::lookups[0].x, specular.x);
        EXPECT_EQ(RecordingImages::lookups[0].y, specular.y);
        EXPECT_EQ(RecordingImages::lookups[0].width, specular.width);
        EXPECT_EQ(std::memcmp(&alone, &together, sizeof alone), 0);
        record_.color[0] = record_.color[1] = record_.color[2] = 0.4;
        record_.specular = 0.4;
    }
}

// A channel whose alpha image is placed and filtered as its texture image takes the texture
// lookup's spot for its alpha lookup, also when it takes an earlier channel's spot; the alpha
// lookup must be the one a channel that ignores its image (and so finds the alpha spot by
// itself) makes, and a setting that moves the alpha spot keeps the two apart.
TEST_F(ChannelPlans, AlphaLookupsSampleAtTheTextureSpotOnlyWhenPlacedAlike) {
    const struct {
        const char *name;
        std::function<void(MapperInstance &)> change;
        bool shared;
        bool fromColor = false;  // the Specular channel takes the Color channel's spot
    } cases[] = {
        {"the same placing", [](MapperInstance &) {}, true},
        {"an earlier channel's spot",
         [](MapperInstance &m) { m.textureImage[kColor] = fakeImage(kColor); }, true, true},
        {"a flipped alpha image", [](MapperInstance &m) { m.flipAlphaH[kSpecular] = 1; }, false},
        {"a vertically flipped alpha image", [](MapperInstance &m) { m.flipAlphaV[kSpecular] = 1; },
         false},
        {"another alpha frame size",
         [](MapperInstance &m) { m.alphaTextureSize[kSpecular][0] = 2.0; }, false},
        {"a separate alpha size", [](MapperInstance &m) { m.alphaSizeEnable[kSpecular] = 1; },
         false},
    };
    double x = 0.3;
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        // Each case at a position of its own, so that no spot left from another can pass.
        record_.objectPosition[0] = x += 0.01;
        instance_.reset(createInstance());
        useImage(kSpecular);
        m().alphaImage[kSpecular] = fakeImage(10);
        test.change(m());
        RecordingImages::lookups.clear();
        shade();
        EXPECT_EQ(plan(kSpecular).alphaAtTextureSpot, test.shared);
        EXPECT_EQ(plan(kSpecular).spotFrom, test.fromColor ? kColor : kOwnProjection);
        ASSERT_GE(RecordingImages::lookups.size(), 2u);
        // The Specular channel's alpha lookup, then its texture lookup.
        const RecordingImages::Lookup alpha =
            RecordingImages::lookups[RecordingImages::lookups.size() - 2];

        m().ignoreImage[kSpecular] = 1;
        RecordingImages::lookups.clear();
        shade();
        ASSERT_FALSE(plan(kSpecular).alphaAtTextureSpot);
        ASSERT_FALSE(RecordingImages::lookups.empty());
        const RecordingImages::Lookup alone = RecordingImages::lookups.back();
        EXPECT_EQ(alpha.x, alone.x);
        EXPECT_EQ(alpha.y, alone.y);
        EXPECT_EQ(alpha.width, alone.width);
    }
}

// A channel whose amount is an earlier one's for every sample takes it; it must be the
// amount the channel would have computed alone.
TEST_F(ChannelPlans, ChannelsBlendedAlikeShareTheAmount) {
    const struct {
        const char *name;
        std::function<void(MapperInstance &)> change;
        bool shared;
    } cases[] = {
        {"the same settings", [](MapperInstance &) {}, true},
        {"both ignoring their images",
         [](MapperInstance &m) { m.ignoreImage[kColor] = m.ignoreImage[kSpecular] = 1; }, true},
        {"only one ignoring its image", [](MapperInstance &m) { m.ignoreImage[kSpecular] = 1; },
         false},
        {"another opacity", [](MapperInstance &m) { m.textureOpacity[kSpecular] = 70; }, false},
        {"another edge opacity", [](MapperInstance &m) { m.edgeOpacity[kSpecular] = 30; }, false},
        {"another edge threshold", [](MapperInstance &m) { m.edgeThreshold[kSpecular] = 0.5; },
         false},
        {"an inverted edge", [](MapperInstance &m) { m.invertEdge[kSpecular] = 1; }, false},
        {"an alpha image", [](MapperInstance &m) { m.alphaImage[kSpecular] = fakeImage(9); },
         false},
        {"a spectrum", [](MapperInstance &m) { m.useAlphaSpectrum[kSpecular] = 1; }, false},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        instance_.reset(createInstance());
        for (int c : {kColor, kSpecular}) useImage(c);
        test.change(m());
        const host::ShadingRecord together = shade();
        EXPECT_EQ(plan(kSpecular).amountFrom, test.shared ? kColor : kOwnProjection);

        // The Specular channel alone, after the Color channel as the pass left it.
        m().textureImage[kColor] = nullptr;
        m().ignoreImage[kColor] = 0;
        record_.color[0] = together.color[0];
        record_.color[1] = together.color[1];
        record_.color[2] = together.color[2];
        const host::ShadingRecord alone = shade();
        ASSERT_EQ(plan(kSpecular).amountFrom, kOwnProjection);
        EXPECT_EQ(std::memcmp(&alone, &together, sizeof alone), 0);
        record_.color[0] = record_.color[1] = record_.color[2] = 0.4;
    }
}

// The warp adds (w - 0.5) x amount x 0.01; with both amounts 0 the pass skips that sum, which
// must still leave an entry value that is not finite as it always did: the coordinates are not
// a number and wrap to 0.
TEST_F(ChannelPlans, ZeroWarpOfANonFiniteEntryValueWrapsToTheCorner) {
    const double kNotFinite[] = {std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN()};
    // Amount 0 takes the shortcut and 40 takes the full sum; both must end at the same corner. The
    // shortcut is the delicate one: infinity x 0 is not a number, so leaving out the term without
    // a check would leave ordinary coordinates.
    for (int warpH : {0, 40}) {
        for (double entry : kNotFinite) {
            SCOPED_TRACE(testing::Message() << "warp " << warpH << ", entry " << entry);
            instance_.reset(createInstance());
            useImage(kDiffuse);
            m().warpSource[kDiffuse] = kLuminosity;
            m().warpH[kDiffuse] = warpH;
            record_.luminosity = entry;
            RecordingImages::lookups.clear();
            shade();
            // Makes sure that each amount went down its intended path, so the equal lookups below
            // cover both.
            EXPECT_EQ(static_cast<bool>(plan(kDiffuse).zeroWarp), warpH == 0);
            ASSERT_EQ(RecordingImages::lookups.size(), 1u);
            EXPECT_EQ(RecordingImages::lookups[0].x, 0.0);
            EXPECT_EQ(RecordingImages::lookups[0].y, 0.0);
        }
    }
}

}  // namespace
}  // namespace velluto
