// The farm side of velluto-render end to end: a log line per frame on a pipe, a chunk with no
// frames, and frame specifications and chunks refused in one line with exit status 2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kScene = fs::path(RENDER_TEST_DATA) / "split_scene.json";

// What one run left behind. The status keeps -1 unless the command exited by itself, so a run that
// never ended normally matches neither 0 nor 2.
struct RunResult {
    int status = -1;
    std::vector<std::string> output;  // standard output, by line
    std::string errors;
};

// A file that cannot be opened gives an empty text, not a failure, so the checks on the text are
// what notice it.
std::string textOf(const fs::path &file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class FarmOptions : public testing::Test {
  protected:
    // Standard output goes to a file: a pipe's behaviour, no terminal.
    RunResult render(const std::string &options) {
        // Each call overwrites both files, while the images stay in the folder. A second call in
        // one test therefore meets the frames of the first.
        const fs::path out = temp_.path() / "stdout.txt";
        const fs::path err = temp_.path() / "stderr.txt";
        // Paths stand in single quotes, but the options go in bare, so the shell splits them into
        // words and turns '' into an empty argument.
        const std::string command = std::string("'") + VELLUTO_RENDER_EXECUTABLE + "' --module '" +
                                    VELLUTO_MODULE_PATH + "' '" + kScene.string() + "' -o '" +
                                    (temp_.path() / "f_####.png").string() + "' " + options +
                                    " > '" + out.string() + "' 2> '" + err.string() + "'";
        RunResult run;
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, not an exit code: exit 2 arrives encoded and has to
        // be unpacked.
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::istringstream lines(textOf(out));
        for (std::string line; std::getline(lines, line);) run.output.push_back(line);
        run.errors = textOf(err);
        return run;
    }

    // GoogleTest builds a new fixture object for each test, so frames are shared only between the
    // runs of one test.
    const testsupport::TempFolder temp_;
};

// 2-8x3 steps from 2 by 3 and selects 2, 5 and 8.
TEST_F(FarmOptions, LogALinePerFrameOnAPipeInOrder) {
    const RunResult run = render("--frames 2-8x3");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.output.size(), 4u);  // three frames and the summary
    const int frames[] = {2, 5, 8};
    for (int i = 0; i < 3; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f_%04d.png", frames[i]);
        // regex_match has to cover the whole line. For i = 1 the pattern accepts "Frame 5 (2/3):
        // /some/folder/f_0005.png, 0.12 s": the frame's own number first, then its place in the
        // run.
        const std::regex line("Frame " + std::to_string(frames[i]) + " \\(" +
                              std::to_string(i + 1) + "/3\\): .*/" + name +
                              ", [0-9]+\\.[0-9]{2} s");
        EXPECT_TRUE(std::regex_match(run.output[static_cast<std::size_t>(i)], line))
            << run.output[static_cast<std::size_t>(i)];
        EXPECT_TRUE(fs::exists(temp_.path() / name));
    }
    // No progress bar off a terminal.
    EXPECT_EQ(run.errors, "");
}

// The first run leaves f_0003.png for the second to find. The skipped frame has no place in the
// count, so frame 4 is 1/1 and not 2/2.
TEST_F(FarmOptions, LogTheFramesSkippedBecauseTheirFilesExist) {
    ASSERT_EQ(render("--frames 3").status, 0);
    const RunResult run = render("--frames 3-4 --skip-existing");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_GE(run.output.size(), 2u);
    EXPECT_TRUE(
        std::regex_match(run.output[0], std::regex("Frame 3: .*/f_0003.png exists, skipped")))
        << run.output[0];
    EXPECT_TRUE(
        std::regex_match(run.output[1], std::regex("Frame 4 \\(1/1\\): .*/f_0004.png, .* s")))
        << run.output[1];
}

// The exit status goes to a file because the pipeline's own status is that of `true`. The
// assertion on std::system thus only shows that the shell ran; the renderer's result is the "0"
// read back from the file.
TEST_F(FarmOptions, GoOnWhenTheLogsReaderGoesAway) {
    const fs::path status = temp_.path() / "status.txt";
    // `true` ends at once, so every log line meets a closed pipe.
    const std::string command =
        std::string("('") + VELLUTO_RENDER_EXECUTABLE + "' --module '" + VELLUTO_MODULE_PATH +
        "' '" + kScene.string() + "' -o '" + (temp_.path() / "f_####.png").string() +
        "' --frames 1-4 2>/dev/null; echo $? > '" + status.string() + "') | true";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(textOf(status), "0\n");
    for (int frame = 1; frame <= 4; ++frame) {
        EXPECT_TRUE(fs::exists(temp_.path() / ("f_000" + std::to_string(frame) + ".png"))) << frame;
    }
}

// Two frames in four chunks fill the first two chunks with one frame each, which leaves chunk 3
// empty. That counts as success, so a farm task without work does not fail.
TEST_F(FarmOptions, AChunkPastTheLastFrameRendersNothingAndSucceeds) {
    const RunResult run = render("--frames 1-2 --chunk 3/4");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_FALSE(run.output.empty());
    EXPECT_EQ(run.output[0], "No frames to render: this chunk of the 2 frames asked for is empty");
    // The folder also holds the captured stdout.txt and stderr.txt, so the check goes by extension
    // and does not ask for an empty folder.
    for (const auto &entry : fs::directory_iterator(temp_.path())) {
        EXPECT_NE(entry.path().extension(), ".png") << entry.path();
    }
}

struct Refused {
    const char *options;
    const char *message;  // the start of the one line on standard error
};

// FarmOptions already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class RefusedOptions : public FarmOptions, public testing::WithParamInterface<Refused> {};

TEST_P(RefusedOptions, EndWithStatus2AndOneLine) {
    const RunResult run = render(GetParam().options);
    EXPECT_EQ(run.status, 2);
    // rfind with position 0 matches only at the start, so this is a prefix test. It also rejects
    // an empty text, which the newline check below would let through: there npos equals size() - 1
    // after wrapping.
    EXPECT_EQ(run.errors.rfind(std::string("velluto-render: ") + GetParam().message, 0), 0u)
        << run.errors;
    // The first newline must be the last character, which means exactly one line, properly ended.
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
    EXPECT_TRUE(run.output.empty());
}

// The expected texts stop before the part that quotes the input. In the last case the shell turns
// '' into an empty value for --chunk, while its frame range is valid, so the message must be about
// the chunk.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedOptions,
    testing::Values(Refused{"--frames 1-9x0", "--frames: expected a frame N or a range A-B"},
                    Refused{"--frames 1,,3", "--frames: expected a frame N or a range A-B"},
                    Refused{"--frames 9-1", "--frames: expected a frame N or a range A-B"},
                    Refused{"--chunk 0/4", "--chunk: expected K/N with 1 <= K <= N"},
                    Refused{"--chunk 5/4", "--chunk: expected K/N with 1 <= K <= N"},
                    Refused{"--chunk 2", "--chunk: expected K/N with 1 <= K <= N"},
                    Refused{"--frames 1-4 --chunk ''", "--chunk: expected K/N"}));

}  // namespace
