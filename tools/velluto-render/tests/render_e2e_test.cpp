// velluto-render end to end: the executable loads velluto.p into the stand-in host, renders
// scene files, and refuses bad ones with a message and exit status 2.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <ostream>

#include <OpenImageIO/imageio.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The build passes this folder in as a macro; it holds small_scene.json and the reference image
// its render is compared with.
const fs::path kData = RENDER_TEST_DATA;

// The status starts at -1, which matches neither the 0 nor the 2 that the tests expect, so a
// command that ended without an exit status cannot pass as either.
struct RunResult {
    int status = -1;
    std::string errors;  // standard error
};

class RenderRun : public testing::Test {
  protected:
    // Runs the tool through the shell with the module path already given. The arguments are pasted
    // into the command as they stand, so callers put single quotes around their paths. Standard
    // output is dropped; standard error goes to a file in the test's folder, which a later run in
    // the same test overwrites.
    RunResult run(const std::string &arguments) {
        const fs::path errors = folder_ / "stderr.txt";
        const std::string command = std::string("'") + VELLUTO_RENDER_EXECUTABLE + "' --module '" +
                                    VELLUTO_MODULE_PATH + "' " + arguments + " > /dev/null 2> '" +
                                    errors.string() + "'";
        RunResult result;
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, not the exit code, so it has to be unpacked: an exit
        // with 2 would otherwise not compare equal to 2.
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(errors);
        std::ostringstream text;
        text << in.rdbuf();
        result.errors = text.str();
        return result;
    }

    // The temporary stream closes at the end of its statement, so the text is written out before
    // the path is returned and the tool can open it.
    fs::path write(const std::string &name, const std::string &text) {
        const fs::path file = folder_ / name;
        std::ofstream(file) << text;
        return file;
    }

    // Lists what a run left behind: the captured standard error and the .json scenes written by
    // the tests are passed over. The remaining entries count whatever their kind, folders
    // included.
    std::vector<fs::path> outputs() const {
        std::vector<fs::path> files;
        for (const auto &entry : fs::directory_iterator(folder_)) {
            if (entry.path().filename() != "stderr.txt" && entry.path().extension() != ".json") {
                files.push_back(entry.path());
            }
        }
        return files;
    }

    // Must stay declared before folder_: members are initialised in declaration order, and folder_
    // takes its value from temp_.
    const testsupport::TempFolder temp_;
    const fs::path folder_ = temp_.path();
};

// Reads the whole image as floats, whatever type the file stores, with the channels of a pixel
// side by side and the rows one after another: channel k of pixel (x, y) is at (y * width + x) *
// channels + k. An empty result means the file could not be opened or read; if it could not be
// opened, the three sizes keep their old values.
std::vector<float> readPixels(const fs::path &file, int &width, int &height, int &channels) {
    auto in = OIIO::ImageInput::open(file.string());
    if (!in) return {};
    width = in->spec().width;
    height = in->spec().height;
    channels = in->spec().nchannels;
    std::vector<float> pixels(static_cast<std::size_t>(width) * height * channels);
    if (!in->read_image(0, 0, 0, channels, OIIO::TypeDesc::FLOAT, pixels.data())) return {};
    return pixels;
}

TEST_F(RenderRun, SmallSceneMatchesTheReferenceOnAnyThreadCount) {
    int rw = 0, rh = 0, rc = 0;
    const std::vector<float> reference = readPixels(kData / "small_reference.png", rw, rh, rc);
    ASSERT_FALSE(reference.empty());
    std::vector<float> oneThread;
    for (int threads : {1, 4}) {
        const fs::path out = folder_ / ("small_" + std::to_string(threads) + ".png");
        const RunResult r = run("'" + (kData / "small_scene.json").string() + "' -o '" +
                                out.string() + "' --threads " + std::to_string(threads));
        ASSERT_EQ(r.status, 0) << r.errors;
        int w = 0, h = 0, c = 0;
        const std::vector<float> pixels = readPixels(out, w, h, c);
        // The sizes must agree before the loop below, which uses one index for both images.
        ASSERT_EQ(w, rw);
        ASSERT_EQ(h, rh);
        ASSERT_EQ(c, rc);
        // The render is deterministic: only a value on an 8-bit rounding boundary may come
        // out one step away, with another processor's or library's last bits.
        constexpr double kOneStep = 1.0 / 255.0 + 1e-6;
        // Two separate limits: worst bounds how far a single value may be off, differing bounds
        // how many may be off at all. The second is one value in a hundred, rounded down.
        std::size_t differing = 0;
        double worst = 0.0;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const double d = std::fabs(pixels[i] - reference[i]);
            worst = std::max(worst, d);
            if (d > 0.0) ++differing;
        }
        EXPECT_LE(worst, kOneStep) << threads << " threads";
        EXPECT_LE(differing, pixels.size() / 100) << threads << " threads";
        // Tiles are handed out in order: the thread count changes nothing.
        if (oneThread.empty()) {
            // The first pass, with one thread, is kept; the pass with four threads must then equal
            // it exactly, without the tolerance allowed against the reference.
            oneThread = pixels;
        } else {
            EXPECT_EQ(pixels, oneThread) << threads << " threads";
        }
    }
}

// A sphere that shows its Color channel alone (luminosity 1, no diffuse, no light, black
// sky), so a pixel on it is the key colour the morph envelope selects.
constexpr const char *kMorphScene = R"js({
  "frames": {"first": 1, "last": 3, "rate": 10},
  "image": {"width": 8, "height": 8, "samples": 1},
  "camera": {"position": [0, 0, -3], "fov": 30},
  "environment": {"zenith": [0, 0, 0], "horizon": [0, 0, 0], "nadir": [0, 0, 0],
                  "ambient": [0, 0, 0]},
  "objects": [{"name": "Ball", "shape": "sphere", "radius": 1,
    "surface": {"luminosity": 1, "diffuse": 0, "specular": 0},
    "velluto": [{"settings": {
      "channels": {"Color": {"ignoreImage": true, "channelEnv": [
        {"frame": 1, "value": 0, "linear": true}, {"frame": 2, "value": 1, "linear": true},
        {"frame": 3, "value": 2.25, "linear": true}]}},
      "keyColors": [[255, 0, 0], [0, 255, 0], [0, 0, 255], [255, 255, 255]]}}]}]
})js";

TEST_F(RenderRun, ColorMorphEnvelopeChangesTheKeyColorFromFrameToFrame) {
    const fs::path scene = write("morph.json", kMorphScene);
    // The # in the output name stands for the frame number, so the scene's frames 1 to 3 become
    // morph_1.exr to morph_3.exr, the names read back below.
    const RunResult r =
        run("'" + scene.string() + "' -o '" + (folder_ / "morph_#.exr").string() + "'");
    ASSERT_EQ(r.status, 0) << r.errors;
    struct Expected {
        int frame;
        float rgb[3];
    };
    // Morph 0: the first key colour; 1: the second; 2.25: 0.75 x third + 0.25 x fourth.
    for (const Expected &e : {Expected{1, {1.0f, 0.0f, 0.0f}}, Expected{2, {0.0f, 1.0f, 0.0f}},
                              Expected{3, {0.25f, 0.25f, 1.0f}}}) {
        int w = 0, h = 0, c = 0;
        const std::vector<float> pixels =
            readPixels(folder_ / ("morph_" + std::to_string(e.frame) + ".exr"), w, h, c);
        ASSERT_EQ(c, 4) << "frame " << e.frame;
        // Pixel (4, 4) of the 8 x 8 image lies next to its centre, where the ball is. With 4
        // channels it starts at float (4 * 8 + 4) * 4 = 144; the loop compares red, green and blue
        // and leaves the fourth channel alone.
        const float *centre = &pixels[(static_cast<std::size_t>(4) * w + 4) * c];
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(centre[i], e.rgb[i], 1e-3) << "frame " << e.frame;
    }
}

// One row of the table below. The label also becomes the test's name, so it must differ from row
// to row. namesFile stands last with a default, so rows whose message names the scene file can
// leave it out.
struct BadInput {
    const char *label;
    const char *scene;      // written as bad.json; null: the arguments alone
    const char *arguments;  // after the scene
    const char *message;    // expected in standard error
    bool namesFile = true;  // the message follows "<folder>/bad.json: "
};

// Test names in listings show the case, not its bytes.
void PrintTo(const BadInput &c, std::ostream *out) {
    *out << c.label;
}

// Joins the fixture with the parameter interface, so that run, write and outputs serve these table
// tests as well as the plain ones.
class BadInputs : public RenderRun, public testing::WithParamInterface<BadInput> {};

TEST_P(BadInputs, ExitWithStatusTwoAMessageAndNoOutput) {
    const BadInput &c = GetParam();
    std::string arguments;
    std::string prefix;
    if (c.scene != nullptr) {
        const fs::path scene = write("bad.json", c.scene);
        arguments = "'" + scene.string() + "' ";
        // Otherwise the prefix stays empty and the message alone is looked for, as for a wrong
        // --frames value, where the fault lies on the command line and not in the file.
        if (c.namesFile) prefix = scene.string() + ": ";
    }
    arguments += std::string(c.arguments) + " -o '" + (folder_ / "out.png").string() + "'";
    const RunResult r = run(arguments);
    EXPECT_EQ(r.status, 2) << r.errors;
    // Searches instead of comparing whole texts, so a row can give just the start of a message,
    // such as "expected one of" without the list that follows it.
    EXPECT_NE(r.errors.find(prefix + c.message), std::string::npos)
        << "got: " << r.errors << "expected: " << prefix << c.message;
    // A half-written out.png would be listed here, while bad.json and stderr.txt are not counted.
    EXPECT_TRUE(outputs().empty()) << "a file was left behind";
}

// In the first row the closing brace stands where a value is due: the opening brace is column 1,
// "frames" takes 2 to 9, the colon 10, the space 11, and the brace is column 12. Most rows name
// their place as a path of keys and indexes, counted from 0, so /objects/0/velluto/0 is the first
// instance of the first object.
INSTANTIATE_TEST_SUITE_P(
    Table, BadInputs,
    testing::Values(
        BadInput{"syntax", "{\"frames\": }", "",
                 "line 1, column 12: invalid JSON (syntax error while parsing value"},
        BadInput{"unknown key", R"js({"objects": [], "lightz": []})js", "",
                 "/lightz: unknown key; expected one of"},
        BadInput{"wrong type", R"js({"image": {"samples": "four"}})js", "",
                 "/image/samples: expected a whole number in 1..4096, got a string"},
        BadInput{"missing image", R"js({"images": {"wood": "wood.png"}})js", "",
                 "/images/wood: expected an existing image file"},
        BadInput{
            "missing preset",
            R"js({"objects": [{"name": "A", "shape": "sphere", "velluto": [{"preset": "x.vlt"}]}]})js",
            "", "/objects/0/velluto/0/preset: expected an existing preset file"},
        BadInput{"frame range", R"js({"frames": {"first": 5, "last": 1}})js", "",
                 "/frames/last: expected a last frame not before the first (5), got 1"},
        BadInput{"settings label",
                 R"js({"objects": [{"name": "A", "shape": "sphere", "velluto": [{"settings":
                    {"channels": {"Color": {"textureType": "Conical Image Map"}}}}]}]})js",
                 "", "/objects/0/velluto/0/settings/channels/Color/textureType: expected one of"},
        BadInput{"settings image",
                 R"js({"objects": [{"name": "A", "shape": "sphere", "velluto": [{"settings":
                    {"channels": {"Color": {"textureImageName": "nowhere.png"}}}}]}]})js",
                 "",
                 "/objects/0/velluto/0/settings/channels/Color/textureImageName: expected "
                 "the name of one of the scene's images"},
        BadInput{"command-line frames", R"js({})js", "--frames 9-2",
                 "--frames: expected a frame N or a range A-B", false},
        BadInput{"no scene", nullptr, "", "expected a scene file or --demo"}),
    [](const testing::TestParamInfo<BadInput> &param) {
        // googletest accepts only letters, digits and underscores in these names, so "command-line
        // frames" becomes command_line_frames. A label with another kind of character needs a
        // further replacement here.
        std::string name = param.param.label;
        for (char &ch : name) {
            if (ch == ' ' || ch == '-') ch = '_';
        }
        return name;
    });

// Without a scene file, the message names no file.
TEST_F(RenderRun, AMissingSceneFileIsNamed) {
    // The file is not created beforehand, so the run must fail on opening it, with the same status
    // as for a scene with bad content.
    const RunResult r = run("'" + (folder_ / "absent.json").string() + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find("absent.json: cannot open the scene file"), std::string::npos)
        << r.errors;
}

}  // namespace

namespace {

TEST_F(RenderRun, AnOutputFolderThatIsMissingIsRefusedBeforeRendering) {
    // A scene without any keys brings no complaint of its own, which leaves the output folder as
    // the one thing to refuse.
    const fs::path scene = write("empty.json", "{}");
    const fs::path out = folder_ / "missing" / "frame.png";
    const RunResult r = run("'" + scene.string() + "' -o '" + out.string() + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find(out.string() + ": expected an existing output folder"),
              std::string::npos)
        << r.errors;
    // Folders are listed too, so this also shows that the tool did not create the missing one.
    EXPECT_TRUE(outputs().empty());
}

}  // namespace
