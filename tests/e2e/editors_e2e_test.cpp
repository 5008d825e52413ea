// The colour adjustment panel and the spectrum editor as the host sees them: the stand-in
// host loads velluto.p, opens the settings panel on an instance, a scripted user presses "Edit
// Color" or "Edit Spectrum", acts in the sub-panel, closes both panels, and the instance is
// read back through the shader's save stream.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "panel_e2e_fixture.h"

namespace {

using hostsim::PanelView;
using velluto::keyIndex;
using velluto::MapperInstance;

constexpr int kImagePreview = 1;  // creation order among the main panel's unlabelled controls

// Each test scripts both panels, then judges the outcome on a second instance made from the saved
// settings, so a value counts only if it survives closing the panels and saving. The scripts use
// EXPECT rather than ASSERT: a failed ASSERT would return from the script before it reaches its
// ok() or cancel().
class Editors : public PanelE2eTest {
  protected:
    // One user for both panels: `main` acts on the settings panel, `sub` on the sub-panel that
    // one of its actions opens.
    int openPanels(std::function<void(PanelView &)> main, std::function<void(PanelView &)> sub) {
        // The same callback serves every panel that opens, and the depth tells them apart: 0 is
        // the settings panel, anything deeper is the sub-panel. The tests expect 0 as the result
        // of a session that ran through.
        return openPanel([main, sub](PanelView &view) { (view.depth() == 0 ? main : sub)(view); });
    }
};

// ---- Colour adjustment

TEST_F(Editors, AlphaSideOkReachesTheInstanceWithThatSideSwitchedOn) {
    // The trailing index of "Adjust Color" and "Edit Color" picks the side of the channel: 0 is
    // the image, 1 the alpha image.
    EXPECT_EQ(openPanels(
                  [](PanelView &view) {
                      view.pick(control(view, ""), velluto::kSpecular);
                      EXPECT_EQ(view.integer(control(view, "Adjust Color", 1)), 0);
                      // The click returns only after the sub-panel's script has run and closed it,
                      // so the next lines already see the result of its OK.
                      EXPECT_TRUE(view.click(control(view, "Edit Color", 1)));
                      EXPECT_EQ(view.integer(control(view, "Adjust Color", 1)), 1);
                      // The image side must stay off, which shows that the switch is set for the
                      // edited side alone.
                      EXPECT_EQ(view.integer(control(view, "Adjust Color", 0)), 0);
                      view.ok();
                  },
                  [](PanelView &sub) {
                      EXPECT_EQ(sub.title(), " Color Adjustment: [Specular] -> Alpha Image");
                      // The alpha side offers brightness and contrast but no hue slider.
                      EXPECT_FALSE(sub.find("Hue  ").has_value());
                      EXPECT_TRUE(sub.drag(control(sub, "Brightness  "), 40));
                      EXPECT_TRUE(sub.drag(control(sub, "Contrast  "), -20));
                      sub.ok();
                  }),
              0);
    // readBack() hands over an instance that the test has to destroy itself.
    MapperInstance *m = readBack();
    EXPECT_EQ(m->brightness[velluto::kSpecular][velluto::kTargetAlpha], 40);
    EXPECT_EQ(m->contrast[velluto::kSpecular][velluto::kTargetAlpha], -20);
    EXPECT_EQ(m->adjustColor[velluto::kSpecular][velluto::kTargetAlpha], 1);
    EXPECT_EQ(m->adjustColor[velluto::kSpecular][velluto::kTargetImage], 0);
    velluto::destroyInstance(m);
}

// Brightness +100 maps 0 to 127: the ramp's black corner in the settings panel's preview turns
// grey (a grey keeps its lightness through the hue, lightness and saturation tables).
TEST_F(Editors, OkRedrawsTheSettingsPanelsPreview) {
    EXPECT_EQ(openPanels(
                  [](PanelView &view) {
                      // The preview's corner is located once and sampled before and after the
                      // edit, so the two readings compare the same pixel.
                      const auto [x, y] = canvasOrigin(view, control(view, "", kImagePreview));
                      EXPECT_EQ(view.pixel(x, y), (hostsim::Rgb{0, 0, 0}));
                      EXPECT_TRUE(view.click(control(view, "Edit Color", 0))) << view.refusal();
                      EXPECT_EQ(view.pixel(x, y), (hostsim::Rgb{127, 127, 127}));
                      // Cancelling is enough here, since the test looks at the open panel's
                      // preview and not at the saved instance.
                      view.cancel();
                  },
                  [](PanelView &sub) {
                      EXPECT_TRUE(sub.drag(control(sub, "Brightness  "), 100));
                      sub.ok();
                  }),
              0);
}

// The three values differ in size and two in sign from the third, so sliders wired to each other's
// fields would show up.
TEST_F(Editors, TheColorImagesHueSlidersReachTheInstance) {
    EXPECT_EQ(openPanels(
                  [](PanelView &view) {
                      EXPECT_TRUE(view.click(control(view, "Edit Color", 0)));
                      view.ok();
                  },
                  [](PanelView &sub) {
                      EXPECT_EQ(sub.title(), " Color Adjustment: [Color] -> Image");
                      EXPECT_TRUE(sub.drag(control(sub, "Hue  "), -90));
                      EXPECT_TRUE(sub.drag(control(sub, "Saturation  "), 30));
                      EXPECT_TRUE(sub.drag(control(sub, "Lightness  "), -40));
                      sub.ok();
                  }),
              0);
    MapperInstance *m = readBack();
    EXPECT_EQ(m->hue, -90);
    EXPECT_EQ(m->saturation, 30);
    EXPECT_EQ(m->lightness, -40);
    EXPECT_EQ(m->adjustColor[velluto::kColor][velluto::kTargetImage], 1);
    velluto::destroyInstance(m);
}

// Cancel, and a sub-panel the host cannot make, leave the instance as it was.
TEST_F(Editors, CancelOrAFailedCreationLeavesTheInstance) {
    // Comparing the whole saved stream catches a change in any stored setting, not just in the
    // sliders moved below.
    const std::vector<char> before = saved();
    EXPECT_EQ(openPanels(
                  [](PanelView &view) {
                      // The click counts as done even though the sub-panel is cancelled; only the
                      // unchanged switch tells that nothing was accepted.
                      EXPECT_TRUE(view.click(control(view, "Edit Color", 0)));
                      EXPECT_EQ(view.integer(control(view, "Adjust Color", 0)), 0);
                      // The settings panel closes with OK on purpose: had it been cancelled, an
                      // edit leaking out of the sub-panel would be dropped and go unnoticed.
                      view.ok();
                  },
                  [](PanelView &sub) {
                      sub.drag(control(sub, "Hue  "), 90);
                      sub.drag(control(sub, "Brightness  "), 100);
                      sub.cancel();
                  }),
              0);
    EXPECT_EQ(saved(), before);

    host_.panels().failPanelCreation(1);  // the settings panel opens, its sub-panel cannot
    EXPECT_EQ(openPanels(
                  [](PanelView &view) {
                      // The button still accepts the click when no sub-panel can be made, and the
                      // switch stays at 0. The second script is never run in this session.
                      EXPECT_TRUE(view.click(control(view, "Edit Color", 1)));
                      EXPECT_EQ(view.integer(control(view, "Adjust Color", 1)), 0);
                      view.ok();
                  },
                  [](PanelView &sub) { sub.ok(); }),
              0);
    host_.panels().allowPanelCreation();
    EXPECT_EQ(saved(), before);
}

// ---- The spectrum editor

// Block contents by the first key of the Diffuse channel: its alpha.
std::string firstAlphas(const MapperInstance &m) {
    std::string s;
    for (int b = 0; b < m.spectrumCount; ++b) {
        // A space follows every number, the last one included, so two blocks with 20 and 30 give
        // "20 30 ".
        s += std::to_string(m.spectra[b]->alpha[keyIndex(velluto::kDiffuse, 0)]) + " ";
    }
    return s;
}

// The user builds three blocks, deletes the first and sets the source popups. The numbers beside
// the steps are the first alphas of the blocks after each step.
TEST_F(Editors, SpectrumBlocksAndSourcesReachTheInstanceOnOk) {
    EXPECT_EQ(openPanels(
                  [](PanelView &view) {
                      // The channel chosen here is the one the spectrum editor works on, so the
                      // keys and the source channel are checked under Diffuse.
                      view.pick(control(view, ""), velluto::kDiffuse);
                      EXPECT_TRUE(view.click(control(view, "Edit Spectrum")));
                      view.ok();
                  },
                  [](PanelView &sub) {
                      EXPECT_EQ(sub.title(), " Edit Alpha Spectrum");
                      // The label shows the current block and the last block, both counted from
                      // zero, so a single block reads "0 / 0".
                      EXPECT_EQ(sub.text(control(sub, "Key No.")), "0 / 0");
                      const int active0 = sub.findAll(hostsim::ControlType::boolean).at(0);
                      EXPECT_TRUE(sub.click(active0));  // key 0 active
                      // The slider is looked up once and reused after Add Key and the step
                      // buttons, because the same control shows whichever block is current.
                      const int alpha0 = sub.findAll(hostsim::ControlType::miniSlider).at(1);
                      EXPECT_TRUE(sub.drag(alpha0, 10));
                      // A new block starts as a copy of the current one and becomes current
                      // itself, which is why the next drag changes the copy and leaves the earlier
                      // block at 10.
                      EXPECT_TRUE(sub.click(control(sub, "Add Key")));  // 10 10, on block 1
                      EXPECT_TRUE(sub.drag(alpha0, 20));                // 10 20
                      EXPECT_TRUE(sub.click(control(sub, "Add Key")));  // 10 20 20, on block 2
                      EXPECT_TRUE(sub.drag(alpha0, 30));                // 10 20 30
                      // Two steps back lead from block 2 to block 0, so the deletion removes the
                      // 10 and the others move down one place.
                      EXPECT_TRUE(sub.click(control(sub, "<")));
                      EXPECT_TRUE(sub.click(control(sub, "<")));
                      EXPECT_TRUE(sub.click(control(sub, "Del Key")));  // 20 30, on block 0
                      EXPECT_EQ(sub.text(control(sub, "Key No.")), "0 / 1");
                      EXPECT_TRUE(sub.pick(control(sub, "Receive Spectrum Source from  "), 1));
                      EXPECT_TRUE(sub.pick(control(sub, "Spectrum Source Channel  "), "Specular"));
                      sub.ok();
                  }),
              0);
    MapperInstance *m = readBack();
    EXPECT_EQ(m->spectrumCount, 2);
    EXPECT_EQ(firstAlphas(*m), "20 30 ");
    // Only block 0 was ever switched active by hand, before any key was added. The flag on the
    // last block therefore has to have come through two copies.
    EXPECT_EQ(m->spectra[1]->active[keyIndex(velluto::kDiffuse, 0)], 1) << "copied with its block";
    EXPECT_EQ(m->spectrumSource, 1);
    EXPECT_EQ(m->spectrumSourceChannel[velluto::kDiffuse], velluto::kSpecular);
    velluto::destroyInstance(m);
}

// The sub-panel's OK is provisional: Add Key twice makes three blocks, yet cancelling the settings
// panel brings the saved count back to one and the source back to 0.
TEST_F(Editors, CancellingTheSettingsPanelKeepsTheInstancesBlockList) {
    EXPECT_EQ(openPanels(
                  [](PanelView &view) {
                      EXPECT_TRUE(view.click(control(view, "Edit Spectrum")));
                      view.cancel();
                  },
                  [](PanelView &sub) {
                      EXPECT_TRUE(sub.click(control(sub, "Add Key")));
                      EXPECT_TRUE(sub.click(control(sub, "Add Key")));
                      EXPECT_TRUE(sub.pick(control(sub, "Receive Spectrum Source from  "), 1));
                      sub.ok();
                  }),
              0);
    MapperInstance *m = readBack();
    EXPECT_EQ(m->spectrumCount, 1);
    EXPECT_EQ(m->spectrumSource, 0);
    velluto::destroyInstance(m);
}

TEST_F(Editors, TheMorphEnvelopeButtonMakesTheSpectrumMorphEnvelope) {
    EXPECT_EQ(openPanels(
                  [](PanelView &view) {
                      EXPECT_TRUE(view.click(control(view, "Edit Spectrum")));
                      view.ok();
                  },
                  [](PanelView &sub) {
                      // The answer to the envelope edit is queued before the click, since the edit
                      // takes place during the click.
                      sub.queueEnvelopeEdit(host::kEditAccepted);
                      EXPECT_TRUE(sub.click(control(sub, "Morph Envelope")));
                      EXPECT_EQ(sub.integer(control(sub, "Morph Envelope")), 1);
                      sub.cancel();  // the envelope is not one of the two popups: it stays
                  }),
              0);
    MapperInstance *m = readBack();
    EXPECT_NE(m->spectrumMorphEnv.envelope, nullptr);
    // The envelope is destroyed through the host while the instance still exists, because its
    // handle is read from the instance.
    host_.envelopes().destroy(m->spectrumMorphEnv.envelope);
    velluto::destroyInstance(m);
}

}  // namespace
