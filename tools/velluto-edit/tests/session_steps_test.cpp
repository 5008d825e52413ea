// The live preview's copy of the instance is kept in step by the user's actions played again.
// The steps recorded for each action on the main panel, and a whole session played through
// the preview process one action at a time (a render between each, as in the window), which
// must end with the stream the session itself gives.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>
#include <vector>

#include "accessible_panel.h"
#include "edit_tool.h"
#include "edited_instance.h"
#include "hostsim/panels/panel_view.h"
#include "plugin_host.h"
#include "session_steps.h"
#include "setting_tooltips.h"

namespace {

using namespace edit_test;
using hostsim::PanelView;
using hostsim::UserAction;
using nlohmann::json;

// Put in place of the user's path in recorded Save answers. StepsTest builds step lists without
// playing them, so nothing is written there.
constexpr const char *kDiscardedSaves = "/discarded/save.vlt";

// depth 0 is the main panel, 1 a panel opened from it. control stays -1 for the kinds that point
// at no control, such as ok, cancel and the answers.
UserAction action(UserAction::Kind kind, int depth, int control = -1) {
    UserAction made;
    made.kind = kind;
    made.depth = depth;
    made.control = control;
    return made;
}

UserAction fileAnswer(const std::string &title, std::optional<std::string> path) {
    UserAction made = action(UserAction::Kind::fileAnswer, 0);
    made.text = title;
    made.path = std::move(path);
    return made;
}

class StepsTest : public ::testing::Test {
  protected:
    // Begins and ends `outer` on the main panel with `inside` noted in between.
    void perform(const UserAction &outer, const std::vector<std::pair<UserAction, bool>> &inside) {
        // The outer action is noted twice, as begun and as finished, and what happens meanwhile is
        // noted inside that pair. The nesting is what ties an answer to the click that asked for
        // it.
        steps_.note(outer, false);
        for (const auto &[noted, finished] : inside) steps_.note(noted, finished);
        steps_.note(outer, true);
    }
    // Declared before steps_, whose callback fills it, so it is built first and destroyed last.
    std::vector<json> groups_;
    edit::SessionSteps steps_{kDiscardedSaves, [this](const UserAction &, std::string list) {
                                  groups_.push_back(json::parse(list));
                              }};
};

TEST_F(StepsTest, AnswersGoBeforeTheStepThatAskedAndSavesGoElsewhere) {
    // The answer is noted after the click has begun but must be listed before it: when the list is
    // played, the click asks for the file at once, so the answer has to be waiting.
    perform(action(UserAction::Kind::click, 0, 54),
            {{fileAnswer("Load", std::string("/presets/oak.vlt")), true}});
    perform(action(UserAction::Kind::click, 0, 55),
            {{fileAnswer("Save", std::string("/presets/mine.vlt")), true}});
    // An answer without a path is recorded as null and not left out, so the replayed click still
    // finds an answer.
    perform(action(UserAction::Kind::click, 0, 54), {{fileAnswer("Load", std::nullopt), true}});
    ASSERT_EQ(groups_.size(), 3u);
    EXPECT_EQ(groups_[0], json::parse(R"([{"answerFileRequest": "/presets/oak.vlt"},
                                          {"click": 54}])"));
    EXPECT_EQ(groups_[1], json::parse(R"([{"answerFileRequest": "/discarded/save.vlt"},
                                          {"click": 55}])"))
        << "the preview process must not write the user's file";
    EXPECT_EQ(groups_[2], json::parse(R"([{"answerFileRequest": null}, {"click": 54}])"));
}

TEST_F(StepsTest, SubPanelStepsFollowTheStepThatOpenedIt) {
    UserAction typed = action(UserAction::Kind::enter, 1, 3);
    typed.text = "2.5";
    typed.component = 1;
    // Unlike answers, these steps are played in the panel that click 52 opens, so they follow it.
    // The six notes give three steps, since begun and finished make one, and ok at depth 1 is kept
    // as the step that closes the sub-panel.
    perform(action(UserAction::Kind::click, 0, 52), {{action(UserAction::Kind::click, 1, 2), false},
                                                     {action(UserAction::Kind::click, 1, 2), true},
                                                     {typed, false},
                                                     {typed, true},
                                                     {action(UserAction::Kind::ok, 1), false},
                                                     {action(UserAction::Kind::ok, 1), true}});
    ASSERT_EQ(groups_.size(), 1u);
    EXPECT_EQ(groups_[0], json::parse(R"([{"click": 52}, {"click": 2},
        {"enter": 3, "text": "2.5", "component": 1}, "ok"])"));
}

TEST_F(StepsTest, EnvelopeAnswersCarryTheKeysTheEditLeft) {
    UserAction edited = action(UserAction::Kind::envelopeAnswer, 0);
    edited.integer = 1;
    // Frame 0 has the value 50, frame 30 the value 100 and the linear flag. The checks read the
    // second key, which differs from the first in all three, so mixed-up keys would show.
    edited.keys = {{0, {50.0}, 0.0, 0.0, 0.0, false}, {30, {100.0}, 0.5, 0.0, 0.0, true}};
    perform(action(UserAction::Kind::click, 0, 44), {{edited, true}});
    ASSERT_EQ(groups_.size(), 1u);
    EXPECT_EQ(groups_[0][0]["answerEnvelopeEdit"], 1);
    EXPECT_EQ(groups_[0][0]["keys"][1]["frame"], 30);
    EXPECT_EQ(groups_[0][0]["keys"][1]["values"], json::array({100.0}));
    EXPECT_EQ(groups_[0][0]["keys"][1]["linear"], true);
    EXPECT_EQ(groups_[0][1], json::parse(R"({"click": 44})"));
}

TEST_F(StepsTest, ClosingTheMainPanelIsNoStep) {
    // At depth 0 ok and cancel give no list at all, while the same ok at depth 1 is recorded as a
    // step.
    perform(action(UserAction::Kind::ok, 0), {});
    perform(action(UserAction::Kind::cancel, 0), {});
    EXPECT_TRUE(groups_.empty());
}

// Labels as the plug-in's panel gives them, trailing blanks included.
TEST(SettingTooltips, NameTheSettingAndItsRange) {
    struct Case {
        const char *label;
        const char *tooltip;
    };
    // The cases cover different forms of range: two bounds, a lower bound alone, on or off, a
    // menu's count, a vector. Copy is a button and no setting, so its tooltip is empty.
    const Case cases[] = {
        {"Texture Opacity (%)  ", "textureOpacity: 0 to 100"},
        {"Horizontal Warp (%)  ", "warpH: -100 to 100"},
        {"Edge Threshold  ", "edgeThreshold: 0 or more"},
        {"Negative Image", "negativeImage: on or off"},
        {"Composite Mode  ", "compositeMode: one of 13"},
        {"Texture Center (m)", "textureCenter: x, y, z: any numbers"},
        {"Fixed Value (%) ", "fixedValue: 0 to 100"},
        {"Copy", ""},
    };
    for (const Case &c : cases) EXPECT_EQ(edit::settingTooltip(c.label), c.tooltip) << c.label;
}

// Every setting the page shows has a tooltip: the labels here are those the panel uses.
TEST(SettingTooltips, EveryPageSettingOfThePanelHasOne) {
    render::PluginHost plugin;
    std::string error;
    ASSERT_TRUE(plugin.start(VELLUTO_MODULE_PATH, error)) << error;
    edit::EditedInstance instance(plugin);
    ASSERT_TRUE(instance.create({}));
    std::vector<std::string> missing;
    // This plays the user: it runs while openInterface below has the panel open, so missing is
    // filled by the time it is checked.
    plugin.host().panels().setUser([&](PanelView &view) {
        for (const char *label :
             {"Composite Mode  ", "TextureType  ", "Texture Opacity (%)  ", "Edge Opacity (%)  ",
              "Edge Threshold  ", "Negative Image", "Pixel Blending  ", "Ignore Image ",
              "Fixed Value (%) ", "World Coords", "Texture Size (m)", "Texture Axis  ",
              "Width Wrap Amount  ", "Warp Source Channel  ", "Vertical Warp (%)  ",
              "Use Alpha Spectrum"}) {
            // A label the panel does not have counts as missing too, so a renamed control fails
            // here instead of being passed over.
            const auto control = view.find(label);
            if (!control || edit::settingTooltip(view.label(*control)).empty()) {
                missing.push_back(label);
            }
        }
        view.cancel();
    });
    plugin.openInterface(instance.handle());
    // front() is evaluated just when the check fails, and then the vector is not empty.
    EXPECT_TRUE(missing.empty()) << missing.front();
}

// What accessibility tools read for the focused control: its label, its kind, its value.
TEST(AccessiblePanel, ControlsAreDescribedByLabelKindAndValue) {
    render::PluginHost plugin;
    std::string error;
    ASSERT_TRUE(plugin.start(VELLUTO_MODULE_PATH, error)) << error;
    edit::EditedInstance instance(plugin);
    ASSERT_TRUE(instance.create({}));
    struct Case {
        const char *label;
        const char *text;
    };
    // The text drops the label's trailing blanks, adds the kind, then the value in that kind's
    // terms: ticked or not, off, the menu entry, the slider's number. A button ends after its
    // kind, and a ghosted control gets "unavailable" at the end.
    const Case cases[] = {
        {"Negative Image", "Negative Image, check box, not ticked"},
        {"Disable", "Disable, toggle button, off"},
        {"Composite Mode  ", "Composite Mode, menu, Normal"},
        {"Texture Opacity (%)  ", "Texture Opacity (%), slider, 100"},
        {"Invert  ", "Invert, check box, not ticked, unavailable"},  // ghosted at 100 %
        {"Copy", "Copy, button"},
    };
    plugin.host().panels().setUser([&](PanelView &view) {
        for (const Case &c : cases) {
            const auto control = view.find(c.label);
            ASSERT_TRUE(control) << c.label;
            EXPECT_EQ(edit::accessibleText(view, *control), c.text);
        }
        const std::vector<int> tabs = view.findAll(hostsim::ControlType::tabChoice);
        ASSERT_FALSE(tabs.empty());
        EXPECT_EQ(edit::accessibleText(view, tabs.front()), "Channel, page tabs, Color");
        view.click(*view.find("Negative Image"));
        // Looked up and described again after the click, so the text has to follow the control's
        // present value.
        EXPECT_EQ(edit::accessibleText(view, *view.find("Negative Image")),
                  "Negative Image, check box, ticked");
        view.cancel();
    });
    plugin.openInterface(instance.handle());
}

class PreviewProcess : public EditToolTest {};

// One request per action, as the window sends them; the process renders after each, which
// loads instances (and so leaves the module on the Color page) while the window's panel stays
// on its page.
TEST_F(PreviewProcess, ActionsPlayedOneByOneGiveTheSessionsStream) {
    // Steps in a sub-panel share a request with the click that opens it, and their "ok" closes
    // just that panel. In the last request the envelope answer precedes the "E" click that asks
    // for it, the order StepsTest checks.
    const std::vector<std::string> requests = {
        R"([{"pick": {"type": "TabChoiceControl"}, "item": "Diffuse"}])",
        R"([{"click": "Ignore Image "}])",
        R"([{"enter": "Fixed Value (%) ", "text": "30"}])",
        R"([{"drag": "Texture Opacity (%)  ", "value": 40}])",
        R"([{"click": "Alpha Size"}, {"click": "Enable Alpha Image Size"}, "ok"])",
        R"([{"answerEnvelopeEdit": 1, "keys": [{"frame": 0, "values": [20]},
              {"frame": 24, "values": [80]}]}, {"click": {"label": "E", "occurrence": 0}}])",
    };
    std::string lines;
    json whole = json::array();
    for (const std::string &request : requests) {
        // Requests are sent one per line. dump() without an indent removes the line break inside
        // the last literal, which would otherwise split that request in two.
        lines += json::parse(request).dump() + "\n";
        for (const json &step : json::parse(request)) whole.push_back(step);
    }
    // The script run needs this to save its stream; the served run gets none and is compared
    // through settings.stream instead.
    whole.push_back("ok");
    writeText(path("requests.txt"), lines);
    writeText(path("session.json"), json({{"steps", whole}}).dump());
    fs::create_directories(path("served"));
    // Requests come in on standard input and replies go out on descriptor 3, apart from standard
    // output and error. The process must end with status 0 once the input runs out.
    const RunResult served = runTool(
        "--stream " + quoted(path("new.stream")) + " --preview-server " + quoted(path("served")) +
        " < " + quoted(path("requests.txt")) + " 3> " + quoted(path("replies.txt")));
    ASSERT_EQ(served.status, 0) << served.err;
    ASSERT_EQ(runTool("--stream " + quoted(path("session.stream")) + " --script " +
                      quoted(path("session.json")) + " --snapshots " + quoted(dir()))
                  .status,
              0);
    std::istringstream replies(readText(path("replies.txt")));
    std::string reply;
    int answered = 0;
    while (std::getline(replies, reply)) {
        const json answer = json::parse(reply);
        EXPECT_TRUE(answer.contains("picture")) << reply;
        ++answered;
    }
    // Without the count, an empty reply file would pass the loop above.
    EXPECT_EQ(answered, static_cast<int>(requests.size()));
    // Compared byte for byte: if a render between two requests moved the played session back to
    // the Color page, the later Diffuse edits would land there and the streams would differ.
    EXPECT_EQ(readText(path("served/settings.stream")), readText(path("session.stream")));
}

}  // namespace
