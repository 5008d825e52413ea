// Golden pictures of the two editors on the stand-in panel services, compared within a
// tolerance (text can be antialiased slightly differently between machines): the colour
// adjustment panel on the Color page with an image and the hue sliders moved, and the spectrum
// editor with several active keys and three blocks. VELLUTO_UPDATE_GOLDENS=1 rewrites them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "host/shader_handler.h"
#include "hostsim/host.h"
#include "module/server_entries.h"
#include "panel/color_adjust/color_adjust_panel.h"
#include "panel/panel_session.h"
#include "panel/spectrum/spectrum_editor.h"
#include "record/instance_lifecycle.h"
#include "services/module_state.h"
#include "services/panel_state.h"
#include "snapshot_match.h"

using namespace velluto;
using hostsim::PanelView;

namespace {

namespace fs = std::filesystem;

// Opens each editor against a simulated host, where a scripted user registered beforehand moves
// the controls, compares the drawn view with a stored PNG and closes it with OK. The editors work
// on module-wide state (services, panel session, current channel), so the fixture points that at
// its own host and instance before a test and puts the session and channel back afterwards. The
// golden folder is found from the path of this source file, so it sits beside the tests whatever
// the working directory.
const fs::path kGoldenFolder = fs::path(__FILE__).parent_path() / "golden";
constexpr int kImageWidth = 128;
constexpr int kImageHeight = 96;

class SubPanelPictures : public testing::Test {
  protected:
    // The two services are assigned after activation, so nothing activation stores in those fields
    // can replace them.
    void SetUp() override {
        host::ShaderHandler table{};
        ASSERT_EQ(activateShader(1, hostsim::Host::lookup, &table, nullptr), 0);
        moduleState().services.panels = static_cast<host::PanelServices *>(
            hostsim::Host::lookup(host::kPanelServicesName, host::kServiceUseTransient));
        moduleState().services.messages = static_cast<const host::MessageService *>(
            hostsim::Host::lookup(host::kMessagesName, host::kServiceUseTransient));
        workingCopy_ = createInstance();
        // The editors are opened without an instance argument; the session is where they find the
        // one to edit.
        panelSession().workingCopy = workingCopy_;
        savedChannel_ = panelState().currentChannel;
    }
    void TearDown() override {
        destroyInstance(workingCopy_);
        // Resetting the session drops its pointer to the instance destroyed just above.
        panelSession() = PanelSession{};
        panelState().currentChannel = savedChannel_;
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(host_.panels().interfaceProblems().empty())
            << host_.panels().interfaceProblems().front();
        EXPECT_TRUE(host_.panels().userErrors().empty()) << host_.panels().userErrors().front();
    }

    // Hues across, from dark at the top to light at the bottom.
    host::ImageHandle addColorfulImage() {
        // Pixels go in row by row, three floats each: 128 x 96 x 3 = 36864 values.
        std::vector<float> rgb;
        for (int y = 0; y < kImageHeight; ++y) {
            for (int x = 0; x < kImageWidth; ++x) {
                const double hue = 6.0 * x / kImageWidth, level = 0.25 + 0.75 * y / kImageHeight;
                for (double offset : {0.0, 2.0, 4.0}) {
                    // Each component is a clipped triangle wave, two hue units apart. At x = 0 the
                    // distances are 3, 1 and 1, giving 1, 0, 0 (red); at x = 64 the hue is 3, the
                    // distances 0, 2 and 2, giving 0, 1, 1 (cyan).
                    const double d = std::fabs(std::fmod(hue + offset, 6.0) - 3.0);
                    rgb.push_back(static_cast<float>(level * std::clamp(d - 1.0, 0.0, 1.0)));
                }
            }
        }
        return host_.images.add("hues", "hues.png", kImageWidth, kImageHeight, rgb.data());
    }

    void expectMatchesGolden(PanelView &view, const std::string &name) {
        testsupport::expectSnapshotMatches(view, kGoldenFolder / name);
    }

    // A function that returns a value cannot use the ASSERT macros, so a missing label is reported
    // as a non-fatal failure and the script goes on with control 0.
    static int control(PanelView &view, const std::string &label) {
        const std::optional<int> found = view.find(label);
        EXPECT_TRUE(found.has_value()) << label;
        return found.value_or(0);
    }

    hostsim::Host host_;
    MapperInstance *workingCopy_ = nullptr;

  private:
    int savedChannel_ = 0;
};

TEST_F(SubPanelPictures, ColorAdjustmentOnTheColorPage) {
    MapperInstance &m = *workingCopy_;
    m.textureImage[kColor] = addColorfulImage();
    m.textureImageWidth[kColor] = kImageWidth;
    m.textureImageHeight[kColor] = kImageHeight;
    panelState().currentChannel = kColor;
    // The script has to be registered before the panel opens, and what it captures by reference
    // must live until the open call returns.
    host_.panels().setUser([&](PanelView &view) {
        EXPECT_TRUE(view.drag(control(view, "Brightness  "), 15));
        EXPECT_TRUE(view.drag(control(view, "Contrast  "), 25));
        EXPECT_TRUE(view.drag(control(view, "Hue  "), 120));
        EXPECT_TRUE(view.drag(control(view, "Saturation  "), 40));
        EXPECT_TRUE(view.drag(control(view, "Lightness  "), -10));
        // Compared before OK, while the view still shows the moved sliders.
        expectMatchesGolden(view, "color_adjustment.png");
        view.ok();
    });
    openColorAdjustPanel(kTargetImage);
    // After OK the instance itself must hold the result: the dragged hue, and the adjustment flag
    // for this channel and target, which the script never sets directly.
    EXPECT_EQ(m.hue, 120);
    EXPECT_EQ(m.adjustColor[kColor][kTargetImage], 1);
}

TEST_F(SubPanelPictures, SpectrumEditorWithThreeBlocks) {
    MapperInstance &m = *workingCopy_;
    struct Key {
        int position, alpha;
    };
    // One row per block, each key as {position, alpha}, with positions falling to 0.
    const Key keys[3][6] = {{{100, 255}, {75, 40}, {50, 200}, {30, 0}, {10, 120}, {0, 0}},
                            {{100, 0}, {80, 255}, {60, 30}, {40, 255}, {20, 60}, {0, 255}},
                            {{90, 255}, {70, 128}, {50, 0}, {35, 90}, {15, 255}, {0, 10}}};
    for (int b = 0; b < 3; ++b) {
        // The first block is already there in a new instance; only the second and third are
        // allocated.
        if (b > 0) m.spectra[b] = allocateSpectrumBlock();
        for (int k = 0; k < 6; ++k) {
            m.spectra[b]->position[keyIndex(kDiffuse, k)] =
                static_cast<std::uint8_t>(keys[b][k].position);
            m.spectra[b]->alpha[keyIndex(kDiffuse, k)] =
                static_cast<std::uint8_t>(keys[b][k].alpha);
            // The fourth key stays inactive, so each block has five active keys and one that is
            // filled in but switched off, such as {30, 0} in the first.
            m.spectra[b]->active[keyIndex(kDiffuse, k)] = k != 3;
        }
    }
    m.spectrumCount = 3;
    panelState().currentChannel = kDiffuse;
    host_.panels().setUser([&](PanelView &view) {
        EXPECT_TRUE(view.click(control(view, ">")));
        // Checking the text first tells a step that did not happen from a drawing difference.
        EXPECT_EQ(view.text(control(view, "Key No.")), "1 / 2");
        expectMatchesGolden(view, "spectrum_editor.png");
        view.ok();
    });
    openSpectrumEditor();
}

}  // namespace
