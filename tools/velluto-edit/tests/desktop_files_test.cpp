// What makes velluto-edit a desktop program besides its window: --version, and the menu entry,
// icon and manual page that `cmake --install` puts in place.
#include <gtest/gtest.h>

#include <string>

#include "edit_tool.h"

namespace {

using namespace edit_test;

// Adds nothing to the fixture; each test gets a temporary folder of its own, which the install
// below uses as its prefix.
class DesktopFiles : public EditToolTest {};

TEST_F(DesktopFiles, VersionIsPrintedAndIsNoError) {
    const RunResult result = runTool("--version");
    EXPECT_EQ(result.status, 0) << result.err;
    // The whole output is compared, so an extra line on stdout fails too.
    EXPECT_EQ(result.out, std::string("velluto-edit ") + VELLUTO_VERSION + "\n");
}

TEST_F(DesktopFiles, HelpGivesTheExitStatuses) {
    const RunResult result = runTool("--help");
    EXPECT_EQ(result.status, 0) << result.err;
    for (const char *status : {"0 written", "1 cancelled", "2 bad input", "3 the module"}) {
        EXPECT_NE(result.out.find(status), std::string::npos) << status;
    }
}

TEST_F(DesktopFiles, InstallPutsTheMenuEntryItsIconAndTheManualPage) {
    const fs::path prefix = path("prefix");
    // `--prefix` overrides the configured one, so the install stays inside the test's folder.
    const std::string command = std::string("cmake --install '") + VELLUTO_BUILD_DIR +
                                "' --prefix " + quoted(prefix) + " > /dev/null";
    // Asserted, since every check below reads what this install wrote.
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string entry = readText(prefix / "share/applications/velluto-edit.desktop");
    // With position 0, rfind can match only at the very start. A missing file reads as empty text,
    // so it gives npos and fails here.
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << entry;
    // The newlines on both sides demand a whole line: "TryExec=velluto-edit %f" would not match.
    EXPECT_NE(entry.find("\nExec=velluto-edit %f\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=velluto-edit\n"), std::string::npos);
    EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(prefix / "share/icons/hicolor/scalable/apps/velluto-edit.svg"));
    EXPECT_EQ(readText(prefix / "share/man/man1/velluto-edit.1").rfind(".TH VELLUTO-EDIT 1", 0),
              0u);
    EXPECT_TRUE(fs::exists(prefix / "bin/velluto-edit"));
    EXPECT_TRUE(fs::exists(prefix / "lib/velluto/velluto.p"));
    // The installed program runs from where it is.
    const std::string version =
        quoted(prefix / "bin/velluto-edit") + " --version > " + quoted(path("version.txt"));
    // Not runTool, which starts VELLUTO_EDIT_EXECUTABLE instead of the copy under the prefix.
    EXPECT_EQ(std::system(version.c_str()), 0);
    EXPECT_EQ(readText(path("version.txt")), std::string("velluto-edit ") + VELLUTO_VERSION + "\n");
}

}  // namespace
