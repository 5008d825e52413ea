// Object I/O states over memory and files: bytes come back as written, short reads say so.
#include <gtest/gtest.h>

#include "temp_folder.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "hostsim/io_streams.h"

namespace {

// The state is handed around as a plain value, so each call passes its context back explicitly.
// The two writes must append: 3 bytes and then 2 give five in order, and the reader takes those
// five in a single call.
TEST(MemoryStreams, BytesComeBackAsWritten) {
    hostsim::MemoryWriter writer;
    const host::SaveState save = writer.saveState();
    EXPECT_EQ(save.mode, host::kObjectDataMode);
    EXPECT_EQ(save.write(save.context, "abc", 3), 3);
    EXPECT_EQ(save.write(save.context, "de", 2), 2);
    EXPECT_EQ(writer.bytes(), (std::vector<char>{'a', 'b', 'c', 'd', 'e'}));

    hostsim::MemoryReader reader(writer.bytes());
    const host::LoadState load = reader.loadState();
    std::array<char, 5> bytes{};
    EXPECT_EQ(load.read(load.context, bytes.data(), 5), 5);
    EXPECT_EQ(std::string(bytes.data(), 5), "abcde");
}

// Tracks the read position over five bytes. The first call takes 3, the second asks for 4 and gets
// the remaining 2, placed at the start of the buffer, and the third returns 0 as the end-of-data
// answer.
TEST(MemoryStreams, AReadPastTheEndDeliversWhatIsLeft) {
    hostsim::MemoryReader reader({'1', '2', '3', '4', '5'});
    const host::LoadState load = reader.loadState();
    std::array<char, 8> bytes{};
    EXPECT_EQ(load.read(load.context, bytes.data(), 3), 3);
    EXPECT_EQ(load.read(load.context, bytes.data(), 4), 2);
    EXPECT_EQ(std::string(bytes.data(), 2), "45");
    EXPECT_EQ(load.read(load.context, bytes.data(), 4), 0);
}

TEST(MemoryStreams, StatesCarryTheirMode) {
    hostsim::MemoryWriter writer;
    hostsim::MemoryReader reader({});
    EXPECT_EQ(writer.saveState(2).mode, 2);
    EXPECT_EQ(reader.loadState(1).mode, 1);
}

// A negative length must return 0 and append nothing, rather than come back as -3 or turn into a
// huge unsigned size.
TEST(MemoryStreams, NonPositiveLengthsMoveNothing) {
    hostsim::MemoryWriter writer;
    const host::SaveState save = writer.saveState();
    EXPECT_EQ(save.write(save.context, "abc", 0), 0);
    EXPECT_EQ(save.write(save.context, "abc", -3), 0);
    EXPECT_TRUE(writer.bytes().empty());
}

TEST(FileStreams, BytesComeBackAsWrittenWithShortReadAtTheEnd) {
    const testsupport::TempFolder folder;
    const std::filesystem::path path = folder.file("stream.bin");
    {
        // The inner block ends the writer's life before the reader opens the same path. The result
        // of close() is checked on its own because buffered bytes may fail to reach the file only
        // at that point.
        hostsim::FileWriter writer(path.string());
        ASSERT_TRUE(writer.isOpen()) << writer.error();
        const host::SaveState save = writer.saveState();
        EXPECT_EQ(save.write(save.context, "hello", 5), 5);
        EXPECT_TRUE(writer.close()) << writer.error();
    }
    hostsim::FileReader reader(path.string());
    ASSERT_TRUE(reader.isOpen()) << reader.error();
    const host::LoadState load = reader.loadState();
    std::array<char, 8> bytes{};
    EXPECT_EQ(load.read(load.context, bytes.data(), 8), 5);
    EXPECT_EQ(std::string(bytes.data(), 5), "hello");
    EXPECT_EQ(load.read(load.context, bytes.data(), 8), 0);
}

TEST(FileStreams, UnopenableFilesNameTheFile) {
    // The parent directory is absent too, so the writer cannot simply create the file and both
    // classes have to fail on one path.
    const std::string missing = "/nonexistent-directory/object.lwo";
    hostsim::FileReader reader(missing);
    EXPECT_FALSE(reader.isOpen());
    EXPECT_NE(reader.error().find(missing), std::string::npos) << reader.error();
    // A state taken from a stream that failed to open can still be called; it moves 0 bytes.
    const host::LoadState load = reader.loadState();
    std::array<char, 4> bytes{};
    EXPECT_EQ(load.read(load.context, bytes.data(), 4), 0);

    hostsim::FileWriter writer(missing);
    EXPECT_FALSE(writer.isOpen());
    EXPECT_NE(writer.error().find(missing), std::string::npos) << writer.error();
    const host::SaveState save = writer.saveState();
    EXPECT_EQ(save.write(save.context, "abc", 3), 0);
}

}  // namespace
