// The settings panel as the host sees it: the stand-in host loads velluto.p, creates and loads
// an instance through the shader callbacks, opens the "ShaderInterface" on it, a scripted user
// acts, and the instance is read back through the shader's save stream.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "handler/stored_settings.h"
#include "panel_e2e_fixture.h"
#include "persistence/preset_file.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using hostsim::PanelView;

// The path is built from adjacent string literals, so VELLUTO_SOURCE_DIR has to be a macro that
// expands to a string literal. The whole path matters, not just the file name: one test compares
// it with the name stored in the instance.
constexpr const char *kChecker =
    VELLUTO_SOURCE_DIR "/tools/velluto-render/tests/data/checker16.png";
constexpr const char *kSpot = VELLUTO_SOURCE_DIR "/examples/scenes/textures/spot.png";
const fs::path kGoldenFolder = fs::path(VELLUTO_SOURCE_DIR) / "tests/e2e/golden";

class SettingsPanel : public PanelE2eTest {
  protected:
    // Takes a bare file name, puts the golden folder before it and hands over to the base
    // fixture's function, which this one hides. The call must stay qualified: unqualified, it
    // would find this function again, since a path converts to a string by itself where paths are
    // made of plain chars, and would recurse without end.
    void expectMatchesGolden(PanelView &view, const std::string &name) {
        PanelE2eTest::expectMatchesGolden(view, kGoldenFolder / name);
    }
};

TEST_F(SettingsPanel, AnswersOneForOtherVersionsAndTwoWithoutPanelServices) {
    // The last argument asks for version 2 and is answered with 1. The later calls leave it out,
    // so their answer of 2 comes from the withheld service alone.
    EXPECT_EQ(*loader_.activate("ShaderInterface", "Velluto", instance_, 2), 1);
    host_.withholdService("LWPanelServices");
    EXPECT_EQ(*loader_.activate("ShaderInterface", "Velluto", instance_), 2);
    // An assertion that ends the test, because the next two lines read element 0.
    ASSERT_EQ(host_.messages().errors().size(), 1u);
    EXPECT_EQ(host_.messages().errors()[0].firstLine, "Unable to activate global LWPanelServices");
    EXPECT_EQ(host_.messages().errors()[0].secondLine, "please add plugin lwpanels.p");
    host_.offerService("LWPanelServices");
    // The panel services are offered again first, so that only the file requester is absent. The
    // answer is again 2, but the error count stays at 1: this case adds no message of its own.
    host_.withholdService("File Request");
    EXPECT_EQ(*loader_.activate("ShaderInterface", "Velluto", instance_), 2);
    EXPECT_EQ(host_.messages().errors().size(), 1u);
}

TEST_F(SettingsPanel, CancelAndAFailedPanelLeaveTheInstanceAndOkStoresThePage) {
    velluto::MapperInstance *settings = velluto::createInstance();
    // 2 is the mode the popup shows as "Screen" and 3 the one it shows as "Overlay", as the last
    // part of the test checks. A value set before the panel opens makes a lost or overwritten
    // setting visible.
    settings->compositeMode[velluto::kDiffuse] = 2;
    loadSettings(*settings);
    velluto::destroyInstance(settings);
    // The save stream after loading is the baseline. Comparing all its bytes also catches changes
    // to settings that the test never names.
    const std::vector<char> before = saved();

    EXPECT_EQ(openPanel([](PanelView &view) {
                  view.pick(control(view, ""), 2);  // the tab row: Diffuse
                  view.pick(control(view, "Composite Mode  "), "Overlay");
                  view.cancel();
              }),
              0);
    EXPECT_EQ(saved(), before);

    EXPECT_EQ(openPanel([](PanelView &view) { view.ok(); }), 0);
    EXPECT_EQ(saved(), before);  // OK without a change rewrites the same values

    // Creation has to be allowed again before the next openPanel, which needs a real panel. A
    // failed panel still answers 0, as OK and Cancel do, so only the saved bytes tell whether the
    // instance was touched.
    host_.panels().failPanelCreation();
    EXPECT_EQ(openPanel([](PanelView &view) { view.ok(); }), 0);
    host_.panels().allowPanelCreation();
    host_.panels().clearDiagnostics();
    EXPECT_EQ(saved(), before);

    EXPECT_EQ(openPanel([](PanelView &view) {
                  // The last panel showed Diffuse, and this one opens on it again.
                  EXPECT_EQ(view.integer(control(view, "")), 2);
                  EXPECT_EQ(view.shownText(control(view, "Composite Mode  ")), "Screen");
                  view.pick(control(view, "Composite Mode  "), "Overlay");
                  view.pick(control(view, ""), 3);  // Specular: Diffuse's page is stored
                  view.ok();
              }),
              0);
    velluto::MapperInstance *m = readBack();
    // 3 is "Overlay", picked before the tab switch, so leaving the Diffuse page stored it there.
    // The 0 on the next line shows that OK, given on the Specular page, did not carry it over to
    // that channel.
    EXPECT_EQ(m->compositeMode[velluto::kDiffuse], 3);
    EXPECT_EQ(m->compositeMode[velluto::kSpecular], 0);
    velluto::destroyInstance(m);
}

TEST_F(SettingsPanel, AnObjectLoadOrAPresetLoadSendsTheNextPanelToColor) {
    // Preset names must fit 79 characters: a short folder name.
    const testsupport::TempFolder temp("vpc");
    const std::string folder = temp.path().string() + "/";
    const auto showSpecular = [](PanelView &view) {
        view.pick(control(view, ""), 3);
        view.ok();
    };
    const auto expectColor = [](PanelView &view) {
        EXPECT_EQ(view.integer(control(view, "")), 0);
        view.cancel();
    };
    // Leaves Specular as the page shown last. The panel opened next confirms that the page is
    // remembered; without that check, finding Color after a load would prove nothing.
    openPanel(showSpecular);
    openPanel([](PanelView &view) {
        EXPECT_EQ(view.integer(control(view, "")), 3);
        view.cancel();
    });
    velluto::MapperInstance *settings = velluto::createInstance();
    // The load itself resets the page: the settings are those of a fresh instance, and nothing in
    // them names a tab.
    loadSettings(*settings);
    openPanel(expectColor);

    // savePresetFile answers with a problem text, empty on success. The test stops here on
    // failure, as the rest needs the file.
    ASSERT_EQ(velluto::savePresetFile(*settings, (folder + "plain.vlt").c_str()), "");
    velluto::destroyInstance(settings);
    // Back to Specular, because the previous panel ended on Color and the check after the preset
    // load would otherwise hold without any reset.
    openPanel(showSpecular);
    openPanel([&](PanelView &view) {
        view.chooseFile(control(view, "Load"), folder + "plain.vlt");
        // The tab row changes to Color at once, within the panel that loads the preset. The panel
        // opened afterwards shows that Cancel does not bring Specular back.
        EXPECT_EQ(view.integer(control(view, "")), 0);
        view.cancel();
    });
    openPanel(expectColor);
}

TEST_F(SettingsPanel, PreviewsArePaintedIntoThePanelsRaster) {
    const host::ImageHandle checker = host_.images.load(kChecker);
    const host::ImageListService &list = *host_.images.record();
    openPanel([&](PanelView &view) {
        view.pick(control(view, ""), 2);  // Diffuse: grey ramps
        // The tab row and both previews have the empty label, so the third argument tells them
        // apart: 0, the default, is the tab row, 1 the image preview and 2 the alpha preview.
        const int image = control(view, "", 1);
        const int alpha = control(view, "", 2);
        auto [ix, iy] = canvasOrigin(view, image);
        EXPECT_EQ(view.pixel(ix, iy), (hostsim::Rgb{0, 0, 0}));
        // The offsets 95 and 71 reach the last column and row of a 96 by 72 preview. The ramp runs
        // from black at the top left to 248 at the bottom right, so after the horizontal flip the
        // bright corner is found at the bottom left.
        EXPECT_EQ(view.pixel(ix + 95, iy + 71), (hostsim::Rgb{248, 248, 248}));
        view.click(control(view, "Flip Horizontal", 0));
        EXPECT_EQ(view.pixel(ix, iy + 71), (hostsim::Rgb{248, 248, 248}));
        view.pick(control(view, "Texture Alpha Image  "), "checker16.png");
        view.click(control(view, "Negative Alpha"));
        auto [ax, ay] = canvasOrigin(view, alpha);
        for (int x : {0, 50, 95}) {
            // Maps a preview pixel to the 16 by 16 image: x = 50 gives 50 * 16 / 96 = 8, x = 95
            // gives 15, and row 40 gives 40 * 16 / 72 = 8. The multiplication has to come first,
            // as 50 / 96 alone is 0 in integers. The 255 minus the luma is the effect of Negative
            // Alpha.
            const int g = 255 - list.pixelLuma(checker, x * 16 / 96, 40 * 16 / 72);
            EXPECT_EQ(view.pixel(ax + x, ay + 40), (hostsim::Rgb{g, g, g})) << x;
        }
        view.cancel();
    });
}

TEST_F(SettingsPanel, AnEnvelopeMadeWithItsButtonIsSavedOnOkAndReleasedOnCancel) {
    const auto addKey = [](host::Envelope &) {};
    EXPECT_EQ(openPanel([&](PanelView &view) {
                  // The answer to the envelope editor is queued before the click that asks for it.
                  // The edit adds no key, so accepting it is enough for the button to show 1.
                  view.queueEnvelopeEdit(host::kEditAccepted, addKey);
                  view.click(control(view, "E", 3));  // Texture Velocity
                  EXPECT_EQ(view.integer(control(view, "E", 3)), 1);
                  view.cancel();
              }),
              0);
    // The envelope made in the cancelled panel must be gone, or the count of 1 expected after OK
    // would be 2.
    EXPECT_EQ(host_.envelopes().liveCount(), 0u);
    EXPECT_EQ(openPanel([&](PanelView &view) {
                  view.queueEnvelopeEdit(host::kEditAccepted, addKey);
                  view.click(control(view, "E", 3));
                  view.ok();
              }),
              0);
    EXPECT_EQ(host_.envelopes().liveCount(), 1u);
    velluto::MapperInstance *m = readBack();
    EXPECT_NE(m->velocityEnv[velluto::kColor].envelope, nullptr);
    // The envelope is destroyed through the host while the instance that holds its pointer still
    // exists.
    host_.envelopes().destroy(m->velocityEnv[velluto::kColor].envelope);
    velluto::destroyInstance(m);
}

TEST_F(SettingsPanel, TheLoadImageEntryBringsAnImageIntoTheHostsListAndTheChannel) {
    EXPECT_EQ(openPanel([](PanelView &view) {
                  view.queueFileChoice(kChecker);
                  const int popup = control(view, "Texture Image  ");
                  // The load entry is the last item of the popup, so its index is taken from the
                  // length of the list, which depends on the images the host holds.
                  view.pick(popup, static_cast<int>(view.items(popup).size()) - 1);
                  EXPECT_EQ(view.shownText(popup), "checker16.png");
                  view.ok();
              }),
              0);
    EXPECT_EQ(host_.images.count(), 1u);
    velluto::MapperInstance *m = readBack();
    // The popup shows only the file name, while the instance keeps the full path.
    EXPECT_STREQ(m->textureImageName[velluto::kColor], kChecker);
    EXPECT_EQ(m->textureImageWidth[velluto::kColor], 16);
    velluto::destroyInstance(m);
}

TEST_F(SettingsPanel, SavedPresetsHoldTheBytesOfThePresetWriter) {
    // Preset names must fit 79 characters: a short folder name.
    const testsupport::TempFolder temp("vpe");
    const std::string folder = temp.path().string() + "/";
    host_.images.load(kSpot);
    EXPECT_EQ(openPanel([&](PanelView &view) {
                  view.pick(control(view, "Texture Alpha Image  "), 1);
                  view.pick(control(view, "Composite Mode  "), "Screen");
                  // The name is chosen without an extension, and the file read below is
                  // "look.vlt". Saving happens before OK, so the preset has to take the two picks
                  // from the open page.
                  view.chooseFile(control(view, "Save"), folder + "look");
                  view.ok();
              }),
              0);
    velluto::MapperInstance *m = readBack();
    EXPECT_EQ(m->compositeMode[velluto::kColor], 2);
    // Written straight from the instance as OK left it, which gives the expected bytes without
    // going through the panel.
    ASSERT_EQ(velluto::savePresetFile(*m, (folder + "expected.vlt").c_str()), "");
    velluto::destroyInstance(m);
    const auto contents = [](const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(contents(folder + "look.vlt"), contents(folder + "expected.vlt"));
    // A file that cannot be opened reads as an empty vector, and two absent files would compare
    // equal. The fixed size rules that out.
    EXPECT_EQ(contents(folder + "look.vlt").size(), 5614u);
}

// The pictures of the README: the Color page, a page with images in both previews, and the
// two sub-panels.
TEST_F(SettingsPanel, LooksAsInThePictures) {
    host_.images.load(kChecker);
    host_.images.load(kSpot);
    host_.scene().addObject("Ball");
    velluto::MapperInstance *settings = velluto::createInstance();
    for (int i = 0; i < velluto::kKeyColorCount; ++i) {
        // Gives each key color its own shade: i = 0 is (255, 40, 128), i = 1 is (230, 60, 128).
        // The values fit a byte up to i = 10, which gives (5, 240, 128); a larger count needs
        // smaller steps.
        const int rgb[3] = {255 - 25 * i, 40 + 20 * i, 128};
        for (int k = 0; k < 3; ++k) settings->keyColors[i][k] = static_cast<std::uint8_t>(rgb[k]);
    }
    loadSettings(*settings);
    velluto::destroyInstance(settings);
    // One user for every panel: the sub-panels open inside the main panel's actions.
    openPanel([&](PanelView &view) {
        // The same callback runs again for each sub-panel, nested in the click that opened it, and
        // the title tells which panel it has. Both branches must cancel and return, or the main
        // panel's actions would run on a sub-panel.
        if (view.title() == " Alpha Image Size") {
            expectMatchesGolden(view, "settings_alpha_size.png");
            view.cancel();
            return;
        }
        if (view.title() == " Edit Key Color") {
            expectMatchesGolden(view, "settings_key_colors.png");
            view.cancel();
            return;
        }
        // This is the Color page because loading the settings just before sends the next panel
        // there.
        expectMatchesGolden(view, "settings_color_page.png");
        view.pick(control(view, ""), 3);  // Specular
        view.pick(control(view, "Texture Image  "), "checker16.png");
        view.pick(control(view, "Texture Alpha Image  "), "spot.png");
        view.pick(control(view, "TextureType  "), "Cylindrical Image Map");
        view.click(control(view, "Negative Alpha"));
        view.redraw();
        expectMatchesGolden(view, "settings_specular_page.png");
        // The click comes back only after the nested call of this callback has compared and
        // cancelled the sub-panel. The main panel then goes on with the Color page.
        view.click(control(view, "Alpha Size"));
        view.pick(control(view, ""), 0);
        view.click(control(view, "Ignore Image "));
        view.click(control(view, "Edit Key Color"));
        view.cancel();
    });
}

}  // namespace
