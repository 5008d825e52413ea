// Whole shading passes over images of the stand-in host's image list, from frame preparation
// to the written record.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "host/shader_handler.h"
#include "hostsim/host.h"
#include "instance_ptr.h"
#include "module/server_entries.h"
#include "preparation/color_tables.h"
#include "preparation/frame_preparation.h"
#include "record/instance_lifecycle.h"
#include "services/module_state.h"
#include "shading/shading_pass.h"

namespace velluto {
namespace {

class SurfacePass : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = moduleState();
        host::ShaderHandler table{};
        ASSERT_EQ(activateShader(1, hostsim::Host::lookup, &table, nullptr), 0);
        // Red, green / blue, white: the four quarters of the planar map.
        const float quarters[] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
        quarters_ = host_.images.add("quarters", "quarters.png", 2, 2, quarters);
        const float grey[] = {0.75f, 0.75f, 0.75f};
        grey_ = host_.images.add("grey", "grey.png", 1, 1, grey);
        instance_.reset(createInstance());
        record_.screenX = record_.screenY = 20;
        record_.viewCosine = 1.0;
        record_.spotSize = 0.001;
        record_.color[0] = 0.5;
        record_.color[1] = 0.8;
        record_.color[2] = 1.0;
    }
    void TearDown() override { moduleState() = saved_; }

    MapperInstance &m() { return *instance_; }

    void useImage(int channel, host::ImageHandle image) {
        m().textureImage[channel] = image;
        m().pixelBlending[channel] = 0;  // nearest pixel: values exactly as stored
        m().antialiasing[channel] = 0;
    }

    host::ShadingRecord shadeAt(double x, double y) {
        initRender(m());
        prepareFrame(m(), 1, 1 / 30.0);
        host::ShadingRecord out = record_;
        out.objectPosition[0] = x;
        out.objectPosition[1] = y;
        evaluate(m(), out);
        return out;
    }

    hostsim::Host host_;
    host::ImageHandle quarters_ = nullptr;
    host::ImageHandle grey_ = nullptr;
    InstancePtr instance_;
    host::ShadingRecord record_{};
    ModuleState saved_;
};

struct MultiplyCase {
    double x, y;
    double r, g, b;
};

TEST_F(SurfacePass, PlanarColorImageCompositedWithMultiply) {
    useImage(kColor, quarters_);
    m().compositeMode[kColor] = static_cast<int>(CompositeMode::Multiply);
    // Old colour (0.5, 0.8, 1.0) times the quarter under the sample.
    const MultiplyCase cases[] = {
        {-0.25, 0.25, 0.5, 0.0, 0.0},   // top left: red
        {0.25, 0.25, 0.0, 0.8, 0.0},    // top right: green
        {-0.25, -0.25, 0.0, 0.0, 1.0},  // bottom left: blue
        {0.25, -0.25, 0.5, 0.8, 1.0},   // bottom right: white
    };
    for (const MultiplyCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        const host::ShadingRecord out = shadeAt(c.x, c.y);
        EXPECT_NEAR(out.color[0], c.r, 1e-7);
        EXPECT_NEAR(out.color[1], c.g, 1e-7);
        EXPECT_NEAR(out.color[2], c.b, 1e-7);
    }
}

TEST_F(SurfacePass, AlphaImageWithNegativeAndAdjustment) {
    // A fixed 100 % Diffuse over 0 writes the blend amount, here the alpha value alone.
    m().ignoreImage[kDiffuse] = 1;
    m().fixedValue[kDiffuse] = 100;
    m().alphaImage[kDiffuse] = grey_;
    m().pixelBlending[kDiffuse] = 0;
    record_.diffuse = 0.0;

    EXPECT_NEAR(shadeAt(0.0, 0.0).diffuse, 0.75, 1e-7);

    m().negativeAlpha[kDiffuse] = 1;
    EXPECT_NEAR(shadeAt(0.0, 0.0).diffuse, 0.25, 1e-7);

    // Adjusted: trunc(0.25 x 255) = 63 through brightness +100 (63 + 192 x 127 / 255 = 158).
    m().adjustColor[kDiffuse][kTargetAlpha] = 1;
    m().brightness[kDiffuse][kTargetAlpha] = 100;
    rebuildColorTables(m());
    EXPECT_DOUBLE_EQ(shadeAt(0.0, 0.0).diffuse, 158 / 255.0);
}

TEST_F(SurfacePass, RepeatTestEndsThePassAndLeavesLaterChannels) {
    useImage(kColor, quarters_);
    m().widthRepeat[kColor] = 0;
    m().ignoreImage[kTransparency] = 1;
    m().fixedValue[kTransparency] = 90;
    record_.transparency = 0.1;

    const host::ShadingRecord outside = shadeAt(0.6, 0.0);  // u = 1.1
    EXPECT_EQ(std::memcmp(outside.color, record_.color, sizeof record_.color), 0);
    EXPECT_EQ(outside.transparency, 0.1);

    const host::ShadingRecord inside = shadeAt(0.4, 0.0);  // u = 0.9
    EXPECT_DOUBLE_EQ(inside.transparency, 0.9);
}

}  // namespace
}  // namespace velluto
