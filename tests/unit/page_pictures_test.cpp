// What the main panel shows does not depend on the way it got there: going to another page and
// back, or changing a control and changing it back, gives the picture the panel opened with,
// separator lines and overlapping controls included.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "hostsim/panels/snapshot_compare.h"
#include "record/constants.h"
#include "record/enumerations.h"
#include "services/panel_state.h"
#include "stand_in_panel_fixture.h"
#include "surface_copy.h"

namespace velluto {
namespace {

using testsupport::copyOf;
using testsupport::Surface;

// Exactly the same pixels: both pictures come from the same drawing code in one process.
long differingPixels(cairo_surface_t *actual, cairo_surface_t *expected) {
    const hostsim::SnapshotDifference difference = hostsim::compareSnapshots(actual, expected, 0);
    // A size mismatch gives -1, which fails the callers' comparison with 0 just as a differing
    // pixel does.
    return difference.sizesMatch ? difference.differingPixels : -1;
}

// Indexed by channel number, so the order must match the channel constants. The texts serve both
// to pick a tab and to build test names.
const std::string kChannelNames[] = {"Color",    "Luminosity",   "Diffuse",
                                     "Specular", "Reflectivity", "Transparency"};

struct PageTrip {
    int from;
    int to;
};

// Lists ordered pairs, since from 0 to 1 and from 1 to 0 are different trips. Six channels give 6
// * 5 = 30.
std::vector<PageTrip> everyPageTrip() {
    std::vector<PageTrip> trips;
    for (int from = 0; from < kChannelCount; ++from) {
        for (int to = 0; to < kChannelCount; ++to) {
            if (from != to) trips.push_back({from, to});
        }
    }
    return trips;
}

using PageTrips = StandInPanelCases<PageTrip>;

TEST_P(PageTrips, ThereAndBackShowsTheOpeningPicture) {
    const PageTrip trip = GetParam();
    // Has to be set before the panel opens, because it decides which page is shown first.
    panelState().currentChannel = trip.from;
    open([&](hostsim::PanelView &view) {
        // The view goes on drawing to its own surface, so the opening picture has to be copied
        // before the first pick.
        const Surface opening = copyOf(view.surface());
        const int tabs = view.findAll(hostsim::ControlType::tabChoice).front();
        ASSERT_TRUE(view.pick(tabs, kChannelNames[trip.to])) << view.refusal();
        // The way back uses the same tab control, so the page is drawn again through an ordinary
        // switch and not by reopening the panel.
        ASSERT_TRUE(view.pick(tabs, kChannelNames[trip.from])) << view.refusal();
        EXPECT_EQ(differingPixels(view.surface(), opening.get()), 0)
            << kChannelNames[trip.from] << " to " << kChannelNames[trip.to] << " and back";
        view.cancel();
    });
}

// A trip from 0 to 2 is named ColorToDiffuse.
INSTANTIATE_TEST_SUITE_P(EveryPair, PageTrips, testing::ValuesIn(everyPageTrip()),
                         [](const testing::TestParamInfo<PageTrip> &c) {
                             return kChannelNames[c.param.from] + "To" + kChannelNames[c.param.to];
                         });

// Controls on the separator rows, and the one that overlaps its neighbour, changed and changed
// back.
struct ChangeAndBack {
    const char *name;
    // Returns false as soon as the view refuses a step, and the test then prints the refusal.
    std::function<bool(hostsim::PanelView &)> change;
};

// Two clicks bring a box from 0 to 1 and back to 0. The label must belong to a control of the
// panel, as the result of find() is used directly.
bool clickTwice(hostsim::PanelView &view, const std::string &label) {
    const int control = *view.find(label);
    return view.click(control) && view.click(control);
}

bool pickAndBack(hostsim::PanelView &view, const std::string &label, int other) {
    const int control = *view.find(label);
    // The old value has to be read before the first pick, or there would be nothing to return to.
    // The other value should differ from it, otherwise nothing changes on the way.
    const int was = view.integer(control);
    return view.pick(control, other) && view.pick(control, was);
}

const ChangeAndBack kChanges[] = {
    {"Antialiasing", [](auto &view) { return clickTwice(view, "Texture Antialiasing  "); }},
    {"WarpSource", [](auto &view) { return pickAndBack(view, "Warp Source Channel  ", 2); }},
    {"TextureImage", [](auto &view) { return pickAndBack(view, "Texture Image  ", 0); }},
    {"ReferenceObject",
     [](auto &view) { return pickAndBack(view, "Texture Reference Object", 0); }},
    {"ColorAdjustEnvelopeNeighbour", [](auto &view) { return clickTwice(view, "Adjust Color"); }},
    {"IgnoreImage", [](auto &view) { return clickTwice(view, "Ignore Image "); }},
};

using ChangesAndBack = StandInPanelCases<ChangeAndBack>;

TEST_P(ChangesAndBack, ShowTheOpeningPicture) {
    // All the changes run on the Color page, so every label in the table has to be present there.
    panelState().currentChannel = kColor;
    open([&](hostsim::PanelView &view) {
        const Surface opening = copyOf(view.surface());
        ASSERT_TRUE(GetParam().change(view)) << view.refusal();
        EXPECT_EQ(differingPixels(view.surface(), opening.get()), 0);
        view.cancel();
    });
}

// The name field gives the test its suffix, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(SeparatorRows, ChangesAndBack, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<ChangeAndBack> &c) {
                             return std::string(c.param.name);
                         });

}  // namespace
}  // namespace velluto
