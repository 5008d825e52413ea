// velluto-preset run as a program: dump/build round trips through files, info, and the exit
// status and messages for damaged, foreign and missing files and bad JSON.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "preset_cases.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program through the shell and judges it by exit status, output streams and the
// files it leaves. A test writes its inputs into the fixture's folder, calls run with quoted
// paths, and compares the captured text or the produced bytes. Valid presets must survive dump and
// build unchanged, while damaged, foreign or missing input must end with this status and a message
// naming the file. Because run deletes its own capture files, a look at the folder afterwards
// shows just what the test and the program put there.
constexpr int kBadInput = 2;
// The block count lies eight bytes before the first block. Both offsets belong to the file layout
// and must move with it, or the patches below hit other fields.
constexpr std::size_t kSpectrumCountOffset = 5004;
constexpr std::size_t kFirstBlockOffset = 5012;

struct RunResult {
    // Stays -1 unless the program exits by itself, so a crash matches neither success nor
    // kBadInput.
    int status = -1;
    std::string out;
    std::string err;
};

// Binary mode keeps line ends and zero bytes as they are. A file that cannot be opened reads as an
// empty string, so a missing output shows up as a failed comparison.
std::string readText(const fs::path &path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<unsigned char> readBytes(const fs::path &path) {
    const std::string text = readText(path);
    return {text.begin(), text.end()};
}

void writeBytes(const fs::path &path, const std::vector<unsigned char> &bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

void writeText(const fs::path &path, const std::string &text) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the program starts.
    std::ofstream(path, std::ios::binary) << text;
}

// Writes the lowest byte first: 1025 is 0x401 and becomes 01 04 00 00. The conversion to unsigned
// keeps the shifts plain for negative values.
void putInt32(std::vector<unsigned char> &bytes, std::size_t at, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(bits >> (8 * i));
}

// Each test works in a directory of its own, removed afterwards.
class PresetTool : public ::testing::Test {
  protected:
    fs::path path(const std::string &name) const { return dir_ / name; }

    // Arguments go into the shell command as they are, so file names must come from quoted().
    // Output and errors go to separate files, which lets a test require one to be empty while it
    // searches the other.
    RunResult run(const std::string &arguments) const {
        const fs::path out = path("stdout.txt"), err = path("stderr.txt");
        const std::string command = std::string("'") + VELLUTO_PRESET_EXECUTABLE + "' " +
                                    arguments + " > '" + out.string() + "' 2> '" + err.string() +
                                    "'";
        RunResult result;
        const int raw = std::system(command.c_str());
        // std::system returns a wait status rather than the exit code, so it has to be unpacked
        // first.
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = readText(out);
        result.err = readText(err);
        // Removed before returning, because filesLeft would otherwise count them as leftovers of
        // the program.
        fs::remove(out);
        fs::remove(err);
        return result;
    }

    // The single quotes keep a path with spaces together as one argument; the name itself must not
    // contain a single quote.
    std::string quoted(const std::string &name) const { return "'" + path(name).string() + "'"; }

    // The order of directory entries is unspecified, so callers compare a single name, a count or
    // emptiness.
    std::vector<std::string> filesLeft() const {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

  private:
    // Must stay declared before dir_, which is initialised from it. Members are initialised in
    // order of declaration.
    const testsupport::TempFolder folder_;
    const fs::path dir_ = folder_.path();
};

TEST_F(PresetTool, DumpThenBuildReproducesEveryFileByteForByte) {
    for (const auto &presetCase : preset_tool_test::writerCases()) {
        SCOPED_TRACE(presetCase.name);
        const std::vector<unsigned char> file = preset_tool_test::presetBytes(presetCase);
        writeBytes(path("in.vlt"), file);
        const RunResult dump = run("dump " + quoted("in.vlt"));
        // Stops the test instead of going on: the file names are reused, and after a failed step
        // out.vlt could still hold the previous case.
        ASSERT_EQ(dump.status, 0) << dump.err;
        writeText(path("in.json"), dump.out);
        const RunResult build = run("build " + quoted("in.json") + " -o " + quoted("out.vlt"));
        ASSERT_EQ(build.status, 0) << build.err;
        EXPECT_EQ(readBytes(path("out.vlt")), file);
    }
}

TEST_F(PresetTool, InfoSummarisesChannelsImagesModesAndEnvelopes) {
    writeText(path("look.json"), R"({
        "channels": {
            "Color": {"textureImageName": "wood.png", "alphaImageName": "mask.png",
                      "compositeMode": "Overlay", "textureType": "Cubic Image Map",
                      "textureAxis": "Y Axis",
                      "opacityEnv": {"keys": [{"frame": 0, "values": [0]},
                                              {"frame": 30, "values": [100]}]}},
            "Reflectivity": {"ignoreImage": true, "fixedValue": 25}
        },
        "spectra": [{}, {}]
    })");
    // Building the input from JSON keeps the example readable; the settings left out take their
    // defaults.
    ASSERT_EQ(run("build " + quoted("look.json") + " -o " + quoted("look.vlt")).status, 0);
    const RunResult info = run("info " + quoted("look.vlt"));
    ASSERT_EQ(info.status, 0) << info.err;
    // Looks for fragments, so the layout of the summary may change as long as these facts stay in
    // it.
    for (const char *expected :
         {"look.vlt", "Channels in use: Color, Reflectivity", "image \"wood.png\"",
          "alpha \"mask.png\"", "Overlay, Cubic Image Map, Y Axis", "fixed value 25 %",
          "opacityEnv of Color (2 keys)", "2 blocks"}) {
        EXPECT_NE(info.out.find(expected), std::string::npos) << expected << "\n" << info.out;
    }
}

TEST_F(PresetTool, DamagedAndForeignFilesAreRefusedWithTheirName) {
    const std::vector<unsigned char> plain =
        preset_tool_test::presetBytes(preset_tool_test::writerCases()[0]);
    std::vector<unsigned char> withEnvelope = plain;
    {
        velluto::PresetData data = preset_tool_test::defaultPreset();
        data.envelopes[0] = preset_tool_test::envelopeWithKeys(2, 1);
        withEnvelope = velluto::serializePreset(data);
    }
    // The first envelope entry: its flag, then key count, header word, value count.
    const std::size_t envelopeAt = kFirstBlockOffset + sizeof(velluto::SpectrumBlock);
    // Takes the bytes by value, so each case damages its own copy. Within an envelope entry the
    // key count is at +4 and the value count at +12, as each word takes four bytes.
    auto patched = [](std::vector<unsigned char> bytes, std::size_t at, std::int32_t value) {
        putInt32(bytes, at, value);
        return bytes;
    };
    // The size must not exceed the length of the input, since the end iterator is computed without
    // a check.
    auto cut = [](const std::vector<unsigned char> &bytes, std::size_t size) {
        return std::vector<unsigned char>(bytes.begin(), bytes.begin() + size);
    };
    const std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0,
                                            0,    13,  'I', 'H', 'D',  'R',  0,    0,    0, 1};
    // `expected` is the part of the message that tells the kinds of damage apart: a wrong magic,
    // an early end, or a count with its value.
    struct Case {
        const char *name;
        std::vector<unsigned char> bytes;
        const char *expected;
    } cases[] = {
        {"wrong-magic.vlt", patched(plain, 0, 0x58544c56), "\"VLTD\""},  // "VLTX"
        {"empty.vlt", {}, "\"VLTD\""},
        {"cut-in-magic.vlt", cut(plain, 3), "\"VLTD\""},
        {"cut-in-fixed-part.vlt", cut(plain, 1000), "ends early"},
        {"cut-before-blocks.vlt", cut(plain, kFirstBlockOffset), "ends early"},
        {"cut-in-block.vlt", cut(plain, kFirstBlockOffset + 50), "ends early"},
        {"cut-in-envelopes.vlt", cut(plain, envelopeAt + 10), "ends early"},
        // Cut inside the keys: the key count no longer fits the bytes left.
        {"cut-in-keys.vlt", cut(withEnvelope, envelopeAt + 4 + 16 + 20), "key count 2"},
        {"cut-in-tail.vlt", cut(plain, plain.size() - 1), "ends early"},
        {"no-blocks.vlt", patched(plain, kSpectrumCountOffset, 0), "spectrum count 0"},
        {"too-many-blocks.vlt", patched(plain, kSpectrumCountOffset, 1025), "spectrum count 1025"},
        {"seventeen-values.vlt", patched(withEnvelope, envelopeAt + 12, 17), "value count 17"},
        {"impossible-keys.vlt", patched(withEnvelope, envelopeAt + 4, 50000), "key count 50000"},
        {"picture.png", png, "\"VLTD\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path(c.name), c.bytes);
        // Both commands read the same files, and each has to refuse them.
        for (const char *command : {"dump ", "info "}) {
            const RunResult result = run(command + quoted(c.name));
            EXPECT_EQ(result.status, kBadInput);
            EXPECT_NE(result.err.find(path(c.name).string()), std::string::npos) << result.err;
            EXPECT_NE(result.err.find(c.expected), std::string::npos) << result.err;
            // A refused file must not leave half a dump on standard output, where it could be
            // redirected into a file and taken for a whole one.
            EXPECT_EQ(result.out, "");
        }
    }
}

TEST_F(PresetTool, MissingFilesAreNamed) {
    for (const std::string &command :
         {"dump " + quoted("absent.vlt"), "info " + quoted("absent.vlt"),
          "build " + quoted("absent.json") + " -o " + quoted("out.vlt")}) {
        SCOPED_TRACE(command);
        const RunResult result = run(command);
        EXPECT_EQ(result.status, kBadInput);
        // The fragment ends at the dot, so it fits the .vlt and the .json name alike.
        EXPECT_NE(result.err.find("absent."), std::string::npos) << result.err;
    }
    // The build must not create out.vlt when its input cannot be read.
    EXPECT_TRUE(filesLeft().empty());
}

TEST_F(PresetTool, BadJsonNamesThePlaceAndLeavesNoOutput) {
    // `place` is a line and column for text that does not parse, and a pointer for valid JSON with
    // a wrong value. The first text has 14 characters and breaks off, so its error is at column
    // 15.
    struct Case {
        const char *json;
        const char *place;
    } cases[] = {
        {"{\"channels\": {", "line 1, column 15"},
        {"not json", "line 1, column"},
        {R"({"channels": {"Color": {"shininess": 3}}})", "/channels/Color/shininess"},
        {R"({"hue": [1]})", "/hue"},
        {R"({"channels": {"Diffuse": {"textureType": "Planar Image Map"}}})",
         "/channels/Diffuse/textureType"},
        {R"({"spectra": [{}, {"Color": {"active": [1, 1, 1]}}]})", "/spectra/1/Color/active"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        writeText(path("bad.json"), c.json);
        const RunResult result = run("build " + quoted("bad.json") + " -o " + quoted("out.vlt"));
        EXPECT_EQ(result.status, kBadInput);
        EXPECT_NE(result.err.find(path("bad.json").string()), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.place), std::string::npos) << result.err;
        // Comparing the whole listing also catches a partial or temporary file under some other
        // name.
        EXPECT_EQ(filesLeft(), std::vector<std::string>{"bad.json"});
    }
}

TEST_F(PresetTool, BadJsonLeavesAnEarlierOutputUntouched) {
    // The case with three blocks differs from the default preset, so a file rewritten with
    // defaults would be noticed.
    const std::vector<unsigned char> earlier =
        preset_tool_test::presetBytes(preset_tool_test::writerCases()[1]);
    writeBytes(path("out.vlt"), earlier);
    writeText(path("bad.json"), R"({"keyColors": "red"})");
    const RunResult result = run("build " + quoted("bad.json") + " -o " + quoted("out.vlt"));
    EXPECT_EQ(result.status, kBadInput);
    EXPECT_NE(result.err.find("/keyColors"), std::string::npos) << result.err;
    EXPECT_EQ(readBytes(path("out.vlt")), earlier);
    // The earlier output and the bad input; a temporary file left by the failed build would make
    // three.
    EXPECT_EQ(filesLeft().size(), 2u);
}

}  // namespace
