// Bad input to velluto-edit: a clear message, exit status 2, and not one file changed.
#include <string>
#include <vector>

#include "edit_tool.h"

namespace {

using namespace edit_test;

// Runs the tool on input it has to refuse and checks the exit status, the message and the folder.
// Each row of kCases becomes a test of its own. The body writes the same five input files for
// every row, expand puts the test's folder into the row's arguments, and the folder's contents are
// recorded between writing the files and running the tool.
struct BadInputCase {
    const char *name;
    const char *arguments;  // $D is the test's folder
    const char *environment;
    const char *expected;  // in the message
};

// The expected text is looked for anywhere in the message. The row without a script clears both
// display variables, so its outcome does not depend on where the tests run.
const BadInputCase kCases[] = {
    {"DamagedPreset", "$D/damaged.vlt --script $D/s.json --snapshots $D", "",
     "damaged.vlt: the file ends early"},
    {"ForeignPreset", "$D/foreign.vlt --script $D/s.json --snapshots $D", "",
     "foreign.vlt: not a preset file"},
    {"DamagedStream", "--stream $D/damaged.stream --script $D/s.json --snapshots $D", "",
     "damaged.stream: not a Velluto instance stream"},
    {"SceneWithoutThatObject", "$D/scene.json --object Teapot --script $D/s.json --snapshots $D",
     "", "scene.json: no object named \"Teapot\" (the objects: \"Ball\")"},
    {"SceneObjectWithoutThatInstance",
     "$D/scene.json --object Ball --instance 1 --script $D/s.json --snapshots $D", "",
     "the object \"Ball\" has 1 Velluto instance, so there is no instance 1 (0..0)"},
    {"SceneWithoutObjectOption", "$D/scene.json --script $D/s.json --snapshots $D", "",
     "a scene file needs --object NAME"},
    {"NoDisplayAndNoScript", "$D/damaged.vlt", "env -u DISPLAY -u WAYLAND_DISPLAY",
     "no display to show the panel on"},
    {"ScriptWithoutSnapshots", "$D/new.vlt --script $D/s.json", "",
     "--script and --snapshots go together"},
    {"NoFile", "--script $D/s.json --snapshots $D", "", "expected a preset or scene file"},
};

class BadInput : public EditToolTest, public ::testing::WithParamInterface<BadInputCase> {};

// The search starts from the beginning after each replacement, so the folder's own path must not
// contain $D.
std::string expand(std::string text, const fs::path &dir) {
    for (std::size_t at; (at = text.find("$D")) != std::string::npos;) {
        text.replace(at, 2, dir.string());
    }
    return text;
}

TEST_P(BadInput, IsRefusedWithStatusTwoAndWritesNothing) {
    const BadInputCase &c = GetParam();
    writeText(path("damaged.vlt"), "VLTD but far too short");
    writeText(path("foreign.vlt"), "\x89PNG\r\n\x1a\n not a preset at all");
    // The length is given because the literal holds zero bytes; without it the string would end
    // after its first byte.
    writeText(path("damaged.stream"), std::string("\xd2\x00\x00\x00\x01", 5));
    writeText(path("s.json"), R"({"actions": [{"ok": true}]})");
    // Ball has a single instance, which is why asking for instance 1 is answered with the range
    // 0..0.
    writeText(path("scene.json"), R"({"objects": [{"name": "Ball", "shape": "sphere",
        "velluto": [{"settings": {"disabled": true}}]}]})");
    const auto before = contents();
    const RunResult result = runTool(expand(c.arguments, dir()), c.environment);
    EXPECT_EQ(result.status, kBadInput) << result.err;
    EXPECT_NE(result.err.find(c.expected), std::string::npos) << result.err;
    // Searching backwards from position 0 can match only at the very start of the message.
    EXPECT_EQ(result.err.rfind("velluto-edit: ", 0), 0u) << result.err;
    // runTool has removed its two output files by now, so equal maps mean that no file was added,
    // lost or altered.
    EXPECT_EQ(contents(), before);
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, BadInput, ::testing::ValuesIn(kCases),
                         [](const auto &param) { return std::string(param.param.name); });

}  // namespace
