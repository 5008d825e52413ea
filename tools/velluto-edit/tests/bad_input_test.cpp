// Bad input to velluto-edit: a clear message in one line, exit status 2, and not one file
// changed or left behind.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "edit_tool.h"

namespace {

using namespace edit_test;

// Runs velluto-edit once per table row over the same set of prepared files, then checks the exit
// status, the message and that the folder's contents are as before. A row holds the arguments, a
// command to run the tool under where one is needed (env, timeout 60), and a piece of the expected
// message. The test body writes the files for the whole table, so a new row that needs another
// file has to have it made there, ahead of the contents() call.
struct BadInputCase {
    const char *name;
    const char *arguments;  // $D is the test's folder
    const char *environment;
    const char *expected;  // in the message
};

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
    // Files that are not files: refused at once, not waited on or read without end.
    {"ScriptIsAPipe", "$D/new.vlt --script $D/pipe.json --snapshots $D", "timeout 60",
     "pipe.json: the script is not a regular file"},
    {"ScriptIsAnEndlessDevice", "$D/new.vlt --script $D/zero.json --snapshots $D", "timeout 60",
     "zero.json: the script is not a regular file"},
    {"LoadButtonGivenAPipe", "$D/new.vlt --script $D/load-pipe.json --snapshots $D", "timeout 60",
     "step 1: the file requester refused \""},
    // Command lines: the tool's own one-line message, status 2.
    {"InstancePastAnyNumber",
     "$D/scene.json --object Ball --instance 99999999999 --script $D/s.json --snapshots $D", "",
     "--instance: expected a whole number in 0..1000000, got \"99999999999\""},
    {"InstanceNotANumber",
     "$D/scene.json --object Ball --instance one --script $D/s.json --snapshots $D", "",
     "--instance: expected a whole number"},
    {"RenderNameNotAnImage", "$D/new.vlt --render $D/x.jpg --script $D/ok.json --snapshots $D", "",
     "--render: expected an output name ending in .png or .exr, got \""},
    {"UnknownOption", "$D/new.vlt --frobnicate", "",
     "The following argument was not expected: --frobnicate"},
    // What is typed: refused at its step, nothing written.
    {"TypedNotANumber", "$D/new.vlt --script $D/nan.json --snapshots $D", "",
     "step 1: enter: \"nan\" is not a finite number for \"Texture Size (m)\""},
    {"TypedPastTheDoubles", "$D/new.vlt --script $D/huge.json --snapshots $D", "",
     "step 1: enter: \"1e400\" is not a finite number"},
    {"TypedOutsideTheSlider", "$D/new.vlt --script $D/slider.json --snapshots $D", "",
     "step 1: enter: 150 is outside 0..100 for \"Texture Opacity (%)  \""},
    {"EnvelopeOfTooManyKeys", "$D/new.vlt --script $D/keys.json --snapshots $D", "",
     "step 1: an envelope holds at most 10000 keys, the edit gives 10001"},
};

class BadInput : public EditToolTest, public ::testing::WithParamInterface<BadInputCase> {};

// Each pass searches from the beginning again until no mark is left, so the folder's own path must
// not contain "$D".
std::string expand(std::string text, const fs::path &dir) {
    for (std::size_t at; (at = text.find("$D")) != std::string::npos;) {
        text.replace(at, 2, dir.string());
    }
    return text;
}

// Under the sanitizers, LeakSanitizer lists the library leaks it was told to ignore (see
// tests/lsan.supp) after the tool's own output.
std::string withoutSuppressionSummary(const std::string &err) {
    // The cut is made one character past the match, which keeps the newline that ends the tool's
    // last line; the one-line check below counts on it.
    const std::size_t at = err.find(
        "\n-----------------------------------------------------\n"
        "Suppressions used:");
    return at == std::string::npos ? err : err.substr(0, at + 1);
}

TEST_P(BadInput, IsRefusedWithStatusTwoAndWritesNothing) {
    const BadInputCase &c = GetParam();
    writeText(path("damaged.vlt"), "VLTD but far too short");
    writeText(path("foreign.vlt"), "\x89PNG\r\n\x1a\n not a preset at all");
    // The length is given because the bytes include zeros: without it the string would end after
    // its first byte.
    writeText(path("damaged.stream"), std::string("\xd2\x00\x00\x00\x01", 5));
    writeText(path("s.json"), R"({"actions": [{"ok": true}]})");
    writeText(path("scene.json"), R"({"objects": [{"name": "Ball", "shape": "sphere",
        "velluto": [{"settings": {"disabled": true}}]}]})");
    writeText(path("ok.json"), R"(["ok"])");
    // The js delimiter is needed because the label ends in a parenthesis followed by a quote,
    // which would close a plain raw string in the middle of the label.
    writeText(path("nan.json"), R"js([{"enter": "Texture Size (m)", "text": "nan"}, "ok"])js");
    writeText(path("huge.json"), R"js([{"enter": "Texture Size (m)", "text": "1e400"}, "ok"])js");
    writeText(path("slider.json"),
              R"js([{"enter": "Texture Opacity (%)  ", "text": "150"}, "ok"])js");
    writeText(path("load-pipe.json"), "[{\"chooseFile\": \"Load\", \"path\": \"" +
                                          path("pipe.vlt").string() + "\"}, \"ok\"]");
    std::string keys;
    // The loop includes 10000, so it writes 10001 keys, one more than the limit named in the
    // expected message.
    for (int k = 0; k <= 10000; ++k) {
        keys += (k == 0 ? "" : ", ") + std::string("{\"frame\": ") + std::to_string(k) +
                ", \"values\": [1]}";
    }
    // The answer stands before the click on "E" because it has to be queued when the click asks
    // for it.
    writeText(path("keys.json"), "[{\"answerEnvelopeEdit\": 1, \"keys\": [" + keys +
                                     "]}, {\"click\": \"E\"}, \"ok\"]");
    // Opening a pipe that has no writer blocks, and /dev/zero never ends. A tool that tried to
    // read either would hang, so those rows run under timeout, whose own exit status then fails
    // the test.
    ASSERT_EQ(mkfifo(path("pipe.json").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(path("pipe.vlt").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", path("zero.json"));
    // Taken after the fixtures are in place, so a difference later on can only come from the run.
    const auto before = contents();
    const RunResult result = runTool(expand(c.arguments, dir()), c.environment);
    EXPECT_EQ(result.status, kBadInput) << result.err;
    EXPECT_NE(result.err.find(c.expected), std::string::npos) << result.err;
    // With start position 0, rfind tries the beginning of the text alone, so this is a prefix
    // test.
    EXPECT_EQ(result.err.rfind("velluto-edit: ", 0), 0u) << result.err;
    // One line, and nothing of a sanitizer's.
    const std::string said = withoutSuppressionSummary(result.err);
    // The first newline must also be the last character, which means exactly one finished line.
    // For empty text both sides would be npos and agree, but the prefix check above has failed by
    // then.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << result.err;
    EXPECT_EQ(result.err.find("Sanitizer"), std::string::npos) << result.err;
    EXPECT_EQ(contents(), before);
    for (const auto &entry : fs::directory_iterator(dir())) {
        EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos)
            << entry.path();
    }
}

// The outer param is GoogleTest's info object and the inner one the table row. Row names become
// test names, so they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BadInput, ::testing::ValuesIn(kCases),
                         [](const auto &param) { return std::string(param.param.name); });

}  // namespace
