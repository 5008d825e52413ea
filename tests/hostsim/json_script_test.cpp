// JSON scripts: reading (and refusing) them, performing them on the test panel with a nested
// sub-panel, and ending with an error, never a hang, when they go wrong.
#include <gtest/gtest.h>

#include <filesystem>

#include "hostsim/host.h"
#include "hostsim/panels/json_script.h"
#include "temp_folder.h"
#include "test_panel.h"

namespace {

using namespace testpanel;
using hostsim::ScriptUser;

// A script that cannot be read records a test failure and gives null, so callers assert on the
// pointer before using it. Ownership is shared so that a test can still ask the user for its error
// and remaining steps after the host has been given it.
std::shared_ptr<ScriptUser> script(const std::string &text) {
    std::string error;
    std::optional<ScriptUser> read = ScriptUser::read(text, error);
    EXPECT_TRUE(read.has_value()) << error;
    return read ? std::make_shared<ScriptUser>(std::move(*read)) : nullptr;
}

struct BadScript {
    const char *text;
    const char *error;  // part of the message
};

TEST(JsonScript, BadScriptsAreRefusedWithWhereAndWhat) {
    // Steps are counted from 1 in messages: in the fifth case "ok" is a valid step 1, so the step
    // with both "click" and "drag" is reported as step 2. Only a part of each message is compared,
    // leaving the rest of the wording free to change.
    const BadScript cases[] = {
        {"[", "parse error"},
        {"{\"steps\": 3}", "\"steps\" must be an array"},
        {"{\"steps\": [], \"extra\": 1}", "a script is"},
        {"[\"close\"]", "step 1: a step written as a word"},
        {"[\"ok\", {\"click\": \"A\", \"drag\": \"B\"}]", "step 2: one action per step"},
        {"[{\"jump\": \"A\"}]", "step 1: unknown key \"jump\""},
        {"[{\"pick\": \"A\"}]", "takes an \"item\" name or an \"index\""},
        {"[{\"drag\": \"A\", \"value\": 1.5}]", "\"value\" must be a whole number"},
        {"[{\"click\": {\"type\": \"SliderControl\"}}]", "unknown control type"},
        {"[{\"click\": {}}]", "names nothing"},
        {"[{\"answerEnvelopeEdit\": 2}]", "takes -1, 0 or 1"},
        {"[{\"answerEnvelopeEdit\": 1, \"keys\": [{\"values\": [1]}]}]", "a key is"},
        {"[{\"expect\": \"A\", \"state\": \"grey\"}]", "\"state\" is"},
    };
    for (const BadScript &c : cases) {
        std::string error;
        EXPECT_FALSE(ScriptUser::read(c.text, error).has_value()) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
    }
}

// Kept at namespace scope because the callback is a plain function and cannot capture. The -1
// means that no sub-panel has been closed since the last reset.
int subPanelResult = -1;

// Runs as the callback of "Press", so it executes while the outer panel's open() is still in
// progress. The modal open() returns only once the script has closed the inner panel, which is why
// the result can be stored and the panel destroyed straight after it.
void openSubPanel(host::ControlHandle, void *) {
    host::PanelServices *services = panelServices();
    host::PanelHandle inner = services->create(" Sub Panel", services);
    host::ControlDescriptor range{};
    range.range = {host::kDescribeRange, 80, 0, 10};
    services->addControl(inner, "MiniSliderControl", &range, "Level  ");
    subPanelResult = services->open(inner, host::kPanelOpenModal);
    services->destroy(inner);
}

TEST(JsonScript, PerformsEveryActionIncludingASubPanel) {
    hostsim::Host host;
    host.scene().addObject("Cube");
    TestPanel panel;
    setPointer(panel.controls[kPress], host::kControlEventCallback,
               reinterpret_cast<void *>(&openSubPanel));
    const testsupport::TempFolder snapshots;
    const std::filesystem::path &directory = snapshots.path();
    // One list of steps drives both panels. "Press" does not finish until the inner panel closes,
    // so the steps after it act on " Sub Panel" up to the first "ok", and the rest act on the
    // outer panel again. The later "expect" steps check earlier ones: the drag to 250 is held at
    // 100, and entering 4.5 in component 2 leaves [0, 0, 4.5].
    std::shared_ptr<ScriptUser> user = script(R"js({"steps": [
        {"panel": "Test Panel"},
        {"click": "Check Box  "},
        {"click": {"type": "BoolButtonControl", "label": "Toggle"}},
        {"pick": {"index": 0}, "item": "Three"},
        {"pick": "Popup  ", "index": 1},
        {"enter": "Size (m)", "component": 2, "text": 4.5},
        {"enter": "Threshold  ", "text": "0.25"},
        {"drag": "Opacity (%)  ", "value": 250},
        {"pick": "Object  ", "item": "Cube"},
        {"chooseFile": "Load", "path": "/presets/oak.vlt"},
        {"click": "Press"},
        {"panel": " Sub Panel"},
        {"drag": "Level  ", "value": 7},
        {"expect": "Level  ", "value": 7, "state": "shown"},
        "ok",
        {"expect": "Check Box  ", "value": 1},
        {"expect": "Size (m)", "value": [0, 0, 4.5]},
        {"expect": "Opacity (%)  ", "value": 100, "note": "brought into its range"},
        {"expect": "Popup  ", "shows": "Beta"},
        {"expect": "Load", "shows": "/presets/oak.vlt"},
        {"snapshot": "after.png"},
        "ok"
    ]})js");
    ASSERT_NE(user, nullptr);
    user->setSnapshotDirectory(directory);
    host.panels().setUser(user);
    EXPECT_EQ(panel.open(), 1);
    EXPECT_FALSE(user->failed()) << user->error();
    // With no step left over, the final "ok" was reached and the panel did not close early.
    EXPECT_EQ(user->stepsLeft(), 0u);
    EXPECT_EQ(subPanelResult, 1);
    // The tabs are found by position in the script, not by label, and no "expect" step covers
    // them, so the outcome of picking "Three" is checked here.
    EXPECT_EQ(getInteger(panel.controls[kTabs], host::kControlValue), 2);
    ASSERT_EQ(user->snapshotsWritten().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(directory / "after.png"));
}

struct FailingScript {
    const char *steps;
    const char *error;
};

// A script can fail by running out of steps, by naming something that is not there, or by an
// expectation that does not hold. In each case open() must return 0 instead of waiting for input
// that will never come. In the second case the steps run out while the inner panel is open, so the
// message names " Sub Panel", and both panels have to be cancelled for the outer open() to return.
TEST(JsonScript, AFailingScriptCancelsEveryOpenPanel) {
    const FailingScript cases[] = {
        {R"js([{"click": "Check Box  "}])js", "ended with panel \"Test Panel\" open"},
        {R"js([{"click": "Press"}, {"drag": "Level  ", "value": 3}])js",
         "ended with panel \" Sub Panel\" open"},
        {R"js([{"click": "Nothing"}, "ok"])js",
         "step 1: panel \"Test Panel\" has no control \"Nothing\""},
        {R"js([{"panel": "Other"}])js", "is open, not \"Other\""},
        {R"js([{"pick": "Popup  ", "item": "Delta"}])js", "has no entry \"Delta\""},
        {R"js([{"click": "Press"}, {"click": "Level  "}, "ok"])js", "step 2: click"},
        {R"js([{"expect": "Check Box  ", "value": 1}])js", "holds 0.0"},
        {R"js([{"expectMessage": "Disk full"}])js", "no message \"Disk full\""},
        {R"js([{"snapshot": "../escape.png"}])js", "plain file name"},
    };
    for (const FailingScript &c : cases) {
        // A new host and panel for each case keep control values and the failed user from leaking
        // into the next one.
        hostsim::Host host;
        TestPanel panel;
        setPointer(panel.controls[kPress], host::kControlEventCallback,
                   reinterpret_cast<void *>(&openSubPanel));
        // The reset is needed because an earlier test or case may have left a result here. Cases
        // that never click "Press" keep the -1, so the check below is "not 1" rather than "equal
        // to 0".
        subPanelResult = -1;
        std::shared_ptr<ScriptUser> user = script(c.steps);
        ASSERT_NE(user, nullptr);
        host.panels().setUser(user);
        EXPECT_EQ(panel.open(), 0) << c.steps;
        EXPECT_NE(user->error().find(c.error), std::string::npos)
            << c.steps << " gave: " << user->error();
        EXPECT_NE(subPanelResult, 1) << c.steps;
        // A script failure is reported through the user's own error(), and must not also show up
        // in the panel system's list of user errors.
        EXPECT_TRUE(host.panels().userErrors().empty()) << c.steps;
    }
}

// Answers are placed before the click that needs them, since the click's callback asks its
// question and waits for the reply before the script can move on.
TEST(JsonScript, AnswersTheEnvelopeEditorAndTheFileRequestInOrder) {
    hostsim::Host host;
    int error = 0;
    host::EnvelopeHandle envelope = host.envelopes().record()->create(&error);
    const double start[] = {1.0};
    host.envelopes().addKey(envelope, 0, start);
    host::EnvelopeDescriptor descriptor{};
    descriptor.entries[0] = {"Opacity", 0.0f, 100.0f};

    TestPanel panel;
    // A lambda without captures can still use static locals, which is how the callback reaches the
    // test's data. They are assigned in separate statements because a static initialiser would run
    // only on the first pass through the function.
    static host::EnvelopeHandle edited;
    static host::EnvelopeDescriptor *editedDescriptor;
    static int answer;
    edited = envelope;
    editedDescriptor = &descriptor;
    // The unary plus turns the lambda into an ordinary function pointer, which the cast then needs
    // in order to store it as a void pointer.
    setPointer(panel.controls[kPress], host::kControlEventCallback,
               reinterpret_cast<void *>(+[](host::ControlHandle, void *) {
                   auto *service = static_cast<const host::EnvelopeService *>(
                       hostsim::Host::lookup(host::kEnvelopeHandlerName, 0));
                   answer = service->edit(edited, editedDescriptor);
               }));
    std::shared_ptr<ScriptUser> user = script(R"js([
        {"answerEnvelopeEdit": 1, "keys": [{"frame": 0, "values": [10]},
                                           {"frame": 30, "values": [90], "linear": true}]},
        {"click": "Press"},
        {"answerFileRequest": null},
        {"click": "Load"},
        {"expect": "Load", "shows": ""},
        "cancel"
    ])js");
    ASSERT_NE(user, nullptr);
    host.panels().setUser(user);
    // Ending with "cancel" makes open() return 0 just as a failure does, so failed() is what tells
    // a deliberate cancel from a broken script.
    EXPECT_EQ(panel.open(), 0);
    EXPECT_FALSE(user->failed()) << user->error();
    EXPECT_EQ(answer, host::kEditAccepted);
    // The envelope started with one key of value 1.0 at frame 0. The accepted answer replaces it
    // with 10 at frame 0 and adds a linear key at frame 30, and cancelling the panel afterwards
    // does not undo this.
    ASSERT_EQ(envelope->keyCount, 2);
    EXPECT_EQ(envelope->firstKey->values[0], 10.0);
    EXPECT_EQ(envelope->firstKey->next->frame, 30);
    EXPECT_EQ(envelope->firstKey->next->linear, 1);
}

}  // namespace
