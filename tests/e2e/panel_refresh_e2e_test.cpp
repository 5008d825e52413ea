// Which controls of the settings panel each handler asks to refresh, read from the stand-in's
// log of draw requests: the stand-in paints a control whenever its value is set, so a handler
// that refreshed too few controls would still look right in a picture.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "panel/control_ids.h"
#include "panel_e2e_fixture.h"

namespace {

using hostsim::PanelView;
using namespace velluto;

std::vector<int> controlRange(ControlId first, ControlId last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id) ids.push_back(id);
    return ids;
}

// The page's refresh: every per-channel control of the page, between the header and the
// envelope buttons, except the Copy and Paste buttons and "Edit Key Color".
std::vector<int> pageControls() {
    std::vector<int> ids = controlRange(kTextureTypePopup, kEditColorAlphaButton);
    for (int id : controlRange(kAdjustColorImageBox, kHeightWrapField)) ids.push_back(id);
    for (int id : controlRange(kFlipImageHBox, kWarpVSlider)) ids.push_back(id);
    return ids;
}

struct RefreshCase {
    const char *action;
    std::function<void(PanelView &)> act;
    std::vector<int> refreshed;
};

class PanelRefresh : public PanelE2eTest {};

TEST_F(PanelRefresh, EachHandlerRefreshesExactlyItsControls) {
    const RefreshCase cases[] = {
        {"tab switch", [](PanelView &view) { view.pick(kTabRow, 2); }, pageControls()},
        {"Paste", [](PanelView &view) { view.click(kPasteButton); }, pageControls()},
        {"Negative Image", [](PanelView &view) { view.click(kNegativeImageBox); }, {kImagePreview}},
        {"Negative Alpha", [](PanelView &view) { view.click(kNegativeAlphaBox); }, {kAlphaPreview}},
        {"Flip Horizontal, image side",
         [](PanelView &view) { view.click(kFlipImageHBox); },
         {kImagePreview}},
        {"Flip Horizontal, alpha side",
         [](PanelView &view) { view.click(kFlipAlphaHBox); },
         {kAlphaPreview}},
    };
    for (const RefreshCase &c : cases) {
        SCOPED_TRACE(c.action);
        openPanel([&](PanelView &view) {
            view.forgetDrawRequests();
            c.act(view);
            EXPECT_EQ(view.controlsWithRequest(host::kDrawRefresh), c.refreshed);
            view.cancel();
        });
    }
}

}  // namespace
