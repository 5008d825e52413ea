// What velluto-edit does with the user's files beyond the edit itself: a scene changes only in
// the lines the edit changed, images that are not there keep their names, an envelope the
// panel leaves without keys reads back in every tool, a failed write is reported, and a file
// changed while it was open is not written over.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "edit_target.h"
#include "edit_tool.h"
#include "edited_instance.h"
#include "plugin_host.h"
#include "scene_images.h"
#include "whole_file.h"
#include "write_back.h"

namespace {

using namespace edit_test;
using nlohmann::json;

// Drives velluto-edit, velluto-render and velluto-preset as separate processes on files in the
// test's folder and compares those files before and after. Scripts stand in for the user: edit()
// writes the steps to a file and runs the tool on them without a display. The tests about a file
// changed while open call loadTarget() and writeBack() in this process instead, because the change
// has to fall between the two. A small line diff tells how much of a scene an edit touched.
constexpr int kExitFailure = 3;  // the file could not be written

// getline drops the line ends, so text with and without a final newline gives the same lines.
// Tests that care about the last byte compare the whole text instead.
std::vector<std::string> linesOf(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines of `after` outside the longest run of lines it shares with `before`, in order:
// what a line diff shows as added or changed.
std::vector<std::string> changedLines(const std::string &before, const std::string &after) {
    const std::vector<std::string> a = linesOf(before), b = linesOf(after);
    // common[i][j] is the most lines that a from i on and b from j on share in order. The extra
    // row and column stay 0 for an exhausted side, and filling from the end makes the three
    // neighbours ready when a cell needs them.
    std::vector<std::vector<int>> common(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (std::size_t i = a.size(); i-- > 0;) {
        for (std::size_t j = b.size(); j-- > 0;) {
            common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1
                                        : std::max(common[i + 1][j], common[i][j + 1]);
        }
    }
    std::vector<std::string> changed;
    std::size_t i = 0, j = 0;
    // Equal lines are passed over in both texts. Otherwise a line of `before` is skipped if that
    // loses no shared line, and failing that the line of `after` is reported. For A B C against A
    // X C: A matches, B is skipped on a tie of 1 and 1, X is reported as 0 is less than 1, and C
    // matches. A line that was only deleted is not reported.
    while (j < b.size()) {
        if (i < a.size() && a[i] == b[j]) {
            ++i, ++j;
        } else if (i < a.size() && common[i + 1][j] >= common[i][j + 1]) {
            ++i;  // a line of `before` that went
        } else {
            changed.push_back(b[j++]);
        }
    }
    return changed;
}

class DataSafety : public EditToolTest {
  protected:
    void SetUp() override {
        EditToolTest::SetUp();
        fs::create_directories(path("shots"));
        writeText(path("ok.json"), R"(["ok"])");
    }
    // Each call overwrites steps.json, so a test that compares the folder before and after has to
    // leave that file out. With both display variables removed, a run cannot put a window on the
    // screen of whoever runs the tests.
    RunResult edit(const std::string &target, const std::string &steps,
                   const std::string &more = "") {
        writeText(path("steps.json"), steps);
        return runTool(target + " --script " + quoted(path("steps.json")) + " --snapshots " +
                           quoted(path("shots")) + " " + more,
                       "env -u DISPLAY -u WAYLAND_DISPLAY");
    }
    // The command passes through a shell, hence the quoted paths. Both output streams go to files,
    // and the error text is read back into the result for the test's messages.
    RunResult render(const fs::path &scene) {
        const std::string command = std::string("'") + VELLUTO_RENDER_EXECUTABLE + "' " +
                                    quoted(scene) + " -o " + quoted(path("frame.png")) + " > " +
                                    quoted(path("render.out")) + " 2> " +
                                    quoted(path("render.err"));
        const int raw = std::system(command.c_str());
        RunResult result;
        // The raw value from system() is a wait status, not an exit code. A tool ended by a signal
        // has no exit code and is reported as -1, which matches no expected status.
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.err = readText(path("render.err"));
        return result;
    }
    // Only the status is answered; what the tool printed stays in preset.out and preset.err until
    // the next call replaces them.
    int preset(const std::string &arguments) {
        const std::string command = std::string("'") + VELLUTO_PRESET_EXECUTABLE + "' " +
                                    arguments + " > " + quoted(path("preset.out")) + " 2> " +
                                    quoted(path("preset.err"));
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
};

// ---- A scene is rewritten only where the edit changed it ----

struct SceneLayout {
    const char *name;
    const char *text;         // "@" stands for the entry's settings
    const char *settings;     // as the entry writes them
    std::size_t editedLines;  // lines an opacity change to 50 changes
};

class SceneLayouts : public DataSafety, public ::testing::WithParamInterface<SceneLayout> {};

// The two blanks after "(%)" belong to the control's label.
constexpr const char *kOpacityTo50 = R"({"steps": [{"drag": "Texture Opacity (%)  ", "value": 50},
  "ok"]})";

TEST_P(SceneLayouts, OkWithoutChangesLeavesTheFileAndAnEditChangesItsLinesOnly) {
    const SceneLayout &layout = GetParam();
    std::string text = layout.text;
    // The first "@" gives way to the entry, so a layout must contain one: without it find()
    // answers npos and replace() throws.
    text.replace(text.find('@'), 1, layout.settings);
    writeText(path("scene.json"), text);

    RunResult result = edit(quoted(path("scene.json")) + " --object Ball", R"(["ok"])");
    ASSERT_EQ(result.status, 0) << result.err;
    // Compared as whole text, so spacing, key order and the final newline must all survive an OK
    // that changed nothing. This run also leaves the file as the starting point for the edit
    // below.
    EXPECT_EQ(readText(path("scene.json")), text);

    result = edit(quoted(path("scene.json")) + " --object Ball", kOpacityTo50);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string after = readText(path("scene.json"));
    const std::vector<std::string> changed = changedLines(text, after);
    // Counts the added or altered lines. Replacing a value in place is one line; adding a member
    // on a line of its own is two, since the line before it gains a comma.
    EXPECT_EQ(changed.size(), layout.editedLines) << after;
    EXPECT_TRUE(std::any_of(changed.begin(), changed.end(), [](const std::string &line) {
        return line.find("\"textureOpacity\": 50") != std::string::npos;
    })) << after;
    const json scene = json::parse(after);
    // Both layouts put Floor at index 0 and Ball at index 1, and the indices here depend on that.
    EXPECT_EQ(scene["objects"][1]["velluto"][0]["settings"]["channels"]["Color"]["textureOpacity"],
              50);
    // What the edit did not touch reads as it did.
    EXPECT_EQ(scene["objects"][0], json::parse(text)["objects"][0]);
}

// The run of blanks before "size" and the tight [4,4] are deliberate irregularities: writing the
// scene out again from parsed JSON would even them out and show up as extra changed lines.
constexpr const char *kPretty = R"({
  "camera": {"position": [0, 1, -5], "fov": 40},
  "objects": [
    {"name": "Floor", "shape": "plane",   "size": [4,4]},
    {
      "name": "Ball",
      "shape": "sphere",
      "velluto": [
        @
      ]
    }
  ]
}
)";

// Here the entry sits between brackets on the "velluto" line, so a one-line entry keeps the whole
// edit on that line, even when the settings start out empty and the channel has to be added.
constexpr const char *kFourSpaces =
    "{\n    \"objects\": [\n        {\"name\": \"Floor\", "
    "\"shape\": \"plane\"},\n        {\n            \"name\": "
    "\"Ball\",\n            \"shape\": \"sphere\",\n            "
    "\"velluto\": [@]\n        }\n    ]\n}\n";

INSTANTIATE_TEST_SUITE_P(
    Layouts, SceneLayouts,
    ::testing::Values(
        // Keys in the user's order, a default written out, unusual spacing elsewhere.
        SceneLayout{
            "KeysUnsorted", kPretty,
            "{\"settings\": {\n          \"spectra\": [{\"Color\": {\"alpha\": [255, 255, "
            "255, 255, 255, 255]}}],\n          \"channels\": {\"Color\": {\"worldCoords\": "
            "false, \"textureOpacity\": 100}}\n        }}",
            1},
        // The setting is not written yet: it is added after the last member, on a line of its
        // own as its neighbours are.
        SceneLayout{"SettingAdded", kPretty,
                    "{\"settings\": {\n          \"channels\": {\n            \"Color\": {\n       "
                    "       \"pixelBlending\": false\n            }\n          }\n        }}",
                    2},
        SceneLayout{"OneLine", kFourSpaces,
                    "{\"settings\": {\"channels\": {\"Color\": {\"textureOpacity\": 100}}}}", 1},
        SceneLayout{"EmptySettings", kFourSpaces, "{\"settings\": {}}", 1}),
    [](const auto &param) { return std::string(param.param.name); });

// ---- Images that are not there ----

TEST_F(DataSafety, MissingImagesOpenWithTheirNamesKeptAndAreSaid) {
    // A preset and a stream that name an image, which then goes away.
    fs::copy_file(fs::path(EDIT_TEST_DATA) / "spot16.png", path("tex.png"));
    // The file answer precedes the pick because choosing "(load image)" is what asks for the file.
    // The image must still exist while the preset and the stream are made with it.
    const std::string loadTexture =
        "{\"steps\": [{\"answerFileRequest\": " + json(path("tex.png").string()).dump() +
        "}, {\"pick\": \"Texture Image  \", \"item\": \"(load image)\"}, "
        "\"ok\"]}";
    ASSERT_EQ(edit(quoted(path("look.vlt")), loadTexture).status, 0);
    ASSERT_EQ(edit("--stream " + quoted(path("look.stream")), loadTexture).status, 0);
    writeText(path("scene.json"), R"({"objects": [{"name": "Ball", "shape": "sphere",
      "velluto": [{"settings": {"channels": {"Color": {"textureImageName": "tex.png"}}}}]}]})");
    fs::remove(path("tex.png"));
    // Taken once the image is gone, so its absence is part of the starting state and does not
    // count as a change.
    const auto before = contents();

    for (const std::string &target :
         {quoted(path("look.vlt")), "--stream " + quoted(path("look.stream")),
          quoted(path("scene.json")) + " --object Ball"}) {
        const RunResult result = edit(target, R"(["ok"])");
        ASSERT_EQ(result.status, 0) << target << ": " << result.err;
        // The scene names the image as plain "tex.png", yet the warning is expected with the full
        // path, as for the preset and the stream: a relative name is resolved against the scene's
        // folder.
        EXPECT_NE(result.err.find("warning: missing image \"" + path("tex.png").string() +
                                  "\" not found"),
                  std::string::npos)
            << result.err;
        // One newline in the error output means one warning per run and nothing else said.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    // OK without changes wrote every file back as it was: the names are kept.
    const auto after = contents();
    // The loop goes over the earlier files only, so what the runs added, such as snapshots, is no
    // failure. steps.json is skipped because edit() rewrote it.
    for (const auto &[file, bytes] : before) {
        if (fs::path(file).filename() == "steps.json") continue;
        EXPECT_TRUE(after.count(file) == 1 && after.at(file) == bytes) << file;
    }

    // The renderer refuses the missing image unless asked to warn.
    RunResult rendered = render(path("scene.json"));
    EXPECT_EQ(rendered.status, kBadInput) << rendered.err;
    const std::string command = std::string("'") + VELLUTO_RENDER_EXECUTABLE + "' " +
                                quoted(path("scene.json")) + " --missing-images=warn -o " +
                                quoted(path("frame.png")) + " 2> " + quoted(path("render.err"));
    // A raw status of 0 can only be a normal exit with code 0, so it needs no decoding here.
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_NE(readText(path("render.err")).find("warning: missing image"), std::string::npos);
    EXPECT_TRUE(fs::exists(path("frame.png")));
}

TEST_F(DataSafety, PlaceholderStandsInForTheMissingImageInThePanel) {
    writeText(path("scene.json"), R"({"objects": [{"name": "Ball", "shape": "sphere",
      "velluto": [{"settings": {"channels": {"Color": {"textureImageName": "gone.png"}}}}]}]})");
    // gone.png is never created, and the panel must still show its name. Because the script ends
    // in "cancel", kCancelled tells that it ran through the expectation to its last step.
    const RunResult result = edit(quoted(path("scene.json")) + " --object Ball", R"({"steps": [
      {"expect": "Texture Image  ", "shows": "gone.png"}, "cancel"]})");
    EXPECT_EQ(result.status, kCancelled) << result.err;
}

// ---- An envelope without keys: every writer's output read by every reader ----

TEST_F(DataSafety, EnvelopeWithoutKeysReadsBackEverywhere) {
    // "E" on an empty slot, the envelope editor cancelled, OK: the panel's envelope has no keys.
    constexpr const char *kEmptyEnvelope = R"({"steps": [
      {"answerEnvelopeEdit": 0}, {"click": {"label": "E", "occurrence": 0}}, "ok"]})";
    // The entries cover the three ways a scene can hold settings: inline, by preset and by stream.
    // The two files named here do not exist yet; the next two runs create them.
    writeText(path("scene.json"), R"({"objects": [{"name": "Ball", "shape": "sphere",
      "velluto": [{"settings": {}}, {"preset": "look.vlt"}, {"stream": "look.stream"}]}]})");
    // The writers: the preset writer, the shader's save, the scene's settings.
    ASSERT_EQ(edit(quoted(path("look.vlt")), kEmptyEnvelope).status, 0);
    ASSERT_EQ(edit("--stream " + quoted(path("look.stream")), kEmptyEnvelope).status, 0);
    // Without --instance this run edits entry 0, the inline one, which is the entry looked at just
    // below.
    RunResult result = edit(quoted(path("scene.json")) + " --object Ball", kEmptyEnvelope);
    ASSERT_EQ(result.status, 0) << result.err;
    const json written = json::parse(readText(path("scene.json")));
    // The scene writes the envelope as a bare empty array, whereas the preset dump further down
    // has an object whose "keys" array is empty. A missing member would fail both checks, so
    // dropping the envelope does not pass for keeping it.
    EXPECT_EQ(written["objects"][0]["velluto"][0]["settings"]["channels"]["Color"]["opacityEnv"],
              json::array());

    // The readers: velluto-edit on each form, velluto-render on the scene naming all three,
    // velluto-preset's dump and build.
    for (const std::string &target :
         {quoted(path("look.vlt")), "--stream " + quoted(path("look.stream")),
          quoted(path("scene.json")) + " --object Ball",
          quoted(path("scene.json")) + " --object Ball --instance 1",
          quoted(path("scene.json")) + " --object Ball --instance 2"}) {
        // An OK without changes makes the tool read the target and write it back, so each form is
        // also read after velluto-edit has saved it again.
        result = edit(target, R"(["ok"])");
        EXPECT_EQ(result.status, 0) << target << ": " << result.err;
    }
    result = render(path("scene.json"));
    EXPECT_EQ(result.status, 0) << result.err;
    ASSERT_EQ(preset("dump " + quoted(path("look.vlt"))), 0) << readText(path("preset.err"));
    // The dump is copied out of preset.out because the build call below sends its own output to
    // that file.
    writeText(path("dump.json"), readText(path("preset.out")));
    const json dumped = json::parse(readText(path("dump.json")));
    EXPECT_EQ(dumped["channels"]["Color"]["opacityEnv"]["keys"], json::array()) << dumped;
    EXPECT_EQ(preset("build " + quoted(path("dump.json")) + " -o " + quoted(path("again.vlt"))), 0)
        << readText(path("preset.err"));
    // Equal bytes show that dump and build together lose nothing of this preset, the envelope
    // without keys included.
    EXPECT_EQ(readText(path("again.vlt")), readText(path("look.vlt")));
}

// ---- A write that fails ----

TEST_F(DataSafety, FailedWriteSaysWhyAndLeavesNothing) {
    // The preset is a new one and the output folder does not exist. The tool may neither create
    // that folder nor fall back to writing look.vlt, which the last two checks look for.
    const RunResult result =
        edit(quoted(path("look.vlt")), R"(["ok"])", "-o " + quoted(path("no-folder/look.vlt")));
    EXPECT_EQ(result.status, kExitFailure);
    EXPECT_NE(result.err.find("no-folder/look.vlt: cannot be created"), std::string::npos)
        << result.err;
    EXPECT_FALSE(fs::exists(path("no-folder")));
    EXPECT_FALSE(fs::exists(path("look.vlt")));
}

// ---- A file changed while it was open ----

struct ChangedTarget {
    const char *name;
    const char *replacement;  // the scene's text when OK writes; "" leaves it
    bool refused;
};

class ChangedTargets : public DataSafety, public ::testing::WithParamInterface<ChangedTarget> {};

// Ball's opacity is 80, and the replacements differ in whether that entry is still found with the
// same settings.
constexpr const char *kOpenedScene = R"({"objects": [
  {"name": "Floor", "shape": "plane"},
  {"name": "Ball", "shape": "sphere", "velluto": [{"settings": {"channels": {"Color": {"textureOpacity": 80}}}}]}
]})";

TEST_P(ChangedTargets, OkRefusesToWriteOverWhatIsNoLongerTheOpenedEntry) {
    const ChangedTarget &change = GetParam();
    writeText(path("scene.json"), kOpenedScene);
    render::PluginHost plugin;
    std::string error;
    ASSERT_TRUE(plugin.start(VELLUTO_MODULE_PATH, error, &render::sceneImageLookup)) << error;
    edit::EditTarget target;
    target.kind = edit::EditTarget::Kind::SceneInstance;
    target.file = path("scene.json");
    target.objectName = "Ball";
    edit::LoadedTarget loaded;
    ASSERT_TRUE(edit::loadTarget(target, plugin, loaded, error)) << error;
    // Has to be read before the replacement is written below: it holds the file as it was opened,
    // which is what a later change is told from.
    loaded.opened = edit::readWholeFile(edit::defaultOutput(loaded));
    edit::EditedInstance instance(plugin);
    ASSERT_TRUE(instance.create(loaded.stream));

    const std::string replacement = change.replacement;
    if (!replacement.empty()) writeText(path("scene.json"), replacement);
    // Read after the replacement, so the checks below compare with what the other program left,
    // not with the scene as opened.
    const std::string before = readText(path("scene.json"));
    const std::string problem = edit::writeBack(loaded, instance.save(), path("scene.json"));
    if (change.refused) {
        EXPECT_NE(problem.find("changed since it was opened"), std::string::npos) << problem;
        EXPECT_NE(problem.find("not written over"), std::string::npos) << problem;
        EXPECT_EQ(readText(path("scene.json")), before);
        // Elsewhere it can still be saved: the scene as it was opened.
        EXPECT_EQ(edit::writeBack(loaded, instance.save(), path("elsewhere.json")), "");
        // The panel changed nothing, so the copy must equal the opened scene exactly and carry
        // none of the replacement's text.
        EXPECT_EQ(readText(path("elsewhere.json")), kOpenedScene);
    } else {
        EXPECT_EQ(problem, "");
        // In the ChangedElsewhere case this means that Floor's new size is still there after the
        // write: the opened text must not be put back over it.
        EXPECT_EQ(readText(path("scene.json")), before);  // nothing changed in the panel
    }
}

// A change outside the entry is let through. The write is refused when the text no longer parses
// or has no such object, when Ball's entry has become a preset, or when its opacity went from 80
// to 20.
INSTANTIATE_TEST_SUITE_P(Cases, ChangedTargets,
                         ::testing::Values(ChangedTarget{"Unchanged", "", false},
                                           ChangedTarget{"ChangedElsewhere",
                                                         R"({"objects": [
  {"name": "Floor", "shape": "plane", "size": [9, 9]},
  {"name": "Ball", "shape": "sphere", "velluto": [{"settings": {"channels": {"Color": {"textureOpacity": 80}}}}]}
]})",
                                                         false},
                                           ChangedTarget{"ANumber", "42", true},
                                           ChangedTarget{"NoObjects", R"({"objects": []})", true},
                                           ChangedTarget{"NotJson", "{\"objects\": [", true},
                                           ChangedTarget{"OtherObjectThere", R"({"objects": [
  {"name": "Floor", "shape": "plane"},
  {"name": "Cube", "shape": "box", "velluto": [{"settings": {"channels": {"Color": {"textureOpacity": 80}}}}]}
]})",
                                                         true},
                                           ChangedTarget{"EntryNowAPreset", R"({"objects": [
  {"name": "Floor", "shape": "plane"},
  {"name": "Ball", "shape": "sphere", "velluto": [{"preset": "x.vlt"}]}
]})",
                                                         true},
                                           ChangedTarget{"SettingsChanged", R"({"objects": [
  {"name": "Floor", "shape": "plane"},
  {"name": "Ball", "shape": "sphere", "velluto": [{"settings": {"channels": {"Color": {"textureOpacity": 20}}}}]}
]})",
                                                         true}),
                         [](const auto &param) { return std::string(param.param.name); });

TEST_F(DataSafety, PresetChangedOrRemovedWhileOpenIsNotWrittenOver) {
    // OK on a preset that does not exist creates it, which gives both passes a valid file to open.
    ASSERT_EQ(edit(quoted(path("look.vlt")), R"(["ok"])").status, 0);
    // Each pass starts its own host and loads the file afresh. A preset is judged as a whole, so
    // one added byte is enough for a refusal, and so is the file's removal.
    for (const bool removed : {false, true}) {
        render::PluginHost plugin;
        std::string error;
        ASSERT_TRUE(plugin.start(VELLUTO_MODULE_PATH, error)) << error;
        edit::EditTarget target;
        target.file = path("look.vlt");
        edit::LoadedTarget loaded;
        ASSERT_TRUE(edit::loadTarget(target, plugin, loaded, error)) << error;
        loaded.opened = edit::readWholeFile(target.file);
        edit::EditedInstance instance(plugin);
        ASSERT_TRUE(instance.create(loaded.stream));
        const std::string original = readText(path("look.vlt"));
        if (removed) {
            fs::remove(path("look.vlt"));
        } else {
            writeText(path("look.vlt"), original + "x");
        }
        const std::string problem = edit::writeBack(loaded, instance.save(), target.file);
        EXPECT_NE(problem.find("changed since it was opened"), std::string::npos) << problem;
        // A removed preset must stay removed: the refused write may not bring it back.
        EXPECT_EQ(fs::exists(path("look.vlt")), !removed);
        // Puts the valid preset back, since the next pass opens the same path and would otherwise
        // read the altered one.
        writeText(path("look.vlt"), original);
    }
}

}  // namespace
