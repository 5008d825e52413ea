// "Info Messages" and "File Request": recorded errors and scripted file choices.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/messages.h"
#include "hostsim/host.h"
#include "temp_folder.h"

namespace {

// The lookup is static and takes no host object, so each test declares its Host before calling
// this. The result is used unchecked: a null would be dereferenced at the call to error.
const host::MessageService *messageService() {
    return static_cast<const host::MessageService *>(
        hostsim::Host::lookup(host::kMessagesName, host::kServiceUseTransient));
}

// Here the pointer looked up is itself the function to call, not a table of functions, hence the
// reinterpret_cast.
host::FileRequestFunction fileRequest() {
    return reinterpret_cast<host::FileRequestFunction>(
        hostsim::Host::lookup(host::kFileRequestName, host::kServiceUseTransient));
}

TEST(Messages, RecordsErrorsInOrder) {
    hostsim::Host host;
    messageService()->error("Velluto", "needs the panel services");
    // A null second line is accepted and recorded as an empty string.
    messageService()->error("second", nullptr);
    // ASSERT stops the test here on a wrong count, so the indexing below cannot run past the end.
    ASSERT_EQ(host.messages().errors().size(), 2u);
    EXPECT_EQ(host.messages().errors()[0].firstLine, "Velluto");
    EXPECT_EQ(host.messages().errors()[0].secondLine, "needs the panel services");
    EXPECT_EQ(host.messages().errors()[1].firstLine, "second");
    EXPECT_EQ(host.messages().errors()[1].secondLine, "");
}

// The arrays start zeroed, so a test that must prove a byte was written or left alone puts its own
// marker in first.
struct Buffers {
    std::array<char, host::kFileRequestLength> name{};
    std::array<char, host::kFileRequestLength> directory{};
    std::array<char, host::kFileRequestLength> fullPath{};
};

// One length serves all three buffers and must not exceed kFileRequestLength, their real size.
// Nonzero means a file was chosen, zero means cancelled.
int request(Buffers &buffers, int length = host::kFileRequestLength) {
    return fileRequest()("Load Preset", buffers.name.data(), buffers.directory.data(),
                         buffers.fullPath.data(), length);
}

TEST(FileRequest, AnswersTheQueuedChoice) {
    hostsim::Host host;
    host.messages().queueFileChoice("/presets/wood/oak.vlt");
    Buffers buffers;
    EXPECT_NE(request(buffers), 0);
    EXPECT_STREQ(buffers.name.data(), "oak.vlt");
    EXPECT_STREQ(buffers.directory.data(), "/presets/wood");
    EXPECT_STREQ(buffers.fullPath.data(), "/presets/wood/oak.vlt");
    EXPECT_EQ(host.messages().fileRequestTitles(), std::vector<std::string>{"Load Preset"});
}

TEST(FileRequest, CancelsWhenToldAndWhenNothingIsQueued) {
    hostsim::Host host;
    // Answers are used up in queue order: the cancel, then the choice, and the third request finds
    // the queue empty.
    host.messages().queueFileCancel();
    host.messages().queueFileChoice("C:\\presets\\wood.vlt");
    Buffers buffers;
    buffers.fullPath[0] = 'x';
    EXPECT_EQ(request(buffers), 0);
    EXPECT_EQ(buffers.fullPath[0], 'x');
    EXPECT_NE(request(buffers), 0);
    EXPECT_STREQ(buffers.name.data(), "wood.vlt");
    EXPECT_STREQ(buffers.directory.data(), "C:\\presets");
    EXPECT_EQ(request(buffers), 0);
}

TEST(FileRequest, StaysWithinTheLengthAndTerminates) {
    hostsim::Host host;
    host.messages().queueFileChoice("/presets/wood/oak.vlt");
    Buffers buffers;
    // With '#' everywhere, the string can only end where the request itself wrote a terminator.
    buffers.fullPath.fill('#');
    // The length counts the terminator: 8 leaves seven characters, so "/presets/wood/oak.vlt"
    // becomes "/preset" with its null at index 7, and index 8 keeps its '#'. "oak.vlt" has exactly
    // seven and survives whole.
    EXPECT_NE(request(buffers, 8), 0);
    EXPECT_STREQ(buffers.fullPath.data(), "/preset");
    EXPECT_EQ(buffers.fullPath[8], '#');
    EXPECT_STREQ(buffers.name.data(), "oak.vlt");
    EXPECT_STREQ(buffers.directory.data(), "/preset");
}

// The plug-in opens what it is handed: a pipe would be waited on, a device read without end.
TEST(FileRequest, RefusesWhatIsNotARegularFileAndSaysWhyOnce) {
    const testsupport::TempFolder folder;
    const std::filesystem::path pipe = folder.path() / "pipe.vlt";
    const std::filesystem::path preset = folder.path() / "oak.vlt";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The temporary stream closes at the end of this statement, so the preset is complete on disk
    // before it is chosen.
    std::ofstream(preset) << "VLTD";
    struct Case {
        std::string chosen;
        bool handedOn;
        std::string refusal;  // expected in the reason; empty when handed on
    };
    const Case cases[] = {
        {pipe.string(), false, "\"" + pipe.string() + "\": not a regular file"},
        {"/dev/zero", false, "\"/dev/zero\": not a regular file"},
        {folder.path().string(), false, "\"" + folder.path().string() + "\": a folder"},
        {preset.string(), true, ""},
        {(folder.path() / "new.vlt").string(), true, ""},  // a name to save under
    };
    for (const Case &c : cases) {
        // A fresh host for each case keeps queued choices and refusals from carrying over.
        hostsim::Host host;
        host.messages().queueFileChoice(c.chosen);
        Buffers buffers;
        buffers.fullPath[0] = 'x';
        EXPECT_EQ(request(buffers) != 0, c.handedOn) << c.chosen;
        if (!c.handedOn) {
            EXPECT_EQ(buffers.fullPath[0], 'x') << c.chosen;
        }
        EXPECT_EQ(host.messages().takeRefusedChoice(), c.refusal) << c.chosen;
        // Taking the reason also clears it, so a second take is empty even after a refusal.
        EXPECT_EQ(host.messages().takeRefusedChoice(), "") << c.chosen;
    }
}

}  // namespace
