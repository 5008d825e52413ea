// The job console: log lines pass above the status line, which comes back below them; with no
// terminal only the log lines are written.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "job_console.h"

namespace render {
namespace {

// Flushes first so that buffered output reaches the file, then rewinds, because writing leaves the
// position at the end. An empty file gives an empty string.
std::string contents(std::FILE *file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
    return text;
}

// A carriage return, then the ANSI sequence that clears from the cursor to the end of the line.
constexpr const char *kErase = "\r\x1b[K";

TEST(JobConsole, ErasesTheStatusForALogLineAndDrawsItAgain) {
    std::FILE *log = std::tmpfile();
    std::FILE *terminal = std::tmpfile();
    ASSERT_NE(log, nullptr);
    ASSERT_NE(terminal, nullptr);
    {
        // The inner block ends the console's life before the files are read, so anything its
        // destructor wrote would show up too.
        JobConsole console(true, log, terminal);
        console.setStatus("frame 2 [#...] 10%");
        console.log("Frame 1 (1/2): f_0001.png, 0.50 s");
        console.clearStatus();
        console.log("Frame 2 (2/2): f_0002.png, 0.50 s");
    }
    EXPECT_EQ(contents(log),
              "Frame 1 (1/2): f_0001.png, 0.50 s\nFrame 2 (2/2): f_0002.png, 0.50 s\n");
    const std::string status = "frame 2 [#...] 10%";
    // setStatus erases and draws, the first log line erases and redraws, clearStatus erases. The
    // second log line finds no status and adds nothing here.
    EXPECT_EQ(contents(terminal), kErase + status + kErase + status + kErase);
    std::fclose(log);
    std::fclose(terminal);
}

TEST(JobConsole, WithoutATerminalWritesOnlyTheLog) {
    std::FILE *log = std::tmpfile();
    std::FILE *terminal = std::tmpfile();
    ASSERT_NE(log, nullptr);
    ASSERT_NE(terminal, nullptr);
    {
        JobConsole console(false, log, terminal);
        console.setStatus("frame 1 [....] 0%");
        console.log("Frame 1 (1/1): f.png, 0.10 s");
    }
    EXPECT_EQ(contents(log), "Frame 1 (1/1): f.png, 0.10 s\n");
    EXPECT_EQ(contents(terminal), "");
    std::fclose(log);
    std::fclose(terminal);
}

}  // namespace
}  // namespace render
