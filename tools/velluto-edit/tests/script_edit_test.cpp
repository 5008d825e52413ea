// velluto-edit driven by JSON scripts, without a display: what OK writes for each kind of
// target (preset, stream, a scene's inline, preset and stream entries), -o, Cancel, the
// snapshots and the preview render.
#include <cairo.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "edit_tool.h"
#include "library_record.h"

namespace {

using namespace edit_test;
using nlohmann::json;

// Diffuse page: Negative Image ticked, Texture Opacity 60, texture size x 2.5.
constexpr const char *kEditScript = R"js({"steps": [
  {"panel": "Velluto"},
  {"snapshot": "opened.png"},
  {"pick": {"type": "TabChoiceControl"}, "item": "Diffuse"},
  {"click": "Negative Image"},
  {"drag": "Texture Opacity (%)  ", "value": 60},
  {"enter": "Texture Size (m)", "component": 0, "text": "2.5"},
  {"snapshot": "edited.png"},
  "ok"
]})js";

// The click matters as much as the cancel: it ticks Negative Image on a new target and unticks it
// on one edit.json has already written, so in both cases there is a change for Cancel to drop.
constexpr const char *kCancelScript = R"({"steps": [
  {"click": "Negative Image"},
  "cancel"
]})";

// Reads a preset back through the preset executable's dump, redirected to a file beside the preset
// (new.vlt gives new.vlt.json), then parsed and removed.
json presetJson(const fs::path &preset) {
    const fs::path out = preset.string() + ".json";
    const std::string command = std::string("'") + VELLUTO_PRESET_EXECUTABLE + "' dump " +
                                quoted(preset) + " > " + quoted(out);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns json. After a failed dump the parse still runs, and with exceptions
    // off bad output gives a discarded value instead of a throw.
    EXPECT_EQ(std::system(command.c_str()), 0);
    const json dumped = json::parse(readText(out), nullptr, false);
    fs::remove(out);
    return dumped;
}

// Each fallback given to value() differs from the expected value (false against true, 0 against
// 60, an empty array against three numbers), so a key the dump leaves out fails the check. The
// script types only component 0 of the texture size, 2.5; the other two must still be 1.0.
void expectDiffuseEdits(const json &diffuse) {
    EXPECT_EQ(diffuse.value("negativeImage", false), true) << diffuse;
    EXPECT_EQ(diffuse.value("textureOpacity", 0), 60) << diffuse;
    EXPECT_EQ(diffuse.value("textureSize", json::array()), json::array({2.5, 1.0, 1.0})) << diffuse;
}

class ScriptEdit : public EditToolTest {
  protected:
    void SetUp() override {
        EditToolTest::SetUp();
        writeText(path("edit.json"), kEditScript);
        writeText(path("cancel.json"), kCancelScript);
        fs::create_directories(path("shots"));
    }
    // target and more go into the command line as they are, so callers quote their own paths and
    // can add options there, such as --stream or --object. A relative script name is looked up in
    // the test folder; an absolute one is used unchanged.
    RunResult edit(const std::string &target, const std::string &script = "edit.json",
                   const std::string &more = "") {
        const fs::path scriptFile =
            fs::path(script).is_absolute() ? fs::path(script) : path(script);
        // Both display variables are taken out of the environment, so a run cannot fall back on
        // the desktop of whoever runs the tests.
        return runTool(target + " --script " + quoted(scriptFile) + " --snapshots " +
                           quoted(path("shots")) + " " + more,
                       "env -u DISPLAY -u WAYLAND_DISPLAY");
    }
};

TEST_F(ScriptEdit, NewPresetIsWrittenWithTheEditsAndEverySnapshot) {
    const RunResult result = edit(quoted(path("new.vlt")));
    ASSERT_EQ(result.status, 0) << result.err;
    expectDiffuseEdits(presetJson(path("new.vlt"))["channels"]["Diffuse"]);
    EXPECT_TRUE(fs::exists(path("shots/opened.png")));
    EXPECT_TRUE(fs::exists(path("shots/edited.png")));
    // Nothing but the preset beside it: the temporary name was renamed away.
    for (const auto &entry : fs::directory_iterator(dir())) {
        EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos);
    }
}

TEST_F(ScriptEdit, ExistingPresetKeepsWhatTheScriptDidNotTouch) {
    ASSERT_EQ(edit(quoted(path("first.vlt"))).status, 0);
    // No page is picked, so the click lands on the page the panel opens with, which the check
    // below shows to be Color. The two blanks after the label are part of it.
    writeText(path("colour.json"), R"({"steps": [{"click": "Pixel Blending  "}, "ok"]})");
    const RunResult result = edit(quoted(path("first.vlt")), "colour.json");
    ASSERT_EQ(result.status, 0) << result.err;
    const json preset = presetJson(path("first.vlt"));
    expectDiffuseEdits(preset["channels"]["Diffuse"]);
    EXPECT_EQ(preset["channels"]["Color"].value("pixelBlending", true), false);
}

TEST_F(ScriptEdit, OutputOptionWritesElsewhereAndLeavesTheInput) {
    ASSERT_EQ(edit(quoted(path("base.vlt")), "cancel.json").status, kCancelled);
    EXPECT_FALSE(fs::exists(path("base.vlt")));  // Cancel on a new name writes nothing
    ASSERT_EQ(edit(quoted(path("base.vlt")), "edit.json").status, 0);
    const std::string before = readText(path("base.vlt"));
    writeText(path("colour.json"), R"({"steps": [{"click": "Pixel Blending  "}, "ok"]})");
    const RunResult result =
        edit(quoted(path("base.vlt")), "colour.json", "-o " + quoted(path("other.vlt")));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readText(path("base.vlt")), before);
    EXPECT_EQ(presetJson(path("other.vlt"))["channels"]["Color"].value("pixelBlending", true),
              false);
}

TEST_F(ScriptEdit, CancelWritesNothing) {
    ASSERT_EQ(edit(quoted(path("kept.vlt"))).status, 0);
    ASSERT_EQ(edit("--stream " + quoted(path("kept.stream"))).status, 0);
    // Taken after both targets are written; any earlier and the set-up's own files would count as
    // a difference.
    const auto before = contents();
    for (const std::string &target :
         {quoted(path("kept.vlt")), "--stream " + quoted(path("kept.stream"))}) {
        const RunResult result = edit(target, "cancel.json", "--render " + quoted(path("p.png")));
        EXPECT_EQ(result.status, kCancelled) << result.err;
        EXPECT_NE(result.out.find("Cancelled"), std::string::npos) << result.out;
    }
    EXPECT_EQ(contents(), before);
}

// The plug-in's reader must take the whole stream: bytes after its end mean the file is not
// what it seems, and nothing is written.
TEST_F(ScriptEdit, AStreamWithBytesAfterItsEndIsRefused) {
    ASSERT_EQ(edit("--stream " + quoted(path("whole.stream"))).status, 0);
    // Starts from a stream the tool itself wrote and adds three bytes, so the tail is the one
    // reason to refuse it and the message must count 3.
    writeText(path("long.stream"), readText(path("whole.stream")) + "xyz");
    const auto before = contents();
    const RunResult result = edit("--stream " + quoted(path("long.stream")));
    EXPECT_EQ(result.status, kBadInput) << result.err;
    EXPECT_NE(
        result.err.find("long.stream: not a Velluto instance stream (3 bytes follow its end)"),
        std::string::npos)
        << result.err;
    EXPECT_EQ(contents(), before);
}

TEST_F(ScriptEdit, StreamIsWrittenThroughTheShadersSaveAndPreviewed) {
    const RunResult result = edit("--stream " + quoted(path("new.stream")), "edit.json",
                                  "--render " + quoted(path("look.png")));
    ASSERT_EQ(result.status, 0) << result.err;
    // The preview scene: a sphere on a floor at 320 x 240.
    cairo_surface_t *preview = cairo_image_surface_create_from_png(path("look.png").c_str());
    // On failure cairo still returns a surface, one in an error state and not null, so the status
    // tells whether the PNG was read, and the destroy call below is valid either way.
    EXPECT_EQ(cairo_surface_status(preview), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(preview), 320);
    EXPECT_EQ(cairo_image_surface_get_height(preview), 240);
    cairo_surface_destroy(preview);
    const std::string bytes = readText(path("new.stream"));
    edit::LibraryRecord record;
    ASSERT_TRUE(record.load(std::vector<char>(bytes.begin(), bytes.end())));
    constexpr int kDiffuse = 2;
    EXPECT_EQ(record->negativeImage[kDiffuse], 1);
    EXPECT_EQ(record->textureOpacity[kDiffuse], 60);
    // 2.5 is exact in binary, so the comparison needs no tolerance.
    EXPECT_EQ(record->textureSize[kDiffuse][0], 2.5);
}

// A scene entry keeps its form: inline settings are rewritten in the scene, a preset or a
// stream it names is written in its own file.
TEST_F(ScriptEdit, SceneEntriesKeepTheirForm) {
    // A bare array of steps is accepted as well as an object with "steps". Saving without edits
    // gives the scene below a preset to name.
    writeText(path("ok.json"), R"(["ok"])");
    ASSERT_EQ(edit(quoted(path("ball.vlt")), "ok.json").status, 0);
    // Ball has an entry of each form: inline settings at index 0, a named preset at index 1.
    // EDIT_TEST_DATA is joined by literal concatenation, so it has to be a string literal.
    writeText(path("scene.json"), R"({
      "images": {"spot": ")" EDIT_TEST_DATA R"(/spot16.png"},
      "objects": [
        {"name": "Floor", "shape": "plane"},
        {"name": "Ball", "shape": "sphere", "velluto": [
          {"settings": {"channels": {"Color": {"textureImageName": "spot"}}}},
          {"preset": "ball.vlt"}]}]})");
    const std::string sceneBefore = readText(path("scene.json"));

    // --instance counts from 0, so 1 is the preset entry: the edits must land in ball.vlt while
    // the scene keeps the same text, layout included.
    RunResult result = edit(quoted(path("scene.json")) + " --object Ball --instance 1");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readText(path("scene.json")), sceneBefore);
    expectDiffuseEdits(presetJson(path("ball.vlt"))["channels"]["Diffuse"]);

    // Without --instance the first entry is edited, the inline one, and now the scene itself is
    // rewritten. It is parsed below and not compared as text, because it is meant to change.
    result = edit(quoted(path("scene.json")) + " --object Ball", "edit.json",
                  "--render " + quoted(path("ball.png")));
    ASSERT_EQ(result.status, 0) << result.err;
    const json scene = json::parse(readText(path("scene.json")));
    const json &settings = scene["objects"][1]["velluto"][0]["settings"];
    // The script changes settings on the Diffuse page alone, so the Color texture must survive,
    // still under its name from "images" and not as a file path.
    EXPECT_EQ(settings["channels"]["Color"]["textureImageName"], "spot") << settings;
    expectDiffuseEdits(settings["channels"]["Diffuse"]);
    EXPECT_EQ(scene["objects"][1]["velluto"][1], json({{"preset", "ball.vlt"}}));
    EXPECT_EQ(scene["objects"][0], json({{"name", "Floor"}, {"shape", "plane"}}));
    EXPECT_TRUE(fs::exists(path("ball.png")));
}

TEST_F(ScriptEdit, ScriptThatFailsWritesNothingAndSaysWhichStep) {
    // The failing step comes first and "ok" after it, so going on past the failure would write
    // never.vlt. The message counts steps from 1.
    writeText(path("wrong.json"), R"({"steps": [{"click": "No Such Control"}, "ok"]})");
    const RunResult result = edit(quoted(path("never.vlt")), "wrong.json");
    EXPECT_EQ(result.status, kBadInput);
    EXPECT_NE(result.err.find("step 1"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(path("never.vlt")));
}

}  // namespace

namespace {

using namespace edit_test;

// The README's pictures come from these scripts; a panel that changes under them shows here.
TEST_F(ScriptEdit, PanelPictureScriptsDrawEveryPictureAndChangeNothing) {
    // This is the example scene itself, not a copy in the test folder, so a script used here must
    // not end with "ok": that would write into the examples.
    const fs::path scene = fs::path(VELLUTO_EXAMPLES_DIR) / "scenes/basic.json";
    const std::string before = readText(scene);
    const RunResult result =
        edit(quoted(scene) + " --object Ball",
             (fs::path(VELLUTO_DOCS_DIR) / "panel-pictures/ball.json").string());
    ASSERT_EQ(result.status, kCancelled) << result.err;  // the scripts end with Cancel
    for (const char *picture :
         {"panel-color.png", "panel-reflectivity.png", "panel-alpha-size.png"}) {
        EXPECT_TRUE(fs::exists(path("shots") / picture)) << picture;
    }
    EXPECT_EQ(readText(scene), before);
}

}  // namespace
