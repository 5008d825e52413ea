// Undo and redo in velluto-edit's window: the window keeps its own history, so they work
// with or without the live preview, and the preview follows every step back and forth.
#include <algorithm>
#include <filesystem>
#include <string>

#include "window_edit_fixture.h"

namespace {

using namespace window_edit;

// Ctrl+Z undoes the last change, and only it, on the page the panel showed; undoing every
// change takes the title's mark away.
TEST_F(WindowEdit, CtrlZUndoesTheLastChange) {
    auto tool = startTool(path("undone.vlt"));
    const unsigned long window = display_->findWindow(title_, kStartSeconds);
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    EXPECT_EQ(clickAt(window, layout_.negativeImage), 0);  // Color
    EXPECT_EQ(clickAt(window, layout_.diffuseTab), 0);
    EXPECT_EQ(clickAt(window, layout_.opacityField), 0);
    EXPECT_EQ(x("type --delay 30 40"), 0);
    EXPECT_EQ(x("key Return"), 0);
    EXPECT_EQ(clickAt(window, layout_.negativeImage), 0);  // Diffuse
    own(display_->captureSettled(window));
    EXPECT_EQ(x(moveTo(window, {2, 2}) + " key ctrl+z"), 0);  // Diffuse's Negative Image
    own(display_->captureSettled(window));
    EXPECT_EQ(x("key ctrl+z"), 0);  // Diffuse's opacity
    own(display_->captureSettled(window));
    // Still on the Diffuse page: a click there is Diffuse's.
    EXPECT_EQ(clickAt(window, layout_.pixelBlending), 0);
    own(display_->captureSettled(window));
    EXPECT_EQ(x(moveTo(window, {2, 2}) + " key ctrl+s"), 0);
    ASSERT_EQ(tool->wait(kExitSeconds), 0) << readText(path("tool.err"));
    const json channels = presetJson(path("undone.vlt"))["channels"];
    EXPECT_EQ(channels["Color"].value("negativeImage", false), true);
    EXPECT_EQ(channels["Diffuse"].value("negativeImage", false), false);
    EXPECT_EQ(channels["Diffuse"].value("textureOpacity", -1), 100);
    EXPECT_EQ(channels["Diffuse"].value("pixelBlending", true), false);
}

TEST_F(WindowEdit, UndoingEveryChangeTakesTheMarkAway) {
    auto tool = startTool(path("back.vlt"));
    const unsigned long window = display_->findWindow(title_, kStartSeconds);
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    EXPECT_EQ(clickAt(window, layout_.negativeImage), 0);
    EXPECT_EQ(display_->findWindow(markedTitle(), kStartSeconds), window);
    EXPECT_EQ(x(moveTo(window, {2, 2}) + " key ctrl+z"), 0);
    EXPECT_EQ(display_->findWindow(title_, kStartSeconds), window);
    EXPECT_EQ(x("key Escape"), 0);
    EXPECT_EQ(tool->wait(kExitSeconds), kCancelled) << readText(path("tool.err"));
}

// Undo three changes, redo two of them (both redo keys), then a new change: what could have
// been redone is gone, so a redo does nothing more. The title's mark and the preview follow
// the settings back to those opened.
TEST_F(WindowEdit, UndoAndRedoGoThroughSeveralChanges) {
    const Surface opened = renderedPreview(json::array(), "opened");
    auto tool = startTool(path("history.vlt"));
    const unsigned long window = display_->findWindow(title_, kStartSeconds);
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    EXPECT_EQ(clickAt(window, layout_.diffuseTab), 0);
    EXPECT_EQ(clickAt(window, layout_.ignoreImage), 0);  // the preview shows it
    EXPECT_EQ(clickAt(window, layout_.negativeImage), 0);
    EXPECT_EQ(clickAt(window, layout_.opacityField), 0);
    EXPECT_EQ(x("type --delay 30 40"), 0);
    EXPECT_EQ(x("key Return"), 0);
    own(display_->captureSettled(window));
    for (int undo = 0; undo < 3; ++undo) {
        EXPECT_EQ(x(moveTo(window, {2, 2}) + " key ctrl+z"), 0);
        own(display_->captureSettled(window));
    }
    EXPECT_EQ(display_->findWindow(title_, kStartSeconds), window) << "back to the settings opened";
    // A new preset's: the preview goes back to a new instance too.
    EXPECT_EQ(previewDifference(window, opened.get(), "undone"), 0)
        << "compare " << path("undone-shown.png") << " with " << path("opened.png");
    EXPECT_EQ(x(moveTo(window, {2, 2}) + " key ctrl+shift+z"), 0);
    EXPECT_EQ(display_->findWindow(markedTitle(), kStartSeconds), window);
    EXPECT_EQ(x(moveTo(window, {2, 2}) + " key ctrl+y"), 0);
    own(display_->captureSettled(window));
    EXPECT_EQ(clickAt(window, layout_.pixelBlending), 0);  // Diffuse, still the page shown
    own(display_->captureSettled(window));
    EXPECT_EQ(x(moveTo(window, {2, 2}) + " key ctrl+y"), 0);  // nothing left to redo
    own(display_->captureSettled(window));
    EXPECT_EQ(x(moveTo(window, {2, 2}) + " key ctrl+s"), 0);
    ASSERT_EQ(tool->wait(kExitSeconds), 0) << readText(path("tool.err"));
    const json diffuse = presetJson(path("history.vlt"))["channels"]["Diffuse"];
    EXPECT_EQ(diffuse.value("ignoreImage", false), true);
    EXPECT_EQ(diffuse.value("negativeImage", false), true);
    EXPECT_EQ(diffuse.value("textureOpacity", -1), 100);
    EXPECT_EQ(diffuse.value("pixelBlending", true), false);
}

// The process id of the tool's live preview for `file`: the process started with
// --preview-server that names it; -1 when there is none.
int previewProcessOf(const fs::path &file) {
    for (const auto &entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string words = readText(entry.path() / "cmdline");
        std::replace(words.begin(), words.end(), '\0', ' ');
        if (words.find("--preview-server") != std::string::npos &&
            words.find(" " + file.string() + " ") != std::string::npos) {
            return std::stoi(name);
        }
    }
    return -1;
}

// Undo is the window's own: without the live preview, or once its process has gone, Ctrl+Z
// still goes back one change.
TEST_F(WindowEdit, UndoNeedsNoLivePreview) {
    for (const bool started : {false, true}) {
        SCOPED_TRACE(started ? "the preview process has gone" : "--no-preview");
        const fs::path file = path(started ? "gone.vlt" : "off.vlt");
        auto tool = started ? startTool(file) : startTool(file, {"--no-preview"});
        const unsigned long window = display_->findWindow(title_, kStartSeconds);
        ASSERT_NE(window, 0u) << readText(path("tool.err"));
        if (started) {
            const int preview = previewProcessOf(file);
            ASSERT_GT(preview, 0);
            ASSERT_EQ(::kill(preview, SIGKILL), 0);
        } else {
            EXPECT_EQ(previewProcessOf(file), -1);
        }
        EXPECT_EQ(clickAt(window, layout_.negativeImage), 0);  // Color
        EXPECT_EQ(clickAt(window, layout_.diffuseTab), 0);
        EXPECT_EQ(clickAt(window, layout_.negativeImage), 0);  // Diffuse
        own(display_->captureSettled(window));
        EXPECT_EQ(x(moveTo(window, {2, 2}) + " key ctrl+z"), 0);
        own(display_->captureSettled(window));
        EXPECT_EQ(x(moveTo(window, {2, 2}) + " key ctrl+s"), 0);
        ASSERT_EQ(tool->wait(kExitSeconds), 0) << readText(path("tool.err"));
        const json channels = presetJson(file)["channels"];
        EXPECT_EQ(channels["Color"].value("negativeImage", false), true);
        EXPECT_EQ(channels["Diffuse"].value("negativeImage", false), false);
    }
}

// Back to the Panel after a failed write: the preview stays on the edited settings, and the
// changes after it go on from there.
TEST_F(WindowEdit, BackToThePanelKeepsThePreviewOnTheEditedSettings) {
    const json before = {{{"pick", {{"type", "TabChoiceControl"}}}, {"item", "Diffuse"}},
                         {{"click", "Ignore Image "}},
                         {{"enter", "Fixed Value (%) "}, {"text", "30"}}};
    json after = before;
    after.push_back({{"enter", "Texture Opacity (%)  "}, {"text", "50"}});
    const Surface expectedBefore = renderedPreview(before, "before");
    const Surface expectedAfter = renderedPreview(after, "after");

    // A file to open, so that the settings opened are no empty stream.
    writeText(path("ok.json"), R"(["ok"])");
    ASSERT_EQ(runTool("--stream " + quoted(path("kept.stream")) + " --script " +
                      quoted(path("ok.json")) + " --snapshots " + quoted(dir()))
                  .status,
              0);
    const fs::path unwritable = path("no-such-folder") / "kept.stream";
    auto tool = startToolWith({"--stream", path("kept.stream").string(), "-o", unwritable.string()},
                              "kept.stream \u2014 Velluto");
    const unsigned long window = display_->findWindow(title_, kStartSeconds);
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    typeDiffuseFixedValue(window, "30");
    EXPECT_EQ(clickAt(window, layout_.okButton), 0);
    const unsigned long failed = display_->findWindow(kNotSavedTitle, kStartSeconds);
    ASSERT_NE(failed, 0u) << readText(path("tool.err"));
    own(display_->captureSettled(failed));
    ASSERT_TRUE(pressUntil(failed, "alt+b",
                           [&] { return display_->waitUntilGone(kNotSavedTitle, kKeySeconds); }));
    EXPECT_EQ(previewDifference(window, expectedBefore.get(), "back"), 0)
        << "compare " << path("back-shown.png") << " with " << path("before.png");

    EXPECT_EQ(clickAt(window, layout_.opacityField), 0);
    EXPECT_EQ(x("type --delay 30 50"), 0);
    EXPECT_EQ(x("key Return"), 0);
    EXPECT_EQ(previewDifference(window, expectedAfter.get(), "changed"), 0)
        << "compare " << path("changed-shown.png") << " with " << path("after.png");
    EXPECT_EQ(x(moveTo(window, {2, 2}) + " key Escape"), 0);
    EXPECT_EQ(tool->wait(kExitSeconds), kCancelled) << readText(path("tool.err"));
}

}  // namespace
