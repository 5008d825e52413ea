// A file name of the running test's own: ctest runs tests in parallel processes, so fixed names
// in the shared temporary directory would collide.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace testsupport {

inline std::filesystem::path tempPath(const std::string &name) {
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    std::string prefix = test == nullptr ? "velluto" : std::string(test->test_suite_name()) + "." +
                                                           test->name();
    for (char &c : prefix) {
        if (c == '/') c = '_';
    }
    return std::filesystem::path(testing::TempDir()) /
           (prefix + "." + std::to_string(getpid()) + "." + name);
}

}  // namespace testsupport
