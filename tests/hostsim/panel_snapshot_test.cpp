// The test panel's snapshot against the committed picture, within a tolerance for fonts that
// differ slightly between machines. VELLUTO_UPDATE_GOLDENS=1 rewrites the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "hostsim/host.h"
#include "hostsim/panels/snapshot_compare.h"
#include "snapshot_match.h"
#include "temp_folder.h"
#include "test_panel.h"

namespace {

using namespace testpanel;

// Built from the source folder, so the test finds the picture from any working directory, and an
// update rewrites the one in the source tree.
const std::filesystem::path kGolden =
    std::filesystem::path(VELLUTO_SOURCE_DIR) / "tests/hostsim/golden/test_panel.png";

// Gives the controls recognisable values, mostly through user actions, takes a snapshot while the
// panel is open and compares it after closing.
TEST(PanelSnapshot, TestPanelMatchesTheCommittedPicture) {
    hostsim::Host host;
    // The object must exist before the user can pick "Cube" from the list below.
    host.scene().addObject("Cube");
    TestPanel panel;
    const testsupport::TempFolder folder;
    const std::filesystem::path written = folder.file("test_panel.png");
    host.panels().setUser([&](hostsim::PanelView &view) {
        view.click(kToggle);
        view.click(kCheckBox);
        view.pick(kTabs, 1);
        view.pick(kPopup, "Beta");
        view.pick(kAxis, 1);
        view.pick(kCustom, "brick.png");
        view.drag(kSlider, 75);
        view.enter(kFloat, "0.5");
        view.enter(kVector, "1", 0);
        view.enter(kVector, "2.5", 1);
        view.enter(kVector, "-0.25", 2);
        view.enter(kColor, "200", 0);
        view.enter(kColor, "120", 1);
        view.enter(kColor, "40", 2);
        view.pick(kObject, "Cube");
        char keyNumber[] = "1 / 3";
        host::ControlValue text{};
        text.text = {host::kValueText, keyNumber, sizeof keyNumber};
        // Set through the service because the info control takes no typed input.
        panel.controls[kInfo]->set(panel.controls[kInfo], host::kControlValue, &text);
        // Ghosted only after its value was entered, since a ghosted control refuses input.
        panel.controls[kFloat]->draw(panel.controls[kFloat], host::kDrawGhost);
        // A failed assertion here leaves only this function. The code after open() still runs and
        // then stops at the missing picture.
        ASSERT_TRUE(view.snapshot(written.string()));
        // Happens before the comparison, so an updating run compares the new picture with itself.
        if (std::getenv("VELLUTO_UPDATE_GOLDENS") != nullptr) {
            view.snapshot(kGolden.string());
        }
        view.ok();
    });
    panel.open();

    cairo_surface_t *actual = hostsim::loadSnapshot(written.string());
    cairo_surface_t *expected = hostsim::loadSnapshot(kGolden.string());
    ASSERT_NE(actual, nullptr);
    ASSERT_NE(expected, nullptr) << kGolden;
    const hostsim::SnapshotDifference difference =
        hostsim::compareSnapshots(actual, expected, testsupport::kSnapshotChannelTolerance);
    EXPECT_TRUE(difference.sizesMatch);
    EXPECT_LE(difference.differingPixels, testsupport::kSnapshotStrayPixels)
        << "largest channel difference " << difference.largestDifference << "; see " << written
        << " (kept when VELLUTO_KEEP_TEST_FILES is set)";
    // Both loaded surfaces belong to this test and have to be released here.
    cairo_surface_destroy(actual);
    cairo_surface_destroy(expected);
}

}  // namespace
