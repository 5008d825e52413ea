// The host's account of what the user did: each accepted action when it begins and when it is
// done (with a sub-panel's actions in between), refused ones not at all, and the answers given
// to file requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostsim/host.h"
#include "test_panel.h"

namespace {

using namespace testpanel;
using hostsim::PanelView;
using hostsim::UserAction;

// Plays a scripted user on the test panel and compares what the host tells its action observer
// with what the script did. The fixture's observer notes the calls in order and keeps typed text
// and file answers aside. A script goes in through setUser() before panel.open(), which plays it.
// An action that opens another panel has that panel's actions noted between its own beginning and
// end, one level deeper.
struct Noted {
    UserAction::Kind kind;
    int depth;
    int control;
    bool finished;
    bool operator==(const Noted &) const = default;
};

void openSubPanel(host::ControlHandle, void *) {
    host::PanelServices *services = panelServices();
    host::PanelHandle inner = services->create(" Sub Panel", services);
    host::ControlDescriptor boolean{};
    boolean.kind = host::kDescribeBoolean;
    services->addControl(inner, "BoolControl", &boolean, "Enable");
    services->open(inner, host::kPanelOpenModal);
    services->destroy(inner);
}

class UserActions : public testing::Test {
  protected:
    void SetUp() override {
        callLog().clear();
        host.setActionObserver([this](const UserAction &action, bool finished) {
            noted.push_back({action.kind, action.depth, action.control, finished});
            // Taken without looking at finished, while the typed text below is taken only at the
            // beginning, so that it is stored once.
            if (action.kind == UserAction::Kind::fileAnswer) answers.push_back(action.path);
            if (action.kind == UserAction::Kind::enter && !finished) typed.push_back(action.text);
        });
    }
    hostsim::Host host;
    std::vector<Noted> noted;
    std::vector<std::optional<std::string>> answers;
    std::vector<std::string> typed;
};

TEST_F(UserActions, ASubPanelsActionsComeWithinTheActionThatOpenedIt) {
    TestPanel panel;
    setPointer(panel.controls[kPress], host::kControlEventCallback,
               reinterpret_cast<void *>(&openSubPanel));
    host.panels().setUser([&](PanelView &view) {
        // The same script is called for both panels; depth 1 is the sub-panel, whose part must end
        // here so that it does not go on to the outer panel's steps.
        if (view.depth() == 1) {
            view.click(*view.find("Enable"));
            view.ok();
            return;
        }
        // This click returns only after the sub-panel is closed, as its callback opens that panel
        // modal. The click's end is therefore expected after the sub-panel's ok.
        view.click(kPress);
        view.cancel();
    });
    panel.open();
    using K = UserAction::Kind;
    // Ok and cancel belong to no control and carry -1. Control 0 at depth 1 is "Enable", the
    // sub-panel's first.
    const std::vector<Noted> expected = {
        {K::click, 0, kPress, false}, {K::click, 1, 0, false},  {K::click, 1, 0, true},
        {K::ok, 1, -1, false},        {K::ok, 1, -1, true},     {K::click, 0, kPress, true},
        {K::cancel, 0, -1, false},    {K::cancel, 0, -1, true},
    };
    EXPECT_EQ(noted, expected);
}

TEST_F(UserActions, RefusedActionsAreNotToldAndAnswersAre) {
    TestPanel panel;
    host.panels().setUser([&](PanelView &view) {
        EXPECT_FALSE(view.enter(kFloat, "not a number"));
        // The popup has three items, so 99 is out of range.
        EXPECT_FALSE(view.pick(kPopup, 99));
        EXPECT_TRUE(view.enter(kFloat, "2.5"));
        // The cancel must be queued before the click, which asks for the file at once; it is noted
        // as an answer without a path.
        view.queueFileCancel();
        view.click(kFile);
        EXPECT_TRUE(view.chooseFile(kFile, "/presets/oak.vlt"));
        view.cancel();
    });
    panel.open();
    EXPECT_EQ(typed, std::vector<std::string>{"2.5"});
    EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{std::nullopt,
                                                                std::string("/presets/oak.vlt")}));
    for (const Noted &each : noted) {
        EXPECT_NE(each.kind, UserAction::Kind::pick) << "a refused pick was told";
    }
}

}  // namespace
