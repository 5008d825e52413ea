// velluto-edit in a real window on a private X server: synthetic pointer and key events do
// what a person would, the file written holds the result, and the window shows exactly the
// pixels of the headless snapshot of the same state. Skipped when no X server can be started.
#include "window_edit_fixture.h"

namespace {

using namespace window_edit;

TEST_F(WindowEdit, PointerAndKeysEditThePresetAndTheWindowShowsTheSnapshot) {
    // A preset to start from, made by the tool itself.
    writeText(path("ok.json"), R"(["ok"])");
    ASSERT_EQ(runTool(quoted(path("look.vlt")) + " --script " + quoted(path("ok.json")) +
                      " --snapshots " + quoted(dir()))
                  .status,
              0);
    const std::string original = readText(path("look.vlt"));

    auto tool = startTool(path("look.vlt"));
    const unsigned long window = display_->findWindow(title_, kStartSeconds);
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    EXPECT_EQ(clickAt(window, layout_.disable), 0);
    EXPECT_EQ(clickAt(window, layout_.diffuseTab), 0);
    EXPECT_EQ(clickAt(window, layout_.negativeImage), 0);
    EXPECT_EQ(x(moveTo(window, layout_.edgeKnob) + " mousedown 1 " +
                moveTo(window, layout_.edgeTrackMiddle) + " mouseup 1"),
              0);
    EXPECT_EQ(clickAt(window, layout_.opacityField), 0);
    EXPECT_EQ(x("type --delay 30 42"), 0);
    EXPECT_EQ(x("key Return"), 0);  // the typed number goes in; the next Return is OK
    // Tab takes the typed number in and goes on to the next field.
    EXPECT_EQ(clickAt(window, layout_.sizeField), 0);
    EXPECT_EQ(x("type --delay 30 2.5"), 0);
    EXPECT_EQ(x("key Tab"), 0);
    EXPECT_EQ(x("type --delay 30 3"), 0);
    EXPECT_EQ(x("key Return"), 0);
    const Surface shown = own(display_->captureSettled(window));
    ASSERT_NE(shown, nullptr);
    cairo_surface_write_to_png(shown.get(), path("window.png").c_str());
    EXPECT_EQ(x("key Return"), 0);
    ASSERT_EQ(tool->wait(kExitSeconds), 0) << readText(path("tool.err"));

    const json diffuse = presetJson(path("look.vlt"))["channels"]["Diffuse"];
    EXPECT_EQ(diffuse["negativeImage"], true);
    EXPECT_EQ(diffuse["textureOpacity"], 42);
    EXPECT_EQ(diffuse["textureSize"], json::array({2.5, 3.0, 1.0}));
    const int edgeOpacity = diffuse.value("edgeOpacity", -1);
    EXPECT_NEAR(edgeOpacity, 50, 2) << "the middle of the track";

    // The same state reached by a script on the same preset: the same pixels.
    writeText(path("look.vlt"), original);
    writeText(path("same.json"),
              json({{"steps",
                     {{{"click", "Disable"}},
                      {{"pick", {{"type", "TabChoiceControl"}}}, {"item", "Diffuse"}},
                      {{"click", "Negative Image"}},
                      {{"drag", "Edge Opacity (%)  "}, {"value", edgeOpacity}},
                      {{"enter", "Texture Opacity (%)  "}, {"text", "42"}},
                      {{"enter", "Texture Size (m)"}, {"text", "2.5"}},
                      {{"enter", "Texture Size (m)"}, {"text", "3"}, {"component", 1}},
                      {{"snapshot", "expected.png"}},
                      "cancel"}}})
                  .dump());
    ASSERT_EQ(runTool(quoted(path("look.vlt")) + " --script " + quoted(path("same.json")) +
                      " --snapshots " + quoted(dir()))
                  .status,
              kCancelled);
    const Surface expected = own(cairo_image_surface_create_from_png(path("expected.png").c_str()));
    ASSERT_EQ(cairo_surface_status(expected.get()), CAIRO_STATUS_SUCCESS);
    // The panel is at the window's top left; the live preview is beside it.
    const Surface panel =
        own(cropped(shown.get(), 0, 0, cairo_image_surface_get_width(expected.get()),
                    cairo_image_surface_get_height(expected.get())));
    EXPECT_EQ(differingPixels(panel.get(), expected.get()), 0)
        << "compare " << path("window.png") << " with " << path("expected.png");
}

// A sub-panel is a modal window of its own over the main one, painted as the snapshot is.
TEST_F(WindowEdit, SubPanelOpensOverTheMainWindowAndItsOkReachesTheFile) {
    auto tool = startTool(path("sized.vlt"));
    const unsigned long window = display_->findWindow(title_, kStartSeconds);
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    EXPECT_EQ(clickAt(window, layout_.alphaSize), 0);
    const unsigned long sub = display_->findWindow("Alpha Image Size", kStartSeconds);
    ASSERT_NE(sub, 0u);
    // As it opens, before any input could make it paint again.
    const Surface shown = own(display_->captureSettled(sub));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(clickAt(sub, layout_.enableAlphaSize), 0);
    EXPECT_EQ(clickAt(sub, layout_.subPanelOk), 0);
    EXPECT_EQ(clickAt(window, layout_.okButton), 0);
    ASSERT_EQ(tool->wait(kExitSeconds), 0) << readText(path("tool.err"));
    EXPECT_EQ(presetJson(path("sized.vlt"))["channels"]["Color"]["alphaSizeEnable"], true);

    writeText(
        path("same.json"),
        json({{"steps",
               {{{"click", "Alpha Size"}}, {{"snapshot", "expected.png"}}, "cancel", "cancel"}}})
            .dump());
    ASSERT_EQ(runTool(quoted(path("other.vlt")) + " --script " + quoted(path("same.json")) +
                      " --snapshots " + quoted(dir()))
                  .status,
              kCancelled);
    const Surface expected = own(cairo_image_surface_create_from_png(path("expected.png").c_str()));
    EXPECT_EQ(differingPixels(shown.get(), expected.get()), 0);
}

// The envelope editor's window: a key added and accepted is the envelope the file carries.
TEST_F(WindowEdit, EnvelopeEditorWindowAddsAKey) {
    auto tool = startTool(path("animated.vlt"));
    const unsigned long window = display_->findWindow(title_, kStartSeconds);
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    EXPECT_EQ(clickAt(window, layout_.opacityEnvelope), 0);
    const unsigned long editor = display_->findWindow("Envelope: Texture Opacity", kStartSeconds);
    ASSERT_NE(editor, 0u);
    own(display_->captureSettled(editor));  // drawn: ready for keys
    // Keys go to the window under the pointer; the dialog's buttons have mnemonics.
    EXPECT_EQ(x(moveTo(editor, {20, 20}) + " key alt+a"), 0);
    own(display_->captureSettled(editor));  // the key is in the list
    EXPECT_EQ(x("key alt+o"), 0);
    // The main window takes input again once the editor has gone.
    EXPECT_TRUE(display_->waitUntilGone("Envelope: Texture Opacity", kStartSeconds));
    EXPECT_EQ(clickAt(window, layout_.okButton), 0);
    ASSERT_EQ(tool->wait(kExitSeconds), 0) << readText(path("tool.err"));
    const json keys = presetJson(path("animated.vlt"))["channels"]["Color"]["opacityEnv"]["keys"];
    ASSERT_EQ(keys.size(), 1u) << keys;
    EXPECT_EQ(keys[0]["frame"], 0);
}

// An envelope already at the most keys a file can hold: "Add Key" says so and adds none, and
// the envelope is written back whole.
TEST_F(WindowEdit, EnvelopeEditorRefusesAKeyPastTheLimit) {
    json keys = json::array();
    for (int frame = 0; frame < hostsim::kMaxStreamedKeys; ++frame) {
        keys.push_back({{"frame", frame}, {"values", {0.5}}});
    }
    writeText(path("full.json"),
              json({{"channels", {{"Color", {{"opacityEnv", {{"keys", keys}}}}}}}}).dump());
    const std::string build = std::string("'") + VELLUTO_PRESET_EXECUTABLE + "' build " +
                              quoted(path("full.json")) + " -o " + quoted(path("full.vlt"));
    ASSERT_EQ(std::system(build.c_str()), 0);
    auto tool = startTool(path("full.vlt"));
    const unsigned long window = display_->findWindow(title_, kStartSeconds);
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    EXPECT_EQ(clickAt(window, layout_.opacityEnvelope), 0);
    const unsigned long editor = display_->findWindow("Envelope: Texture Opacity", kStartSeconds);
    ASSERT_NE(editor, 0u);
    own(display_->captureSettled(editor));
    EXPECT_EQ(x(moveTo(editor, {20, 20}) + " key alt+a"), 0);
    const unsigned long full = display_->findWindow("Envelope Full \u2014 Velluto", kStartSeconds);
    ASSERT_NE(full, 0u);
    own(display_->captureSettled(full));
    EXPECT_EQ(x(moveTo(full, {20, 20}) + " key Return"), 0);
    EXPECT_TRUE(display_->waitUntilGone("Envelope Full \u2014 Velluto", kStartSeconds));
    own(display_->captureSettled(editor));
    EXPECT_EQ(x(moveTo(editor, {20, 20}) + " key alt+o"), 0);
    EXPECT_TRUE(display_->waitUntilGone("Envelope: Texture Opacity", kStartSeconds));
    EXPECT_EQ(clickAt(window, layout_.okButton), 0);
    ASSERT_EQ(tool->wait(kExitSeconds), 0) << readText(path("tool.err"));
    const json written = presetJson(path("full.vlt"))["channels"]["Color"]["opacityEnv"]["keys"];
    EXPECT_EQ(written.size(), static_cast<std::size_t>(hostsim::kMaxStreamedKeys));
}

// The wheel: down moves a popup to the entry below and a number down by one.
TEST_F(WindowEdit, WheelStepsPopupsAndNumbers) {
    auto tool = startTool(path("wheeled.vlt"));
    const unsigned long window = display_->findWindow(title_, kStartSeconds);
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    constexpr int kWheelDown = 5;
    const std::string down = " click " + std::to_string(kWheelDown);
    EXPECT_EQ(x(moveTo(window, layout_.textureTypePopup) + down + down), 0);
    EXPECT_EQ(x(moveTo(window, layout_.opacityField) + down + down + down), 0);
    EXPECT_EQ(clickAt(window, layout_.okButton), 0);
    ASSERT_EQ(tool->wait(kExitSeconds), 0) << readText(path("tool.err"));
    const json color = presetJson(path("wheeled.vlt"))["channels"]["Color"];
    EXPECT_EQ(color["textureType"], "Spherical Image Map");  // two below "Planer Image Map"
    EXPECT_EQ(color["textureOpacity"], 97);
}

TEST_F(WindowEdit, EscapeCancelsAndWritesNothing) {
    auto tool = startTool(path("untouched.vlt"));
    const unsigned long window = display_->findWindow(title_, kStartSeconds);
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    EXPECT_EQ(clickAt(window, layout_.negativeImage), 0);
    EXPECT_EQ(x("key Escape"), 0);
    ASSERT_EQ(tool->wait(kExitSeconds), kCancelled) << readText(path("tool.err"));
    EXPECT_NE(readText(path("tool.out")).find("Cancelled"), std::string::npos);
    EXPECT_FALSE(fs::exists(path("untouched.vlt")));
}

TEST_F(WindowEdit, OkButtonWritesTheNewPreset) {
    auto tool = startTool(path("fresh.vlt"));
    const unsigned long window = display_->findWindow(title_, kStartSeconds);
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    EXPECT_EQ(clickAt(window, layout_.negativeImage), 0);
    EXPECT_EQ(clickAt(window, layout_.okButton), 0);
    ASSERT_EQ(tool->wait(kExitSeconds), 0) << readText(path("tool.err"));
    EXPECT_EQ(presetJson(path("fresh.vlt"))["channels"]["Color"]["negativeImage"], true);
}

// A write that fails keeps the window and the changes: the dialog says why and offers to save
// elsewhere, and the chooser's file gets the edit.
TEST_F(WindowEdit, FailedWriteOffersToSaveElsewhere) {
    const fs::path unwritable = path("no-such-folder") / "look.vlt";
    auto tool = startToolWith({path("look.vlt").string(), "-o", unwritable.string()},
                              edit::windowTitle("look.vlt", false));
    const unsigned long window = display_->findWindow(title_, kStartSeconds);
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    EXPECT_EQ(clickAt(window, layout_.negativeImage), 0);
    // On a loaded machine a key sent to a dialog that has just appeared is now and then taken
    // as another answer ("Back to the Panel"); the panel is then there again with the change,
    // and OK is pressed once more.
    constexpr int kRounds = 3;
    unsigned long chooser = 0;
    for (int round = 0; round < kRounds && chooser == 0; ++round) {
        EXPECT_EQ(clickAt(window, layout_.okButton), 0);
        const unsigned long failed = display_->findWindow(kNotSavedTitle, kStartSeconds);
        ASSERT_NE(failed, 0u) << readText(path("tool.err"));
        EXPECT_EQ(display_->findWindow(edit::windowTitle("look.vlt", true), 0), window)
            << "the panel's window stays, marked";
        own(display_->captureSettled(failed));
        ASSERT_TRUE(pressUntil(
            failed, "alt+a", [&] { return display_->waitUntilGone(kNotSavedTitle, kKeySeconds); }));
        // GTK's file chooser can take a while to appear the first time.
        chooser = display_->findWindow("Save As", kStartSeconds);
        if (chooser == 0) own(display_->captureSettled(window));
    }
    ASSERT_NE(chooser, 0u);
    own(display_->captureSettled(chooser));
    EXPECT_EQ(x(moveTo(chooser, {20, 20}) + " key ctrl+a"), 0);
    // The chooser starts in the edited file's folder (the -o folder does not exist); a plain
    // name, so that no completion of a typed path can take the Return.
    EXPECT_EQ(x("type --delay 20 saved.vlt"), 0);
    EXPECT_EQ(x("key Return"), 0);
    ASSERT_EQ(tool->wait(kExitSeconds), 0) << readText(path("tool.err"));
    EXPECT_NE(readText(path("tool.err")).find("cannot be created"), std::string::npos);
    EXPECT_FALSE(fs::exists(unwritable));
    EXPECT_EQ(presetJson(path("saved.vlt"))["channels"]["Color"]["negativeImage"], true);
}

// Closing the window with changes asks first: Cancel keeps the window, Discard writes nothing,
// Save writes.
TEST_F(WindowEdit, ClosingWithChangesAsksFirst) {
    for (const char *answer : {"alt+d", "alt+s"}) {
        auto tool = startTool(path("asked.vlt"));
        const unsigned long window = display_->findWindow(title_, kStartSeconds);
        ASSERT_NE(window, 0u) << readText(path("tool.err"));
        EXPECT_EQ(clickAt(window, layout_.negativeImage), 0);
        own(display_->captureSettled(window));
        display_->requestClose(window);
        unsigned long question = display_->findWindow(kUnsavedTitle, kStartSeconds);
        ASSERT_NE(question, 0u);
        own(display_->captureSettled(question));
        EXPECT_TRUE(pressUntil(question, "alt+c", [&] {
            return display_->waitUntilGone(kUnsavedTitle, kKeySeconds);
        }));
        EXPECT_EQ(display_->findWindow(edit::windowTitle("asked.vlt", true), 0), window)
            << "Cancel keeps the window";
        display_->requestClose(window);
        question = display_->findWindow(kUnsavedTitle, kStartSeconds);
        ASSERT_NE(question, 0u);
        own(display_->captureSettled(question));
        EXPECT_TRUE(pressUntil(
            question, answer, [&] { return display_->waitUntilGone(kUnsavedTitle, kKeySeconds); }));
        const bool saved = std::string(answer) == "alt+s";
        ASSERT_EQ(tool->wait(kExitSeconds), saved ? 0 : kCancelled) << readText(path("tool.err"));
        EXPECT_EQ(fs::exists(path("asked.vlt")), saved) << answer;
    }
    EXPECT_EQ(presetJson(path("asked.vlt"))["channels"]["Color"]["negativeImage"], true);
}

// Without changes the window closes at once, writing nothing.
TEST_F(WindowEdit, ClosingWithoutChangesClosesAtOnce) {
    auto tool = startTool(path("looked.vlt"));
    const unsigned long window = display_->findWindow(title_, kStartSeconds);
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    EXPECT_EQ(clickAt(window, layout_.diffuseTab), 0);  // looking around is no change
    own(display_->captureSettled(window));
    display_->requestClose(window);
    ASSERT_EQ(tool->wait(kExitSeconds), kCancelled) << readText(path("tool.err"));
    EXPECT_FALSE(fs::exists(path("looked.vlt")));
}

// A new envelope of three values offers all three, and its keys carry them.
TEST_F(WindowEdit, NewEnvelopeOffersEveryValueItsDescriptorNames) {
    auto tool = startTool(path("moving.vlt"));
    const unsigned long window = display_->findWindow(title_, kStartSeconds);
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    EXPECT_EQ(clickAt(window, layout_.velocityEnvelope), 0);
    const unsigned long editor = display_->findWindow("Envelope: Texture Velocity", kStartSeconds);
    ASSERT_NE(editor, 0u);
    own(display_->captureSettled(editor));
    EXPECT_EQ(x(moveTo(editor, {20, 20}) + " key alt+a"), 0);
    own(display_->captureSettled(editor));
    EXPECT_EQ(x("key alt+o"), 0);
    EXPECT_TRUE(display_->waitUntilGone("Envelope: Texture Velocity", kStartSeconds));
    EXPECT_EQ(clickAt(window, layout_.okButton), 0);
    ASSERT_EQ(tool->wait(kExitSeconds), 0) << readText(path("tool.err"));
    const json envelope = presetJson(path("moving.vlt"))["channels"]["Color"]["velocityEnv"];
    EXPECT_EQ(envelope.value("valueCount", 0), 3) << envelope;
}

// The title names the file; looking at another page is no change, a setting is, and the
// title then carries the mark.
TEST_F(WindowEdit, TitleNamesTheFileAndMarksUnsavedChanges) {
    auto tool = startTool(path("look.vlt"));
    const unsigned long window = display_->findWindow("look.vlt \u2014 Velluto", kStartSeconds);
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    const std::string marked = "*look.vlt \u2014 Velluto";
    EXPECT_EQ(clickAt(window, layout_.diffuseTab), 0);
    own(display_->captureSettled(window));
    EXPECT_EQ(display_->findWindow(marked, kMarkAbsentSeconds), 0u) << "a page switch is no change";
    EXPECT_EQ(clickAt(window, layout_.negativeImage), 0);
    EXPECT_EQ(display_->findWindow(marked, kStartSeconds), window);
    EXPECT_EQ(x("key Escape"), 0);
    ASSERT_EQ(tool->wait(kExitSeconds), kCancelled) << readText(path("tool.err"));
}

TEST_F(WindowEdit, SceneInstanceTitleNamesTheSceneAndTheObject) {
    const fs::path scene = fs::path(VELLUTO_EXAMPLES_DIR) / "scenes/basic.json";
    auto tool = startToolWith({scene.string(), "--object", "Ball", "-o", path("out.json").string()},
                              "basic.json: Ball \u2014 Velluto");
    const unsigned long window = display_->findWindow(title_, kStartSeconds);
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    EXPECT_EQ(x("key Escape"), 0);
    ASSERT_EQ(tool->wait(kExitSeconds), kCancelled) << readText(path("tool.err"));
    EXPECT_FALSE(fs::exists(path("out.json")));
}

// A window of fixed size: the window manager is told it may move, minimise and close it.
TEST_F(WindowEdit, FixedSizeWindowOffersNoMaximise) {
    auto tool = startTool(path("fixed.vlt"));
    const unsigned long window = display_->findWindow(title_, kStartSeconds);
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    // Motif hints: flags, functions, decorations, ...; bit 0 of the flags: functions given.
    constexpr unsigned long kFunctionsGiven = 1, kMaximise = 16, kResize = 2, kClose = 32;
    const std::vector<unsigned long> hints = display_->property(window, "_MOTIF_WM_HINTS");
    ASSERT_GE(hints.size(), 2u);
    EXPECT_NE(hints[0] & kFunctionsGiven, 0u);
    EXPECT_EQ(hints[1] & (kMaximise | kResize), 0u);
    EXPECT_NE(hints[1] & kClose, 0u);
    EXPECT_EQ(x("key Escape"), 0);
    EXPECT_EQ(tool->wait(kExitSeconds), kCancelled);
}

TEST_F(WindowEdit, CtrlSIsOk) {
    auto tool = startTool(path("saved.vlt"));
    const unsigned long window = display_->findWindow(title_, kStartSeconds);
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    EXPECT_EQ(clickAt(window, layout_.negativeImage), 0);
    // In a field too: the typed value counts.
    EXPECT_EQ(clickAt(window, layout_.opacityField), 0);
    EXPECT_EQ(x("type --delay 30 37"), 0);
    EXPECT_EQ(x("key ctrl+s"), 0);
    ASSERT_EQ(tool->wait(kExitSeconds), 0) << readText(path("tool.err"));
    const json color = presetJson(path("saved.vlt"))["channels"]["Color"];
    EXPECT_EQ(color["negativeImage"], true);
    EXPECT_EQ(color["textureOpacity"], 37);
}

// Beside the panel, the settings of the moment rendered as velluto-render renders them: the
// same pixels as velluto-render's picture of the preview scene with the stream OK writes.
TEST_F(WindowEdit, LivePreviewIsVellutoRendersPictureOfTheSettings) {
    const Surface expected =
        renderedPreview({{{"pick", {{"type", "TabChoiceControl"}}}, {"item", "Diffuse"}},
                         {{"click", "Ignore Image "}},
                         {{"enter", "Fixed Value (%) "}, {"text", "30"}}},
                        "expected");
    ASSERT_EQ(cairo_surface_status(expected.get()), CAIRO_STATUS_SUCCESS);

    auto tool =
        startToolWith({"--stream", path("live.stream").string()}, "live.stream \u2014 Velluto");
    const unsigned long window = display_->findWindow(title_, kStartSeconds);
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    typeDiffuseFixedValue(window, "30");
    EXPECT_EQ(previewDifference(window, expected.get(), "preview"), 0)
        << "compare " << path("preview-shown.png") << " with " << path("expected.png");
    EXPECT_EQ(x("key Return"), 0);
    ASSERT_EQ(tool->wait(kExitSeconds), 0) << readText(path("tool.err"));
    EXPECT_EQ(readText(path("live.stream")), readText(path("edited.stream")));
}

// Tab and Shift+Tab go through the controls in reading order; the arrows step a popup, Space
// ticks a check box, typed fields take their text when Tab leaves them.
TEST_F(WindowEdit, KeyboardReachesEveryKindOfControl) {
    ASSERT_GE(layout_.compositeStop, 0);
    ASSERT_LT(layout_.compositeStop, layout_.opacityStop);
    ASSERT_LT(layout_.opacityStop, layout_.negativeStop);
    const auto tabs = [](int count) {
        std::string keys = "key --delay 40";
        for (int i = 0; i < count; ++i) keys += " Tab";
        return keys;
    };
    auto tool = startTool(path("keys.vlt"));
    const unsigned long window = display_->findWindow(title_, kStartSeconds);
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    EXPECT_EQ(x(moveTo(window, {2, 2})), 0);  // keys go to the window under the pointer
    EXPECT_EQ(x(tabs(layout_.compositeStop + 1)), 0);
    EXPECT_EQ(x("key Down"), 0);  // "Normal" to "Multiply"
    EXPECT_EQ(x(tabs(layout_.opacityStop - layout_.compositeStop)), 0);
    EXPECT_EQ(x("type --delay 30 55"), 0);
    EXPECT_EQ(x(tabs(layout_.negativeStop - layout_.opacityStop)), 0);
    EXPECT_EQ(x("key space"), 0);
    // Back once and forth once: Shift+Tab leaves the check box as it was.
    EXPECT_EQ(x("key --delay 40 shift+Tab Tab"), 0);
    EXPECT_EQ(x("key ctrl+s"), 0);
    ASSERT_EQ(tool->wait(kExitSeconds), 0) << readText(path("tool.err"));
    const json color = presetJson(path("keys.vlt"))["channels"]["Color"];
    EXPECT_EQ(color.value("compositeMode", ""), "Multiply");
    EXPECT_EQ(color.value("textureOpacity", -1), 55);
    EXPECT_EQ(color.value("negativeImage", false), true);
}

// Assistive tools see every control of the panel: named, with a role, and whether it can be
// used now (the raster's accessible in this process, on the tests' display).
TEST_F(WindowEdit, AccessibleObjectsNameEveryControl) {
    render::PluginHost plugin;
    std::string error;
    ASSERT_TRUE(plugin.start(VELLUTO_MODULE_PATH, error)) << error;
    edit::EditedInstance instance(plugin);
    ASSERT_TRUE(instance.create({}));
    const auto hasState = [](AtkObject *object, AtkStateType state) {
        AtkStateSet *states = atk_object_ref_state_set(object);
        const bool has = atk_state_set_contains_state(states, state);
        g_object_unref(states);
        return has;
    };
    plugin.host().panels().setUser([&](hostsim::PanelView &view) {
        GtkWidget *area = edit::newPanelArea();
        g_object_ref_sink(area);
        edit::setPanelAreaView(area, &view);
        AtkObject *raster = gtk_widget_get_accessible(area);
        ASSERT_NE(raster, nullptr);
        EXPECT_EQ(atk_object_get_n_accessible_children(raster), view.controlCount());
        const auto child = [&](const char *label) {
            return atk_object_ref_accessible_child(raster, *view.find(label));
        };
        AtkObject *negative = child("Negative Image");
        EXPECT_STREQ(atk_object_get_name(negative), "Negative Image, check box, not ticked");
        EXPECT_EQ(atk_object_get_role(negative), ATK_ROLE_CHECK_BOX);
        EXPECT_TRUE(hasState(negative, ATK_STATE_SHOWING));
        EXPECT_TRUE(hasState(negative, ATK_STATE_ENABLED));
        EXPECT_FALSE(hasState(negative, ATK_STATE_CHECKED));
        // Pressed by an assistive tool: done from the main loop, by the window's own press.
        int pressed = -1;
        edit::setPanelAreaPress(area, [&](int control) {
            pressed = control;
            view.click(control);
        });
        ASSERT_EQ(atk_action_get_n_actions(ATK_ACTION(negative)), 1);
        EXPECT_STREQ(atk_action_get_name(ATK_ACTION(negative), 0), "press");
        EXPECT_TRUE(atk_action_do_action(ATK_ACTION(negative), 0));
        EXPECT_EQ(pressed, -1) << "not inside the tool's call";
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        EXPECT_EQ(pressed, *view.find("Negative Image"));
        EXPECT_TRUE(hasState(negative, ATK_STATE_CHECKED));
        AtkObject *invert = child("Invert  ");  // ghosted while Edge Opacity is 100
        EXPECT_TRUE(hasState(invert, ATK_STATE_SHOWING));
        EXPECT_FALSE(hasState(invert, ATK_STATE_ENABLED));
        AtkObject *fixed = child("Fixed Value (%) ");  // hidden on the Color page
        EXPECT_FALSE(hasState(fixed, ATK_STATE_SHOWING));
        AtkObject *opacity = child("Texture Opacity (%)  ");
        EXPECT_EQ(atk_object_get_role(opacity), ATK_ROLE_SLIDER);
        EXPECT_EQ(atk_action_get_n_actions(ATK_ACTION(opacity)), 0);  // typed into, not pressed
        EXPECT_EQ(atk_action_get_n_actions(ATK_ACTION(invert)), 0);   // ghosted
        EXPECT_EQ(atk_object_get_parent(opacity), raster);
        for (AtkObject *each : {negative, invert, fixed, opacity}) g_object_unref(each);
        // A closed panel has no controls to show.
        edit::setPanelAreaView(area, nullptr);
        EXPECT_EQ(atk_object_get_n_accessible_children(raster), 0);
        gtk_widget_destroy(area);
        g_object_unref(area);
        view.cancel();
    });
    plugin.openInterface(instance.handle());
}

}  // namespace
