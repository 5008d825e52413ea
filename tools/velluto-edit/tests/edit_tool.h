// Running velluto-edit as a program from the tests: a folder of the test's own, files in it,
// the exit status and both outputs of a run.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "temp_folder.h"

namespace edit_test {

namespace fs = std::filesystem;

inline constexpr int kCancelled = 1;
inline constexpr int kBadInput = 2;

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string readText(const fs::path &path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void writeText(const fs::path &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string quoted(const fs::path &path) {
    return "'" + path.string() + "'";
}

class EditToolTest : public ::testing::Test {
  protected:
    fs::path path(const std::string &name) const { return dir_ / name; }
    const fs::path &dir() const { return dir_; }

    // `environment` goes before the command, e.g. "DISPLAY=:5" or "env -u DISPLAY".
    RunResult runTool(const std::string &arguments, const std::string &environment = "") const {
        const fs::path out = dir_ / ".stdout", err = dir_ / ".stderr";
        const std::string command = environment + " '" + VELLUTO_EDIT_EXECUTABLE + "' " +
                                    arguments + " > " + quoted(out) + " 2> " + quoted(err);
        RunResult result;
        const int raw = std::system(command.c_str());
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = readText(out);
        result.err = readText(err);
        fs::remove(out);
        fs::remove(err);
        return result;
    }

    // Every file in the folder (outputs of runs aside) with its contents.
    std::map<std::string, std::string> contents() const {
        std::map<std::string, std::string> files;
        for (const auto &entry : fs::recursive_directory_iterator(dir_)) {
            if (entry.is_regular_file()) files[entry.path().string()] = readText(entry.path());
        }
        return files;
    }

  private:
    // VELLUTO_KEEP_TEST_FILES keeps the folder, to look at what a run wrote.
    const testsupport::TempFolder folder_;
    const fs::path dir_ = folder_.path();
};

}  // namespace edit_test
