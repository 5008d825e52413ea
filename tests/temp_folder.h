// A folder of the running test's own in the temporary directory, removed with everything in it
// when the object goes, whether the test passed or failed. ctest runs tests in parallel
// processes (and two build trees may run at once), so every folder gets a name no other can
// have. VELLUTO_KEEP_TEST_FILES keeps the folders, to look at what a run wrote.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

// "Suite.Test", with the slashes of parameterised names made plain characters so that the
// name stays one folder.
inline std::string runningTestName() {
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        test == nullptr ? "velluto" : std::string(test->test_suite_name()) + "." + test->name();
    for (char &c : name) {
        if (c == '/') c = '_';
    }
    return name;
}

class TempFolder {
  public:
    // The folder's name begins with `stem`: the running test's name unless a path must stay
    // short.
    explicit TempFolder(const std::string &stem = runningTestName()) {
        std::string pattern =
            (std::filesystem::path(testing::TempDir()) / (stem + ".XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
        }
        path_ = pattern;
    }
    ~TempFolder() {
        if (std::getenv("VELLUTO_KEEP_TEST_FILES") != nullptr) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::filesystem::path &path() const { return path_; }
    std::filesystem::path file(const std::string &name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

}  // namespace testsupport
