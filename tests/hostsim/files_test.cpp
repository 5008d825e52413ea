// Files read whole only when they are regular files within the reader's cap, and files written
// whole or not at all.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hostsim/regular_file.h"
#include "hostsim/whole_file.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct ReadCase {
    const char *name;  // in the test's folder, or an absolute path
    std::uintmax_t cap;
    // Compared as a whole text, so the wording and the byte counts in it are part of what the test
    // fixes.
    const char *problem;  // "" when the file is read
};

TEST(RegularFile, ReadsOnlyRegularFilesWithinTheCap) {
    const testsupport::TempFolder folder;
    // The unnamed stream is closed at the end of the statement, so the ten bytes are in the file
    // before it is read.
    std::ofstream(folder.path() / "ten.txt") << "0123456789";
    // Opening a pipe for reading normally waits for a writer, and none comes here. The reader has
    // to reject it without getting stuck.
    ASSERT_EQ(mkfifo((folder.path() / "pipe").c_str(), 0600), 0);
    // The link leads to a device that never reaches its end, so reading until the end of the file
    // would not stop.
    fs::create_symlink("/dev/zero", folder.path() / "zero");
    fs::create_symlink(folder.path() / "ten.txt", folder.path() / "link.txt");
    fs::create_directory(folder.path() / "folder");
    // The cap is inclusive: ten bytes pass with a cap of 10 and fail with 9. A link to a regular
    // file is read like the file itself, and a path that runs through a regular file counts as not
    // found.
    const ReadCase cases[] = {
        {"ten.txt", 10, ""},
        {"link.txt", 10, ""},
        {"ten.txt", 9, "is larger than such a file may be (10 bytes; at most 9 bytes)"},
        {"pipe", 1 << 20, "is not a regular file"},
        {"zero", 1 << 20, "is not a regular file"},
        {"folder", 1 << 20, "is a folder, not a file"},
        {"absent", 1 << 20, "not found"},
        {"ten.txt/below", 1 << 20, "not found"},
    };
    for (const ReadCase &c : cases) {
        std::string bytes = "untouched";
        const std::string problem = hostsim::readRegularFile(folder.path() / c.name, c.cap, bytes);
        EXPECT_EQ(problem, c.problem) << c.name;
        // On failure the output string must keep its earlier content, so a caller never sees part
        // of a file.
        EXPECT_EQ(bytes, *c.problem == '\0' ? "0123456789" : "untouched") << c.name;
        // The check without reading must give the same answer as the reader in every case.
        EXPECT_EQ(hostsim::regularFileProblem(folder.path() / c.name, c.cap), c.problem) << c.name;
    }
}

// Global because the notice is a plain function pointer and cannot carry state. A null path,
// recorded as "(none)", means that no partial file is left to look after.
std::vector<std::string> noticed;
void notice(const char *path) {
    noticed.emplace_back(path == nullptr ? "(none)" : path);
}

TEST(WholeFile, IsRenamedIntoPlaceOnlyWhenComplete) {
    const testsupport::TempFolder folder;
    const fs::path target = folder.path() / "shot.png";
    hostsim::setPartialFileNotice(&notice);
    noticed.clear();
    std::string temporary;
    EXPECT_TRUE(hostsim::writeWholeFile(target.string(), [&](const std::string &file) {
        temporary = file;
        std::ofstream(file) << "whole";
        return true;
    }));
    // The temporary file is announced once before the write and withdrawn once after it.
    EXPECT_EQ(noticed, (std::vector<std::string>{temporary, "(none)"}));
    // The temporary file lies in the target's own folder, which keeps the rename within one file
    // system.
    EXPECT_EQ(fs::path(temporary).parent_path(), folder.path());
    EXPECT_EQ(fs::path(temporary).filename().string().front(), '.');
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "whole");

    // A failed write leaves the earlier file and no temporary one.
    EXPECT_FALSE(hostsim::writeWholeFile(target.string(), [](const std::string &file) {
        std::ofstream(file) << "half";
        return false;
    }));
    // A folder where the file would go: the rename fails.
    fs::create_directory(folder.path() / "taken.png");
    // With an entry inside, the folder cannot be removed or replaced the way an empty one might
    // be.
    fs::create_directory(folder.path() / "taken.png" / "inside");
    EXPECT_FALSE(hostsim::writeWholeFile((folder.path() / "taken.png").string(),
                                         [](const std::string &file) {
                                             std::ofstream(file) << "whole";
                                             return true;
                                         }));
    // The notice is shared by the whole process, so it is removed before other tests write files.
    hostsim::setPartialFileNotice(nullptr);
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder.path())) {
        names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no particular order. The exact comparison afterwards shows that
    // neither failed write left its temporary file behind.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"shot.png", "taken.png"}));
    std::ifstream again(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), "whole");
}

}  // namespace
