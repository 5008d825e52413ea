// A control drawn anew while its panel is open takes its place in the panel's stacking order:
// under the controls made after it that overlap it, and under the panel's own drawing, as when
// the whole panel is drawn. So what a panel shows never depends on the order of its requests.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "hostsim/host.h"
#include "hostsim/panels/panel_look.h"
#include "hostsim/panels/snapshot_compare.h"
#include "surface_copy.h"
#include "test_panel.h"

namespace {

using hostsim::PanelView;

// The sizes leave the button row and the separator apart, so each request meets one kind of
// overlap: a later control, or the panel's own drawing.
constexpr int kWidth = 200;
constexpr int kHeight = 90;
constexpr int kButtonsY = 10;
constexpr int kRuleY = 40;  // the panel draws a separator across the check box's row

struct Stack {
    host::ControlHandle lower = nullptr;  // a button overlapped by the next one
    host::ControlHandle upper = nullptr;
    host::ControlHandle onRule = nullptr;
};

// The handles live in a static that each parameter's run fills anew. They are valid only until
// that run destroys its panel.
Stack &stack() {
    static Stack controls;
    return controls;
}

// A plain function, because the panel takes its draw callback as a bare pointer and a lambda with
// captures could not be passed. The height of 0 makes the border a separator line.
void drawRule(host::PanelHandle panel) {
    testpanel::panelServices()->drawing->border(panel, 0, 0, kRuleY, kWidth, 0);
}

// Sets x first and y second, as two separate requests, so a control moved while the panel is open
// passes through a position with the new x and the old y.
void place(host::ControlHandle control, int x, int y) {
    host::ControlValue value{};
    value.kind = host::kValueInteger;
    value.integer.value = x;
    control->set(control, host::kControlX, &value);
    value.integer.value = y;
    control->set(control, host::kControlY, &value);
}

using testsupport::copyOf;
using testsupport::Surface;

struct Requests {
    const char *name;
    std::function<void(Stack &)> make;
};

void draw(host::ControlHandle control, int mode) {
    control->draw(control, mode);
}

// Each entry may leave the panel in a different state, such as a hidden control. The test compares
// that state with a full redraw of the same state, not with the panel before the request.
const Requests kRequests[] = {
    {"RefreshLower", [](Stack &s) { draw(s.lower, host::kDrawRefresh); }},
    {"GhostAndShowLower",
     [](Stack &s) {
         draw(s.lower, host::kDrawGhost);
         draw(s.lower, host::kDrawShow);
     }},
    {"HideAndShowUpper",
     [](Stack &s) {
         draw(s.upper, host::kDrawHide);
         draw(s.upper, host::kDrawShow);
     }},
    {"HideUpperShowsTheLowerWhole", [](Stack &s) { draw(s.upper, host::kDrawHide); }},
    {"RefreshOnTheRule", [](Stack &s) { draw(s.onRule, host::kDrawRefresh); }},
    {"HideOnTheRuleLeavesTheRule", [](Stack &s) { draw(s.onRule, host::kDrawHide); }},
    {"MoveAndBack",
     [](Stack &s) {
         // The control leaves its place and returns, so anything left behind at x = 60, or a gap
         // in the separator there, shows up as a difference.
         place(s.onRule, 60, kRuleY);
         place(s.onRule, 10, kRuleY);
     }},
    {"SetValue",
     [](Stack &s) {
         // No draw request is made here: setting the value has to repaint the control by itself,
         // and still under the separator.
         host::ControlValue value{};
         value.kind = host::kValueInteger;
         value.integer.value = 1;
         s.onRule->set(s.onRule, host::kControlValue, &value);
     }},
};

class ControlStacking : public testing::TestWithParam<Requests> {};

TEST_P(ControlStacking, RequestsLeaveWhatTheWholePanelDrawnAgainShows) {
    hostsim::Host host;
    host::PanelServices *services = testpanel::panelServices();
    host::PanelHandle panel = services->create("stacking", services);
    int width = kWidth;
    int height = kHeight;
    services->set(panel, host::kPanelWidth, &width);
    services->set(panel, host::kPanelHeight, &height);
    services->set(panel, host::kPanelDrawCallback, reinterpret_cast<void *>(&drawRule));
    host::ControlDescriptor area{};
    area.area = {host::kDescribeArea, 60, 0};
    host::ControlDescriptor boolean{};
    boolean.kind = host::kDescribeBoolean;
    Stack &s = stack();
    // The order of these calls is the stacking order. Upper is made after Lower and so has to stay
    // on top of it, whichever of the two is drawn last.
    s.lower = services->addControl(panel, "ButtonControl", &area, "Lower");
    s.upper = services->addControl(panel, "ButtonControl", &area, "Upper");
    s.onRule = services->addControl(panel, "BoolControl", &boolean, "On the rule");
    place(s.lower, 10, kButtonsY);
    place(s.upper, 50, kButtonsY);  // over the lower one's right part
    place(s.onRule, 10, kRuleY);
    host.panels().setUser([&](PanelView &view) {
        GetParam().make(s);
        // A copy is needed because redraw paints into the same surface. Without it, the comparison
        // would set the surface against itself and always succeed.
        const Surface shown = copyOf(view.surface());
        view.redraw();
        // A tolerance of 0 asks for identical pixels; both pictures come from the same drawing
        // code.
        const hostsim::SnapshotDifference difference =
            hostsim::compareSnapshots(shown.get(), view.surface(), 0);
        EXPECT_TRUE(difference.sizesMatch);
        EXPECT_EQ(difference.differingPixels, 0);
        view.ok();
    });
    // The user callback runs inside this modal call, which is why it is set beforehand and why the
    // panel can be destroyed right after.
    services->open(panel, host::kPanelOpenModal);
    services->destroy(panel);
    // The streamed text is evaluated only when the expectation fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(host.panels().interfaceProblems().empty())
        << host.panels().interfaceProblems().front();
}

INSTANTIATE_TEST_SUITE_P(Requests, ControlStacking, testing::ValuesIn(kRequests),
                         [](const testing::TestParamInfo<Requests> &c) {
                             // The name becomes part of the test's name, so GoogleTest needs it to
                             // be unique and made of letters, digits and underscores.
                             return std::string(c.param.name);
                         });

}  // namespace
