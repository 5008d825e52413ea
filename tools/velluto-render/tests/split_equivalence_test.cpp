// A frame does not depend on how a job is split: rendered in one run, in chunks of any size in
// any order, one frame per run, or on another thread count, every frame's file is the same,
// byte for byte. The scenes carry what adds up from frame to frame in the shader (texture
// velocity, a velocity envelope) beside envelopes and spectrum morphs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = RENDER_TEST_DATA;

// Small frames: what is compared is the bytes, not the picture.
constexpr int kDemoWidth = 64;
constexpr int kDemoHeight = 48;

std::string quoted(const fs::path &path) {
    return "'" + path.string() + "'";
}

std::string fileBytes(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One way to cut the job: the runs, each with its own options, in the order they run.
struct Split {
    const char *name;
    std::vector<std::string> runs;
};

class SplitJobs : public testing::Test {
  protected:
    // Runs velluto-render; the status, with standard error kept for a failure's message.
    int render(const fs::path &scene, const fs::path &output, const std::string &options) {
        const fs::path errors = temp_.path() / "stderr.txt";
        const std::string command = quoted(VELLUTO_RENDER_EXECUTABLE) + " --module " +
                                    quoted(VELLUTO_MODULE_PATH) + " " + quoted(scene) + " -o " +
                                    quoted(output) + " " + options + " > /dev/null 2> " +
                                    quoted(errors);
        const int raw = std::system(command.c_str());
        lastErrors_ = fileBytes(errors);
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    // The demo at a small size, written out as a scene file.
    fs::path smallDemo() {
        const fs::path folder = temp_.path() / "demo";
        const std::string command =
            quoted(VELLUTO_RENDER_EXECUTABLE) + " --write-demo " + quoted(folder) + " > /dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0);
        const fs::path scene = folder / "demo.json";
        std::ifstream in(scene);
        nlohmann::json json = nlohmann::json::parse(in);
        json["image"]["width"] = kDemoWidth;
        json["image"]["height"] = kDemoHeight;
        std::ofstream(scene) << json.dump(2);
        return scene;
    }

    // Renders the scene's frames whole on one thread, then in every split, and compares.
    void expectEverySplitTheSame(const fs::path &scene, int first, int last,
                                 const std::vector<Split> &splits) {
        const fs::path whole = temp_.path() / "whole";
        fs::create_directories(whole);
        ASSERT_EQ(render(scene, whole / "f_####.png", "--threads 1"), 0) << lastErrors_;
        for (const Split &split : splits) {
            const fs::path folder = temp_.path() / split.name;
            fs::create_directories(folder);
            for (const std::string &options : split.runs) {
                ASSERT_EQ(render(scene, folder / "f_####.png", options), 0)
                    << split.name << ", " << options << ": " << lastErrors_;
            }
            for (int frame = first; frame <= last; ++frame) {
                char name[32];
                std::snprintf(name, sizeof name, "f_%04d.png", frame);
                ASSERT_TRUE(fs::exists(folder / name)) << split.name << ": " << name;
                EXPECT_TRUE(fileBytes(folder / name) == fileBytes(whole / name))
                    << split.name << ": " << name << " differs from the whole run's";
            }
        }
    }

    // One run per frame, the last frame first.
    static Split framePerRun(int first, int last) {
        Split split{"frame-per-run", {}};
        for (int frame = last; frame >= first; --frame) {
            split.runs.push_back("--frames " + std::to_string(frame) + " --threads 2");
        }
        return split;
    }

    const testsupport::TempFolder temp_;
    std::string lastErrors_;
};

TEST_F(SplitJobs, GiveTheDemosFramesByteForByte) {
    const fs::path scene = smallDemo();
    expectEverySplitTheSame(
        scene, 1, 12,
        {Split{"chunks-of-4-backwards", {"--chunk 3/3", "--chunk 2/3 --threads 3", "--chunk 1/3"}},
         Split{"chunks-of-5-5-2", {"--frames 11-12", "--frames 1-5 --threads 4", "--frames 6-10"}},
         Split{"interleaved", {"--frames 2-12x2 --threads 2", "--frames 1-11x2"}},
         Split{"eleven-chunks",
               {"--chunk 11/11", "--chunk 1/11", "--chunk 6/11", "--chunk 2/11", "--chunk 3/11",
                "--chunk 4/11", "--chunk 5/11", "--chunk 7/11", "--chunk 8/11", "--chunk 9/11",
                "--chunk 10/11"}}});
}

TEST_F(SplitJobs, GiveFramesWithVelocityEnvelopesAndSpectrumMorphsByteForByte) {
    const fs::path scene = kData / "split_scene.json";
    expectEverySplitTheSame(
        scene, 1, 9,
        {framePerRun(1, 9),
         Split{"chunks-of-2-out-of-order",
               {"--chunk 4/5 --threads 3", "--chunk 2/5", "--chunk 5/5", "--chunk 1/5",
                "--chunk 3/5 --threads 5"}},
         Split{"list-and-rest", {"--frames 9,2-6x2 --threads 2", "--frames 1-7x2,8"}}});
}

// Resuming after a task's frames were lost halfway: the frames left render as the whole run
// did, and the ones there stay untouched.
TEST_F(SplitJobs, ResumeWithSkipExistingAsIfNeverStopped) {
    const fs::path scene = kData / "split_scene.json";
    const fs::path whole = temp_.path() / "whole";
    const fs::path resumed = temp_.path() / "resumed";
    fs::create_directories(whole);
    fs::create_directories(resumed);
    ASSERT_EQ(render(scene, whole / "f_####.png", ""), 0) << lastErrors_;
    ASSERT_EQ(render(scene, resumed / "f_####.png", "--frames 1-4"), 0) << lastErrors_;
    std::ofstream(resumed / "f_0003.png") << "a frame that was there already";
    fs::remove(resumed / "f_0002.png");
    ASSERT_EQ(render(scene, resumed / "f_####.png", "--skip-existing"), 0) << lastErrors_;
    for (int frame = 1; frame <= 9; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "f_%04d.png", frame);
        if (frame == 3) {
            EXPECT_EQ(fileBytes(resumed / name), "a frame that was there already");
        } else {
            EXPECT_TRUE(fileBytes(resumed / name) == fileBytes(whole / name)) << name;
        }
    }
}

}  // namespace
