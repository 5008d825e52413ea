// Both tools under careless or hostile input, one table per kind of fault: each case ends with
// exit status 2, its message on standard error, no sanitizer report and no file (partial or
// hidden) left in the folder. Inputs are small by design, so every run is short and small.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <OpenImageIO/imageio.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "handler/stored_settings.h"
#include "host/module_descriptor.h"
#include "host/shader_handler.h"
#include "hostsim/host.h"
#include "hostsim/io_streams.h"
#include "module/server_entries.h"
#include "persistence/object_stream.h"
#include "persistence/preset_file.h"
#include "record/instance_lifecycle.h"
#include "temp_folder.h"

// POSIX leaves this declaration to the program. The interrupted render is spawned with it, so the
// child gets the test's own environment.
extern char **environ;

namespace {

namespace fs = std::filesystem;

// The exit status for a fault in what the user supplied. A failure that is not the input's fault
// ends with 3 and must not be confused with it.
constexpr int kBadInput = 2;
// A run that takes longer has gone wrong (an endless frame loop, say); it is stopped there.
constexpr int kTimeLimitSeconds = 120;
// Cases are built before any test has a folder, so their texts carry this mark and replaced()
// fills in the path when the case runs.
constexpr const char *kPlaceholder = "@";  // in a case's text: the test's folder

// Selects the executable in run() and the shape of the command line in runCase().
enum class Tool { Render, Preset };

// Standard output is not kept: run() sends it to /dev/null, because the refusals are judged by
// status and standard error.
struct RunResult {
    int status = -1;
    std::string errors;
};

// Binary mode keeps the bytes as they are, which the PNG surgery below depends on. A file that
// cannot be opened reads as empty.
std::string readText(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string replaced(std::string text, const std::string &folder) {
    // The search goes on behind the folder just inserted. Starting again from the same place would
    // find an "@" in the folder's own path and replace it without end.
    for (auto at = text.find(kPlaceholder); at != std::string::npos;
         at = text.find(kPlaceholder, at + folder.size())) {
        text.replace(at, 1, folder);
    }
    return text;
}

std::string repeated(const std::string &text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// The text around the brackets already opens five levels: the scene, the list of objects, the
// object, the list of instances and the instance. `depth` comes on top of these, so nested(101) is
// 106 levels deep. The brackets are balanced, so nothing but the depth is wrong with the JSON.
std::string nested(int depth) {
    return R"({"objects": [{"name": "A", "shape": "sphere", "velluto": [{"settings": )" +
           std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']') + "}]}]}";
}

// The instance is the first one of the first object, so messages about it carry the path
// /objects/0/velluto/0. The 8 × 8 image keeps a run short, should one get as far as rendering.
std::string sphereWith(const std::string &instance) {
    return R"({"image": {"width": 8, "height": 8}, "objects": [{"name": "A", "shape": "sphere",
               "velluto": [)" +
           instance + "]}]}";
}

// A square PNG of one colour.
void writePng(const fs::path &file, float r, float g, float b, int side = 4) {
    // The values are written as floats and converted to 8 bits by the image library, so 0 and 1
    // become exactly 0 and 255. The ASSERT macros return from the function they stand in, which is
    // why such helpers return void.
    std::vector<float> pixels;
    for (int i = 0; i < side * side; ++i) pixels.insert(pixels.end(), {r, g, b});
    auto out = OIIO::ImageOutput::create(file.string());
    ASSERT_TRUE(out);
    ASSERT_TRUE(out->open(file.string(), OIIO::ImageSpec(side, side, 3, OIIO::TypeDesc::UINT8)));
    ASSERT_TRUE(out->write_image(OIIO::TypeDesc::FLOAT, pixels.data()));
    out->close();
}

// The checksum PNG puts at the end of each chunk, worked out bit by bit: the register starts with
// all bits set, each byte enters at the low end, and the result is inverted.
std::uint32_t crc32(const std::string &bytes) {
    std::uint32_t crc = 0xffffffffu;
    // The bytes are taken as unsigned. A plain char above 0x7f may be negative, and its sign bits
    // would spill into the upper 24 bits of the register.
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xffffffffu;
}

// PNG stores its numbers with the highest byte first: 0x00000102 becomes the bytes 00 00 01 02.
std::string bigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

// The PNG with its first IDAT chunk's data cut in half but its checksum made right: every
// chunk is whole, the image data is not.
std::string withHalfTheImageData(const std::string &png) {
    // A PNG chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum. The name is
    // found first, and 4 bytes back is the start of the chunk. The input must contain an IDAT
    // chunk.
    const std::size_t idat = png.find("IDAT") - 4;
    // Each byte is made unsigned before it is shifted; a negative char would set all the bits
    // above it and spoil the length.
    const std::uint32_t length =
        static_cast<std::uint32_t>((static_cast<unsigned char>(png[idat]) << 24) |
                                   (static_cast<unsigned char>(png[idat + 1]) << 16) |
                                   (static_cast<unsigned char>(png[idat + 2]) << 8) |
                                   static_cast<unsigned char>(png[idat + 3]));
    // The data starts 8 bytes into the chunk. The checksum covers type and data but not the
    // length, so those two are joined here and hashed as one.
    const std::string typeAndData = "IDAT" + png.substr(idat + 8, length / 2);
    // The rest of the file resumes behind the old checksum, at 12 + length from the start of the
    // chunk. With 20 bytes of data, 10 are kept, the new length says 10, and the file is 10 bytes
    // shorter.
    return png.substr(0, idat) + bigEndian(length / 2) + typeAndData +
           bigEndian(crc32(typeAndData)) + png.substr(idat + 12 + length);
}

// A preset and a stream whose Color channel maps the image named `imageName` (as stored).
void writeImageSources(const fs::path &preset, const fs::path &stream,
                       const std::string &imageName) {
    hostsim::Host host;
    host::ShaderHandler table{};
    // The plug-in is activated against this simulated host before an instance is made, so it runs
    // in the test's own process. The table is not read afterwards.
    ASSERT_EQ(velluto::activateShader(host::kServerInterfaceVersion, &hostsim::Host::lookup, &table,
                                      nullptr),
              host::kServerOk);
    const float white[3] = {1, 1, 1};
    velluto::MapperInstance *record = velluto::createInstance();
    ASSERT_NE(record, nullptr);
    // The image is registered from a single white pixel in memory, so no file of that name has to
    // exist. That allows names of missing, broken or unprintable files to be stored; the renderer
    // has to find the file later.
    record->textureImage[velluto::kColor] = host.images.add("image", imageName, 1, 1, white);
    EXPECT_EQ(velluto::savePresetFile(*record, preset.string().c_str()), "");
    // The stream goes through a writer whose failures show at two points: isOpen() before anything
    // is saved, and close() once everything is out.
    hostsim::FileWriter writer(stream.string());
    ASSERT_TRUE(writer.isOpen()) << writer.error();
    const host::SaveState state = writer.saveState();
    velluto::saveInstance(*record, state);
    EXPECT_TRUE(writer.close()) << writer.error();
    velluto::destroyInstance(record);
}

// The 8 × 8 render's centre pixel is the texture's green, not the base surface's grey: the
// image was found and laid on.
void expectTextureGreenAtTheCentre(const fs::path &render) {
    // Must match the width and height in the scenes that use this check.
    constexpr int kSide = 8;
    auto in = OIIO::ImageInput::open(render.string());
    ASSERT_TRUE(in);
    // Four floats per pixel, to match the channels 0 to 4 (end not included) asked for below: 256
    // floats in all.
    std::vector<float> pixels(kSide * kSide * 4);
    ASSERT_TRUE(in->read_image(0, 0, 0, 4, OIIO::TypeDesc::FLOAT, pixels.data()));
    // Row 4, column 4: (4 * 8 + 4) * 4 = 144 is the index of that pixel's red value.
    const float *centre = &pixels[((kSide / 2) * kSide + kSide / 2) * 4];
    EXPECT_NEAR(centre[0], 0.0f, 0.02f);
    EXPECT_NEAR(centre[1], 1.0f, 0.02f);
    EXPECT_NEAR(centre[2], 0.0f, 0.02f);
}

// Gives each test a folder full of bad inputs and notes everything put there in inputs_. Whatever
// else turns up in the folder after a run was made by the tool, and that is how leftovers are
// found.
class HostileRun : public testing::Test {
  protected:
    void SetUp() override {
        // Folders with the extensions of files: a check of the name alone lets them through, so
        // the tools have to look at what is really there.
        fs::create_directories(folder_ / "folder.png");
        fs::create_directories(folder_ / "folder.json");
        fs::create_directories(folder_ / "folder.obj");
        fs::create_directories(folder_ / "folder.vlt");
        writePng(folder_ / "tex.png", 0.0f, 1.0f, 0.0f);
        const std::string png = readText(folder_ / "tex.png");
        // Cut in the middle, so the file starts as a proper PNG and ends too early.
        write("cut.png", png.substr(0, png.size() / 2));
        std::string damaged = png;
        // Offset 40 lies behind the 8-byte signature and the 25 bytes of the IHDR chunk, in the
        // chunk that follows. The checksum is left alone, so it no longer fits the chunk, while
        // the file keeps its full length: damaged, not truncated.
        damaged[40] = static_cast<char>(damaged[40] ^ 0x55);  // inside IHDR or IDAT
        write("damaged.png", damaged);
        write("fake.png", "hello, not a picture");
        // Complements damaged.png: here the checksums fit and only the compressed data is short,
        // so the fault shows up in decoding and not in a check of the chunks.
        write("halfdata.png", withHalfTheImageData(png));
        // No absent.png is ever made, so both sources name an image that cannot be found.
        writeImageSources(folder_ / "absent.vlt", folder_ / "absent.vls", "absent.png");
        writeImageSources(folder_ / "cut.vlt", folder_ / "cut.vls", "cut.png");
        writeImageSources(folder_ / "tex.vlt", folder_ / "tex.vls", "tex.png");
        writeImageSources(folder_ / "pipe.vlt", folder_ / "pipe.vls", "pipe.png");
        // Opening a pipe for reading blocks until someone opens it for writing, and nobody does
        // here. A tool that opens one without looking hangs until the time limit, and the case
        // fails by its status.
        ASSERT_EQ(mkfifo((folder_ / "pipe.png").c_str(), 0600), 0);
        ASSERT_EQ(mkfifo((folder_ / "fifo.vls").c_str(), 0600), 0);
        ASSERT_EQ(mkfifo((folder_ / "fifo.json").c_str(), 0600), 0);
        // /dev/zero never comes to an end, so a tool that reads until the end of the file would
        // fill memory. The links give the device the extension each kind of input needs.
        fs::create_symlink("/dev/zero", folder_ / "zero.vls");
        fs::create_symlink("/dev/zero", folder_ / "zero.vlt");
        fs::create_symlink("/dev/zero", folder_ / "zero.obj");
        fs::create_symlink("/dev/zero", folder_ / "zero.json");
        write("nan.obj", "v 0 0 0\nv 1 0 nan\nv 0 1 0\nf 1 2 3\n");
        // 1e300 is an ordinary finite double, so it parses; only the bound on coordinates stops
        // it.
        write("far.obj", "v 0 0 0\nv 1e300 0 0\nv 0 1 0\nf 1 2 3\n");
        // The literal is split after \x01 because b, a and d are hexadecimal digits too: in one
        // piece they would be read as part of the escape.
        writeImageSources(folder_ / "garbage.vlt", folder_ / "garbage.vls",
                          std::string("\x01"
                                      "bad\nname\x7f\xff.png"));
        // Notes what was made without write(), such as the folders, pipes, links and image
        // sources. It has to come last, or inputs made after it would count as left behind by the
        // tool.
        for (const auto &entry : fs::directory_iterator(folder_)) inputs_.insert(entry.path());
    }

    // Tests should make further inputs with this, since it notes the file in inputs_. One written
    // by other means looks like a leftover unless the test adds it itself.
    fs::path write(const std::string &name, const std::string &text) {
        const fs::path file = folder_ / name;
        std::ofstream(file, std::ios::binary) << text;
        inputs_.insert(file);
        return file;
    }

    // Runs a tool through the shell and waits for it. `arguments` goes in as it is, so callers put
    // quotes around their paths. A working folder is entered first; without one the tool runs
    // where the test does.
    RunResult run(Tool tool, const std::string &arguments, const fs::path &workingFolder = {}) {
        const fs::path errors = errorsFolder_.file("stderr.txt");
        const std::string program = tool == Tool::Render
                                        ? std::string("'") + VELLUTO_RENDER_EXECUTABLE +
                                              "' --module '" + VELLUTO_MODULE_PATH + "' "
                                        : std::string("'") + VELLUTO_PRESET_EXECUTABLE + "' ";
        // `timeout` passes on the tool's own exit status, but ends with 124 when the limit is
        // reached. A hanging tool is therefore seen as a wrong status and cannot stall the whole
        // suite.
        const std::string command =
            (workingFolder.empty() ? "" : "cd '" + workingFolder.string() + "' && ") + "timeout " +
            std::to_string(kTimeLimitSeconds) + " " + program + arguments + " > /dev/null 2> '" +
            errors.string() + "'";
        const int raw = std::system(command.c_str());
        RunResult result;
        // The status stays distinct from every real exit code (-1) if the shell itself did not
        // exit normally.
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.errors = readText(errors);
        fs::remove(errors);
        return result;
    }

    // Files the run made, hidden ones included.
    std::vector<fs::path> leftBehind() const {
        // Walks subfolders too, since a tool may leave a file in one of them. Both this walk and
        // the one in SetUp start from folder_, so their paths are spelled alike and can be
        // compared.
        std::vector<fs::path> files;
        for (const auto &entry : fs::recursive_directory_iterator(folder_)) {
            if (inputs_.count(entry.path()) == 0) files.push_back(entry.path());
        }
        return files;
    }

    // The checks made on every refusal: exit status 2, the expected text somewhere on standard
    // error, a single line, no sanitizer report and no new file. They are EXPECTs, so one failure
    // does not hide the others.
    void expectRefused(const RunResult &r, const std::string &message) {
        EXPECT_EQ(r.status, kBadInput) << r.errors;
        EXPECT_NE(r.errors.find(message), std::string::npos)
            << "got: " << r.errors << "expected: " << message;
        // Said once, and nothing of the libraries' own around it.
        EXPECT_EQ(r.errors.find('\n'), r.errors.size() - 1) << r.errors;
        // Address and undefined-behaviour sanitizers write these words in their reports. Looking
        // for them says plainly what went wrong in a build that has sanitizers on.
        EXPECT_EQ(r.errors.find("Sanitizer"), std::string::npos) << r.errors;
        EXPECT_EQ(r.errors.find("runtime error"), std::string::npos) << r.errors;
        for (const fs::path &file : leftBehind()) ADD_FAILURE() << "left behind: " << file;
    }

    const testsupport::TempFolder temp_;
    // Members are initialised in the order they are declared, so this has to stay behind temp_,
    // whose path it copies.
    const fs::path folder_ = temp_.path();
    // Standard error is kept apart: in the folder it would count as a file left behind.
    const testsupport::TempFolder errorsFolder_{testsupport::runningTestName() + ".stderr"};
    // Paths the test itself put into folder_; leftBehind() ignores these.
    std::set<fs::path> inputs_;
};

// One row of a table. `label` becomes part of the test's name through caseName(), so labels within
// a table must still differ once their punctuation is replaced.
struct HostileCase {
    const char *label;
    Tool tool;
    std::string input;      // written as input.json; "@" stands for the test's folder
    std::string arguments;  // "@" as above; the input file, then these
    std::string message;    // expected in standard error; "@" as above
};

// Failures show the label alone; some inputs are up to two million characters long.
void PrintTo(const HostileCase &c, std::ostream *out) {
    *out << c.label;
}

std::string caseName(const testing::TestParamInfo<HostileCase> &info) {
    std::string name = info.param.label;
    for (char &c : name) {
        // GoogleTest accepts only letters, digits and underscores here, so "bad UTF-8" becomes
        // bad_UTF_8. The cast is needed because isalnum is undefined for a negative char.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

// Turns a row into a command line and checks the refusal. The classes derived from it add nothing
// of their own.
class HostileInputs : public HostileRun, public testing::WithParamInterface<HostileCase> {
  protected:
    void runCase() {
        const HostileCase &c = GetParam();
        const std::string folder = folder_.string();
        // Written for every case, even one whose command never mentions it. Messages about the
        // scene or the settings therefore name input.json.
        const fs::path input = write("input.json", replaced(c.input, folder));
        std::string arguments = "'" + input.string() + "' " + replaced(c.arguments, folder);
        // A case that does not test the output name gets a good one, in the test's folder where
        // leftovers are noticed. The search is for "-o " with its blank, which also finds -o ''.
        if (c.tool == Tool::Render && c.arguments.find("-o ") == std::string::npos) {
            arguments += " -o '" + folder + "/out_#.png'";
        }
        // The preset tool builds the input, unless the case gives its own command.
        if (c.tool == Tool::Preset) {
            // For the preset tool, a case's arguments are the entire command and the input file is
            // not added to them. Only a case without arguments builds input.json.
            arguments = c.arguments.empty() ? "build " + arguments + " -o '" + folder + "/out.vlt'"
                                            : replaced(c.arguments, folder);
        }
        expectRefused(run(c.tool, arguments), replaced(c.message, folder));
    }
};

// GoogleTest ties a table to a fixture class. One empty class per kind of fault keeps each table
// with its own test, under a name that reads as a sentence with the test's.
class JsonLibraryErrors : public HostileInputs {};
class ExtremeNumbers : public HostileInputs {};
class OutputNames : public HostileInputs {};
class RecordNames : public HostileInputs {};
class NotRegularFiles : public HostileInputs {};
class CommandLines : public HostileInputs {};
class Nesting : public HostileInputs {};
class OptionValues : public HostileInputs {};
class NamedImages : public HostileInputs {};
class MemoryBudgets : public HostileInputs {};
class MisleadingPlaces : public HostileInputs {};

TEST_P(JsonLibraryErrors, AreLocatedMessages) {
    runCase();
}
TEST_P(ExtremeNumbers, AreRefusedBeforeTheyReachTheTracer) {
    runCase();
}
TEST_P(OutputNames, AreRefusedForWhatIsWrongWithThem) {
    runCase();
}
TEST_P(RecordNames, ThatTheRecordCannotHoldFaithfullyAreRefused) {
    runCase();
}
// Reaching status 2 is itself the proof that the tool did not wait: one that blocked on the pipe
// or read the device would be ended by the time limit with another status.
TEST_P(NotRegularFiles, AreRefusedWithoutWaitingOrReadingThem) {
    runCase();
}
TEST_P(CommandLines, AreBadInputWithTheToolsOwnLine) {
    runCase();
}
TEST_P(Nesting, IsRefusedBeforeItIsBuilt) {
    runCase();
}
TEST_P(OptionValues, AreBoundedLikeTheScenesKeys) {
    runCase();
}
TEST_P(NamedImages, ThatCannotBeLoadedAreReportedWithTheirInstance) {
    runCase();
}
TEST_P(MemoryBudgets, RefuseBeforeAllocating) {
    runCase();
}
TEST_P(MisleadingPlaces, AreNamedForWhatTheyAre) {
    runCase();
}

// Lines and columns count from 1, and the column is where the offending token starts. In
// {"camera": {"fov": 1e400}} 19 characters come before the number, so it is reported at column 20.
// 2e308 is only just past the largest double, about 1.8e308. In the UTF-8 case the byte \xff can
// never occur in valid UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonLibraryErrors,
    testing::Values(
        HostileCase{
            "number too large", Tool::Render, R"({"camera": {"fov": 1e400}})", "",
            "input.json: line 1, column 20: invalid JSON (number overflow parsing '1e400')"},
        HostileCase{"negative number too large in settings", Tool::Render,
                    sphereWith(R"({"settings": {"hue": -1e999}})"), "",
                    "invalid JSON (number overflow parsing '-1e999')"},
        HostileCase{"number too large on a later line", Tool::Render,
                    "{\n  \"frames\": {\"rate\":\n    2e308}}", "",
                    "input.json: line 3, column 5: invalid JSON (number overflow"},
        HostileCase{"bad UTF-8", Tool::Render, "{\"objects\": [{\"name\": \"\xff\"}]}", "",
                    "input.json: line 1, column 24: invalid JSON (syntax error"},
        HostileCase{"preset number too large", Tool::Preset, R"({"settings": {"hue": 1e400}})", "",
                    "input.json: line 1, column 22: invalid JSON (number overflow"}),
    caseName);

// Apart from nan, these values are finite doubles that parse without complaint, so the bounds on
// each key have to catch them. A tiny scaling is refused for its inverse: 1e-300 would become
// 1e300. Of the two scaling keys each is fine alone, but going from 1 to -1 passes through zero;
// the path names the second key and its second component, both counted from 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ExtremeNumbers,
    testing::Values(
        HostileCase{"object far away", Tool::Render,
                    R"({"objects": [{"name": "A", "shape": "sphere", "position": [1e308, 0, 0]}]})",
                    "",
                    "input.json: /objects/0/position/0: expected a number in -1e+06..1e+06, "
                    "got 1e+308"},
        HostileCase{"scaling too small to invert", Tool::Render,
                    R"({"objects": [{"name": "A", "shape": "box", "scaling": [1e-300, 1, 1]}]})",
                    "",
                    "input.json: /objects/0/scaling/0: expected a scaling of at least 1e-06 "
                    "in size, got 1e-300"},
        HostileCase{"scaling too large", Tool::Render,
                    R"({"objects": [{"name": "A", "shape": "box", "scaling": [1, -1e7, 1]}]})", "",
                    "/objects/0/scaling/1: expected a number in -1e+06..1e+06, got -1e+07"},
        HostileCase{"scaling keys through zero", Tool::Render,
                    R"({"objects": [{"name": "A", "shape": "box", "scaling":
                        [{"frame": 1, "value": [1, 1, 1]}, {"frame": 9, "value": [1, -1, 1]}]}]})",
                    "",
                    "/objects/0/scaling/1/value/1: expected the sign of the previous key's "
                    "scaling"},
        HostileCase{"camera turned without end", Tool::Render,
                    R"({"camera": {"rotation": [1e308, 0, 0]}})", "",
                    "input.json: /camera/rotation/0: expected a number in -1e+09..1e+09, got "
                    "1e+308"},
        HostileCase{"camera key far away", Tool::Render,
                    R"({"camera": {"position": [{"frame": 1, "value": [0, 0, -1e300]}]}})", "",
                    "/camera/position/0/value/2: expected a number in -1e+06..1e+06"},
        HostileCase{"camera target far away", Tool::Render,
                    R"({"camera": {"target": [0, 1e7, 0]}})", "",
                    "/camera/target/1: expected a number in -1e+06..1e+06"},
        HostileCase{"box larger than the tracer takes", Tool::Render,
                    R"({"objects": [{"name": "A", "shape": "box", "size": [1, 1e300, 1]}]})", "",
                    "/objects/0/size/1: expected a number in 1e-09..1e+06"},
        HostileCase{"sphere radius", Tool::Render,
                    R"({"objects": [{"name": "A", "shape": "sphere", "radius": 1e300}]})", "",
                    "/objects/0/radius: expected a number in 1e-09..1e+06"},
        HostileCase{"point light far away", Tool::Render,
                    R"({"lights": [{"type": "point", "position": [1e300, 0, 0]}]})", "",
                    "/lights/0/position/0: expected a number in -1e+06..1e+06"},
        HostileCase{"mesh vertex not a number", Tool::Render,
                    R"({"objects": [{"name": "M", "shape": "mesh", "file": "nan.obj"}]})", "",
                    "@/nan.obj: line 2: expected numbers in -1e+06..1e+06 after \"v\""},
        HostileCase{"mesh vertex far away", Tool::Render,
                    R"({"objects": [{"name": "M", "shape": "mesh", "file": "far.obj"}]})", "",
                    "@/far.obj: line 2: expected numbers in -1e+06..1e+06 after \"v\""}),
    caseName);

// The scene {} is accepted as it stands, so the output name is the only thing to complain about.
// The capitals show that .EXR is recognised as an extension too. "@/" ends in a slash and so names
// a folder whether or not one exists there.
INSTANTIATE_TEST_SUITE_P(
    Table, OutputNames,
    testing::Values(
        HostileCase{"empty", Tool::Render, "{}", "-o ''",
                    "velluto-render: -o: expected an output file name, got an empty one"},
        HostileCase{"only the extension", Tool::Render, "{}", "-o '@/.png'",
                    "-o: expected a name before the extension, got \"@/.png\""},
        HostileCase{"only the extension in capitals", Tool::Render, "{}", "-o '@/.EXR'",
                    "-o: expected a name before the extension"},
        HostileCase{"a folder's name", Tool::Render, "{}", "-o '@/'",
                    "-o: expected an output file name, \"@/\" names a folder"},
        HostileCase{"another format", Tool::Render, "{}", "-o '@/out.jpg'",
                    "-o: expected an output name ending in .png or .exr, got \"@/out.jpg\""}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Table, RecordNames,
    testing::Values(
        HostileCase{"object names differing after a NUL", Tool::Render,
                    R"({"objects": [{"name": "Ball", "shape": "sphere"},
                                    {"name": "Ball\u0000x", "shape": "sphere"}]})",
                    "", "input.json: /objects/1/name: expected a text without NUL characters"},
        HostileCase{
            "object name of 80 bytes in 40 letters", Tool::Render,
            R"({"objects": [{"name": ")" + repeated("\u00e9", 40) + R"(", "shape": "sphere"}]})",
            "",
            "/objects/0/name: expected 1 to 79 bytes (UTF-8, as the record stores "
            "it), got 80"},
        HostileCase{"reference object name with a NUL", Tool::Render,
                    sphereWith(R"({"settings": {"channels": {"Color":
                        {"referenceObjectName": "A\u0000B"}}}})"),
                    "",
                    "/objects/0/velluto/0/settings/channels/Color/referenceObjectName: "
                    "expected a text without NUL characters"},
        HostileCase{"scene image path with a NUL", Tool::Render,
                    R"({"images": {"t": "tex.png\u0000.txt"}})", "",
                    "input.json: /images/t: expected a file name without NUL characters"},
        HostileCase{"image name with a NUL", Tool::Render,
                    sphereWith(R"({"settings": {"channels": {"Color":
                        {"textureImageName": "tex.png\u0000.txt"}}}})"),
                    "", "/channels/Color/textureImageName: expected a text without NUL"},
        HostileCase{"stream names an image in binary garbage", Tool::Render,
                    sphereWith(R"({"stream": "garbage.vls"})"), "",
                    "the Color channel's texture image \"\\x01bad\\x0aname\\x7f\\xff.png\" cannot "
                    "be loaded"},
        HostileCase{"preset names an image in binary garbage", Tool::Render,
                    sphereWith(R"({"preset": "garbage.vlt"})"), "",
                    "texture image \"\\x01bad\\x0aname\\x7f\\xff.png\" cannot be loaded"}),
    caseName);

// Each kind of input has its own way into the tools, so pipes and devices are tried on several:
// streams, presets, meshes and the preset tool's own arguments. The links to /dev/zero also show
// that the check looks at a link's target, not at the link.
INSTANTIATE_TEST_SUITE_P(
    Table, NotRegularFiles,
    testing::Values(
        HostileCase{"stream is a pipe", Tool::Render, sphereWith(R"({"stream": "fifo.vls"})"), "",
                    "expected an existing instance stream file, \"@/fifo.vls\" is not a regular "
                    "file"},
        HostileCase{"stream is an endless device", Tool::Render,
                    sphereWith(R"({"stream": "zero.vls"})"), "",
                    "\"@/zero.vls\" is not a regular file"},
        HostileCase{"preset is an endless device", Tool::Render,
                    sphereWith(R"({"preset": "zero.vlt"})"), "",
                    "\"@/zero.vlt\" is not a regular file"},
        HostileCase{"mesh is an endless device", Tool::Render,
                    R"({"objects": [{"name": "M", "shape": "mesh", "file": "zero.obj"}]})", "",
                    "\"@/zero.obj\" is not a regular file"},
        HostileCase{"preset tool given a pipe", Tool::Preset, "{}", "dump '@/fifo.vls'",
                    "velluto-preset: @/fifo.vls: is not a regular file"},
        HostileCase{"preset tool given an endless device", Tool::Preset, "{}",
                    "build '@/zero.json' -o '@/out.vlt'",
                    "velluto-preset: @/zero.json: is not a regular file"}),
    caseName);

// Here the message must begin with the tool's own name. For the missing command only that name is
// checked, and the wording after it is left open.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLines,
    testing::Values(
        HostileCase{"render option unknown", Tool::Render, "{}", "--frobnicate",
                    "velluto-render: The following argument was not expected: --frobnicate"},
        HostileCase{"preset command unknown", Tool::Preset, "{}", "frobnicate",
                    "velluto-preset: unknown command \"frobnicate\"; expected dump, build or info"},
        HostileCase{"preset command missing", Tool::Preset, "{}", "--output x", "velluto-preset: "},
        HostileCase{"preset file missing", Tool::Preset, "{}", "dump",
                    "velluto-preset: FILE is required"}),
    caseName);

// The column is that of the bracket opening level 101. The scene's text before the nested brackets
// is 71 characters long and opens five levels, so the 96th bracket is the one: 71 + 96 = 167. The
// preset input is nothing but brackets, hence column 101. The case with brackets inside a string
// must get past the depth check and fail on its shape instead.
INSTANTIATE_TEST_SUITE_P(
    Table, Nesting,
    testing::Values(
        HostileCase{"a million levels in settings", Tool::Render, nested(1000000), "",
                    "input.json: line 1, column 167: invalid JSON (nested deeper than 100 levels)"},
        HostileCase{"101 levels", Tool::Render, nested(101), "",
                    "invalid JSON (nested deeper than 100 levels)"},
        HostileCase{"brackets in strings do not count", Tool::Render,
                    R"({"objects": [{"name": "[[[[", "shape": "cube"}]})", "",
                    "/objects/0/shape: expected one of"},
        HostileCase{"preset", Tool::Preset, std::string(200000, '[') + std::string(200000, ']'), "",
                    "input.json: line 1, column 101: invalid JSON (nested deeper"}),
    caseName);

// The range starting with a minus is attached with "=", so that it is not taken for another
// option. Both its ends are extremes of a 32-bit int, where counting the frames in int would
// overflow. 1e30 is a proper number, but no size in bytes that a 64-bit integer can hold.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionValues,
    testing::Values(
        HostileCase{"frame past the int range", Tool::Render, "{}", "--frames 2147483647",
                    "--frames: expected a frame N or a range A-B with A <= B, frames within "
                    "-1000000..1000000, got \"2147483647\""},
        HostileCase{"the whole int range", Tool::Render, "{}", "--frames=-2147483648-2147483647",
                    "got \"-2147483648-2147483647\""},
        HostileCase{"frame past the scene's bound", Tool::Render, "{}", "--frames 1-1000001",
                    "--frames: expected"},
        HostileCase{"frames not a number", Tool::Render, "{}", "--frames one",
                    "--frames: expected"},
        HostileCase{"frames empty", Tool::Render, "{}", "--frames ''", "--frames: expected"},
        HostileCase{"too many threads", Tool::Render, "{}", "--threads 100000",
                    "--threads: expected 0 (one per usable CPU) to "},
        HostileCase{"negative threads", Tool::Render, "{}", "--threads -1", "--threads: expected"},
        HostileCase{"threads not a number", Tool::Render, "{}", "--threads many",
                    "--threads: expected"},
        HostileCase{"budget without a number", Tool::Render, "{}", "--memory-budget lots",
                    "--memory-budget: expected a size such as \"512M\" or \"4G\""},
        HostileCase{"budget of nothing", Tool::Render, "{}", "--memory-budget 0",
                    "--memory-budget: expected a size"},
        HostileCase{"budget beyond any machine", Tool::Render, "{}", "--memory-budget 1e30",
                    "--memory-budget: expected a size"}),
    caseName);

// An image is reported where the user can mend it: one listed in the scene under /images/t, one
// named inside a preset or stream under the instance that uses it, with the channel. Both the
// stored name and the path that was tried appear. Each kind of broken PNG has its own wording, so
// the cases cannot pass for one another's reason.
INSTANTIATE_TEST_SUITE_P(
    Table, NamedImages,
    testing::Values(
        HostileCase{"preset names a missing image", Tool::Render,
                    sphereWith(R"({"preset": "absent.vlt"})"), "",
                    "input.json: /objects/0/velluto/0: the Color channel's texture image "
                    "\"absent.png\" cannot be loaded (\"@/absent.png\" not found)"},
        HostileCase{"stream names a missing image", Tool::Render,
                    sphereWith(R"({"stream": "absent.vls"})"), "",
                    "input.json: /objects/0/velluto/0: the Color channel's texture image "
                    "\"absent.png\" cannot be loaded (\"@/absent.png\" not found)"},
        HostileCase{"preset names a truncated image", Tool::Render,
                    sphereWith(R"({"preset": "cut.vlt"})"), "",
                    "texture image \"cut.png\" cannot be loaded (\"@/cut.png\" is a PNG file "
                    "truncated at byte "},
        HostileCase{"scene image truncated", Tool::Render, R"({"images": {"t": "cut.png"}})", "",
                    "input.json: /images/t: \"@/cut.png\" is a PNG file truncated at byte "},
        HostileCase{"scene image damaged", Tool::Render, R"({"images": {"t": "damaged.png"}})", "",
                    "input.json: /images/t: \"@/damaged.png\" is a damaged PNG file (the "
                    "chunk at byte "},
        HostileCase{"scene image with half its data", Tool::Render,
                    R"({"images": {"t": "halfdata.png"}})", "",
                    "input.json: /images/t: \"@/halfdata.png\": "},
        HostileCase{"scene image not a PNG", Tool::Render, R"({"images": {"t": "fake.png"}})", "",
                    "input.json: /images/t: \"@/fake.png\" is not a PNG file"}),
    caseName);

// The frame's cost is its pixels times 19 bytes. 16384 x 16384 is 268,435,456 pixels, which makes
// 4.75 GiB against the default of 2 GiB; 64 x 64 is 4096 pixels and 77,824 bytes, or 76 KiB, just
// over a budget of 64K. The third case gives the scene ample room with 1G, so its refusal shows
// that the option wins.
INSTANTIATE_TEST_SUITE_P(
    Table, MemoryBudgets,
    testing::Values(
        HostileCase{"largest frame over the default", Tool::Render,
                    R"({"image": {"width": 16384, "height": 16384}})", "",
                    "a frame of 16384 x 16384 needs 4.75 GiB (19 bytes per pixel: the frame "
                    "being rendered and the one being written), more than the memory budget of "
                    "2 GiB; raise it with --memory-budget or the scene's \"memoryBudget\""},
        HostileCase{"scene's budget", Tool::Render,
                    R"({"image": {"width": 64, "height": 64}, "memoryBudget": "64K"})", "",
                    "a frame of 64 x 64 needs 76 KiB"},
        HostileCase{"option over the scene's", Tool::Render,
                    R"({"image": {"width": 64, "height": 64}, "memoryBudget": "1G"})",
                    "--memory-budget 64K", "more than the memory budget of 64 KiB"},
        HostileCase{"scene's budget not a size", Tool::Render, R"({"memoryBudget": "plenty"})", "",
                    "input.json: /memoryBudget: expected a size such as"},
        HostileCase{"scene's budget negative", Tool::Render, R"({"memoryBudget": -4})", "",
                    "input.json: /memoryBudget: expected a whole number in 1.."}),
    caseName);

// The folders and pipes carry the right extensions, so the message must come from looking at the
// file itself. The long name has 250 letters and 4 for the extension, 254 bytes against a limit of
// 246.
INSTANTIATE_TEST_SUITE_P(
    Table, MisleadingPlaces,
    testing::Values(
        HostileCase{"image is a folder", Tool::Render, R"({"images": {"t": "folder.png"}})", "",
                    "/images/t: expected an existing image file, \"@/folder.png\" is a folder"},
        HostileCase{"mesh is a folder", Tool::Render,
                    R"({"objects": [{"name": "M", "shape": "mesh", "file": "folder.obj"}]})", "",
                    "/objects/0/file: expected an existing OBJ mesh file, \"@/folder.obj\" is a "
                    "folder"},
        HostileCase{"preset is a folder", Tool::Render, sphereWith(R"({"preset": "folder.vlt"})"),
                    "", "expected an existing preset file, \"@/folder.vlt\" is a folder"},
        HostileCase{"stream is a folder", Tool::Render, sphereWith(R"({"stream": "folder.vlt"})"),
                    "", "expected an existing instance stream file, \"@/folder.vlt\" is a folder"},
        HostileCase{"output is a folder", Tool::Render, "{}", "-o '@/folder.png'",
                    "@/folder.png: is a folder, not an image file name"},
        HostileCase{"output name too long", Tool::Render, "{}",
                    "-o '@/" + std::string(250, 'n') + ".png'",
                    "expected a file name of at most 246 bytes"},
        HostileCase{"scene image is a pipe", Tool::Render, R"({"images": {"t": "pipe.png"}})", "",
                    "/images/t: expected an existing image file, \"@/pipe.png\" is not a regular "
                    "file"},
        HostileCase{"preset image is a pipe", Tool::Render, sphereWith(R"({"preset": "pipe.vlt"})"),
                    "",
                    "texture image \"pipe.png\" cannot be loaded (\"@/pipe.png\" is not a "
                    "regular file)"},
        HostileCase{"preset tool given a folder", Tool::Preset, "{}", "dump '@/folder.vlt'",
                    "velluto-preset: @/folder.vlt: is a folder, not a file"}),
    caseName);

// The scene is the first file opened, before the checks on the files it names can help, so it
// needs the same care of its own.
TEST_F(HostileRun, ASceneThatIsAPipeOrADeviceIsRefusedWithoutWaiting) {
    for (const char *name : {"fifo.json", "zero.json"}) {
        const fs::path scene = folder_ / name;
        expectRefused(
            run(Tool::Render, "'" + scene.string() + "'"),
            "velluto-render: " + scene.string() + ": the scene file is not a regular file");
    }
}

// The plug-in's image name field holds 255 bytes: a scene deep in folders still gets its
// texture, because the name handed on is the one the scene writes.
TEST_F(HostileRun, ATextureIsFoundInAFolderWithAPathLongerThanTheRecordsField) {
    // Three folders of 100 letters each, named with d, e and f: every name is short enough for the
    // file system, but together they pass the 255 bytes of the field.
    fs::path deep = folder_;
    for (int level = 0; level < 3; ++level)
        deep /= std::string(100, static_cast<char>('d' + level));
    fs::create_directories(deep / "textures");
    // Guards the test's own premise: with a shorter path the render would succeed without showing
    // anything.
    ASSERT_GT((deep / "textures/tex.png").string().size(), 300u);
    writePng(deep / "textures/tex.png", 0.0f, 1.0f, 0.0f);
    // The environment is black and the surface is fully luminous with no diffuse part, so the
    // pixel shows the texture's colour without any lighting mixed in. The two instances name the
    // same image in two ways: by its key in "images" and by its path relative to the scene.
    const std::string scene = R"js({
      "image": {"width": 8, "height": 8, "samples": 1},
      "camera": {"position": [0, 0, -3], "fov": 30},
      "environment": {"zenith": [0, 0, 0], "horizon": [0, 0, 0], "nadir": [0, 0, 0],
                      "ambient": [0, 0, 0]},
      "images": {"tex": "textures/tex.png"},
      "objects": [{"name": "A", "shape": "sphere", "surface": {"luminosity": 1, "diffuse": 0},
                   "velluto": [{"settings": {"channels": {"Color": {"textureImageName": "tex",
                                "textureType": "Spherical Image Map"}}}},
                               {"settings": {"channels": {"Color": {"textureImageName":
                                "textures/tex.png", "textureType": "Spherical Image Map"}}}}]}]})js";
    std::ofstream(deep / "scene.json") << scene;
    const fs::path out = folder_ / "deep.exr";
    // The EXR output holds the values as floats, so they can be compared closely with the
    // texture's.
    const RunResult r =
        run(Tool::Render, "'" + (deep / "scene.json").string() + "' -o '" + out.string() + "'");
    ASSERT_EQ(r.status, 0) << r.errors;
    expectTextureGreenAtTheCentre(out);
}

// One convention for the tools: 0 done, 1 the user's Cancel, 2 bad input, 3 what was asked
// could not be done.
TEST_F(HostileRun, FailuresThatAreNotTheInputsExitThreeInEveryTool) {
    // The scene is good, so only the missing module can make the run fail.
    const fs::path scene = write("plain.json", R"({"image": {"width": 4, "height": 4}})");
    const std::string missingModule = (folder_ / "absent.p").string();
    // Put together by hand because run() always passes the real module.
    const std::string command = std::string("timeout ") + std::to_string(kTimeLimitSeconds) + " '" +
                                VELLUTO_RENDER_EXECUTABLE + "' --module '" + missingModule + "' '" +
                                scene.string() + "' -o '" + (folder_ / "x.png").string() +
                                "' > /dev/null 2>&1";
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 3);
    const fs::path settings = write("empty.json", "{}");
    // The folder no/such does not exist, so the settings are read without trouble and the preset
    // cannot be written.
    const RunResult preset = run(Tool::Preset, "build '" + settings.string() + "' -o '" +
                                                   (folder_ / "no/such/x.vlt").string() + "'");
    EXPECT_EQ(preset.status, 3) << preset.errors;
    // Even with another status the message keeps its form and begins with the tool's name.
    EXPECT_EQ(preset.errors.rfind("velluto-preset: ", 0), 0u) << preset.errors;
    for (const fs::path &file : leftBehind()) ADD_FAILURE() << "left behind: " << file;
}

// Told apart from the pipe and the device above: a folder has a message of its own, as it is an
// easy slip to make.
TEST_F(HostileRun, ASceneThatIsAFolderIsNamedAsOne) {
    const fs::path folder = folder_ / "folder.json";
    expectRefused(run(Tool::Render, "'" + folder.string() + "'"),
                  folder.string() + ": is a folder, not a scene file");
}

// A preset's and a stream's relative image names are taken from the scene's folder, whatever
// folder the tool runs in.
TEST_F(HostileRun, PresetAndStreamImagesAreFoundBesideTheScene) {
    // Same black surroundings and luminous sphere as in the deep folder test, so the texture's
    // green arrives unchanged. One instance comes from a preset and the other from a stream, and a
    // failure to load either image would end the run with an error.
    const fs::path scene = write("scene.json", R"js({
      "image": {"width": 8, "height": 8, "samples": 1},
      "camera": {"position": [0, 0, -3], "fov": 30},
      "environment": {"zenith": [0, 0, 0], "horizon": [0, 0, 0], "nadir": [0, 0, 0],
                      "ambient": [0, 0, 0]},
      "objects": [{"name": "A", "shape": "sphere", "surface": {"luminosity": 1, "diffuse": 0},
                   "velluto": [{"preset": "tex.vlt"}, {"stream": "tex.vls"}]}]})js");
    // The tool runs in the empty folder folder.json, where no tex.png exists. Names resolved
    // against the working folder would not be found.
    const fs::path elsewhere = folder_ / "folder.json";
    const fs::path out = folder_ / "textured.exr";
    const RunResult r =
        run(Tool::Render, "'" + scene.string() + "' -o '" + out.string() + "'", elsewhere);
    ASSERT_EQ(r.status, 0) << r.errors;
    expectTextureGreenAtTheCentre(out);
}

TEST_F(HostileRun, AnImageOverTheBudgetIsRefusedNamingTheImage) {
    const fs::path image = folder_ / "big.png";
    writePng(image, 1.0f, 0.0f, 0.0f, 64);  // 4096 texels: well over 1 KiB however stored
    // writePng() does not note its file, so without this the image would be reported as left
    // behind.
    inputs_.insert(image);
    {
        // Asks the image list directly first. If it hands out a 64 x 64 image under a budget of
        // 1024 bytes, there is no refusal to test and the test is skipped.
        hostsim::Host probe;
        probe.images.setMemoryBudget(1024);
        if (probe.images.load(image.string()) != nullptr) {
            GTEST_SKIP() << "this image list does not enforce its memory budget";
        }
    }
    // The frame must fit the budget, or it would be refused in place of the image: 4 x 4 pixels at
    // 19 bytes are 304 bytes, under the 1024 of "1K".
    const fs::path scene = write("budget.json", R"({"image": {"width": 4, "height": 4},
        "memoryBudget": "1K", "images": {"big": "big.png"}})");
    const RunResult r =
        run(Tool::Render, "'" + scene.string() + "' -o '" + (folder_ / "out.png").string() + "'");
    expectRefused(r, scene.string() + ": /images/big: ");
    // The scene's key was checked above; the message has to give the image's path as well.
    EXPECT_NE(r.errors.find(image.string()), std::string::npos) << r.errors;
}

TEST_F(HostileRun, TheOptionRaisesTheScenesBudget) {
    // This frame needs 76 KiB, so the scene's own 1K would refuse it. Success shows that
    // --memory-budget 1M takes its place.
    const fs::path scene =
        write("small.json", R"({"image": {"width": 64, "height": 64}, "memoryBudget": "1K"})");
    const RunResult r =
        run(Tool::Render, "'" + scene.string() + "' --no-plugin --memory-budget 1M -o '" +
                              (folder_ / "ok.png").string() + "'");
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(fs::exists(folder_ / "ok.png"));
}

// Ctrl-C in the middle of a sequence: the frames written stay, nothing partial does, and the
// program ends by the signal.
TEST_F(HostileRun, AnInterruptedRenderLeavesOnlyWholeFrames) {
    // Long enough that the render cannot reach its end before the signal, and small enough in each
    // frame that the first ones appear quickly.
    const fs::path scene = write("long.json", R"({"frames": {"first": 1, "last": 100000},
                                                 "image": {"width": 32, "height": 32}})");
    const std::string pattern = (folder_ / "f_#.png").string();
    // Started without a shell, so that `child` is the renderer's own process and the signal goes
    // straight to it.
    std::vector<std::string> words = {
        VELLUTO_RENDER_EXECUTABLE, "--no-plugin", "--threads", "2", scene.string(), "-o", pattern};
    std::vector<char *> argv;
    // argv holds pointers into these strings, so `words` must not change between here and the
    // spawn.
    for (std::string &w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    // Waits for the first frames, then interrupts; the loop is bounded by the child's own run.
    for (int i = 0; i < 6000 && !fs::exists(folder_ / "f_3.png"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Sent even if the wait ran out without a third frame; the count at the end then fails, and no
    // render is left running.
    kill(child, SIGINT);
    int raw = 0;
    ASSERT_EQ(waitpid(child, &raw, 0), child);
    // The process must die of SIGINT, not exit with a code of its own. That is how a calling shell
    // or script learns that the user interrupted it and stops as well.
    EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGINT) << raw;
    std::size_t frames = 0;
    for (const fs::path &file : leftBehind()) {
        const std::string name = file.filename().string();
        // A frame still being written would show as a file whose name begins with a dot.
        EXPECT_NE(name.front(), '.') << "partial file left: " << name;
        ++frames;
    }
    // The wait ended at the third frame, so at least three files must be there. Fewer than the
    // full 100000 shows that the signal really cut the run short.
    EXPECT_GE(frames, 3u);
    EXPECT_LT(frames, 100000u);
}

}  // namespace
