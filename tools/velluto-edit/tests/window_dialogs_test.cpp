// velluto-edit's dialogs and menus in a real window on a private X server, read back as GTK
// holds them: a GTK module loaded into the tool (window_probe) writes down every window and
// menu that appears (title, place, a chooser's folder and filters, a message's texts, a list's
// columns; a menu's entries and the marked one), and the tests drive the tool with xdotool.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "edit_tool.h"
#include "edited_instance.h"
#include "hostsim/panels/panel_view.h"
#include "main_window_dress.h"
#include "plugin_host.h"
#include "x_display.h"

namespace {

using namespace edit_test;
using nlohmann::json;

constexpr double kStartSeconds = 15.0;
constexpr double kExitSeconds = 15.0;
constexpr double kStaysSeconds = 1.0;  // how long a window that must stay is watched
constexpr auto kPollInterval = std::chrono::milliseconds(50);
constexpr const char *kMissingImagesTitle = "Missing Images — Velluto";
constexpr const char *kNotSavedTitle = "Not Saved — Velluto";

// What the probe wrote, line by line; each line is taken once.
class ProbeLog {
  public:
    void setFile(fs::path file) { file_ = std::move(file); }
    // The first line not yet taken for which `wanted` holds, waited for up to `seconds`.
    std::optional<json> waitFor(const std::function<bool(const json &)> &wanted,
                                double seconds = kStartSeconds) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        do {
            std::istringstream lines(readText(file_));
            std::string text;
            for (std::size_t number = 0; std::getline(lines, text); ++number) {
                if (number < taken_) continue;
                const json line = json::parse(text, nullptr, false);
                if (line.is_discarded() || !wanted(line)) continue;
                taken_ = number + 1;
                return line;
            }
            std::this_thread::sleep_for(kPollInterval);
        } while (std::chrono::steady_clock::now() < deadline);
        return std::nullopt;
    }
    std::optional<json> window(const std::string &title) {
        return waitFor([&](const json &line) { return line.value("window", "") == title; });
    }
    std::optional<json> menu() {
        return waitFor([](const json &line) { return line.contains("menu"); });
    }

  private:
    fs::path file_;
    std::size_t taken_ = 0;
};

// A control of the main panel as the stand-in lays it out on the Color page: its value part
// in window pixels (the raster is at the window's top left), and what a popup offers.
struct Place {
    hostsim::PixelRect value;
    std::vector<std::string> items;
    std::string shown;
    int centreX() const { return value.x + value.width / 2; }
    int centreY() const { return value.y + value.height / 2; }
};

using Places = std::map<std::pair<std::string, int>, Place>;  // by label and occurrence

bool learnPlaces(Places &places, std::string &error) {
    render::PluginHost plugin;
    if (!plugin.start(VELLUTO_MODULE_PATH, error)) return false;
    edit::EditedInstance instance(plugin);
    if (!instance.create({})) return false;
    plugin.host().panels().setUser([&](hostsim::PanelView &view) {
        std::map<std::string, int> seen;
        for (int c = 0; c < view.controlCount(); ++c) {
            hostsim::PixelRect value = view.valueRect(c);
            value.x += view.area().x;
            value.y += view.area().y;
            places[{view.label(c), seen[view.label(c)]++}] = {value, view.items(c),
                                                              view.shownText(c)};
        }
        Place &ok = places[{"OK", 0}];
        ok.value = view.okButton();
        view.cancel();
    });
    plugin.openInterface(instance.handle());
    if (places.empty()) error = "the main panel did not open";
    return !places.empty();
}

class WindowDialogs : public EditToolTest {
  protected:
    static void SetUpTestSuite() {
        display_ = std::make_unique<XDisplay>();
        problem_ = display_->start();
        if (problem_.empty()) learnPlaces(places_, placesError_);
    }
    static void TearDownTestSuite() { display_.reset(); }

    void SetUp() override {
        if (!problem_.empty()) GTEST_SKIP() << "no window tests: " << problem_;
        ASSERT_EQ(placesError_, "");
        EditToolTest::SetUp();
        probe_.setFile(path("probe.log"));
        // Only the tool's processes load the module: this one's GTK is running already.
        setenv("GTK_MODULES", VELLUTO_EDIT_PROBE_MODULE, 1);
        setenv("VELLUTO_EDIT_PROBE", path("probe.log").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("GTK_MODULES");
        unsetenv("VELLUTO_EDIT_PROBE");
    }

    // The tool on `arguments`; answers its main window, found by the title of `file`.
    unsigned long start(const fs::path &file, const std::vector<std::string> &more = {}) {
        title_ = edit::windowTitle(file.filename().string(), false);
        std::vector<std::string> arguments{VELLUTO_EDIT_EXECUTABLE, file.string()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        tool_ = std::make_unique<BackgroundRun>(display_->name(), arguments, path("tool").string());
        return display_->findWindow(title_, kStartSeconds);
    }
    int wait() { return tool_->wait(kExitSeconds); }

    int x(const std::string &arguments) { return xdotool(display_->name(), arguments); }
    std::string over(unsigned long window, int atX, int atY) {
        return "mousemove --window " + std::to_string(window) + " " + std::to_string(atX) + " " +
               std::to_string(atY);
    }
    int click(unsigned long window, const Place &place) {
        return x(over(window, place.centreX(), place.centreY()) + " click 1");
    }
    // Keys go to the window under the pointer.
    int keyOver(unsigned long window, const std::string &key) {
        return x(over(window, 4, 4) + " key " + key);
    }
    // Presses `key` over the window with this title until it has gone.
    bool closeWith(const std::string &title, const std::string &key) {
        constexpr int kAttempts = 3;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            const unsigned long window = display_->findWindow(title, kStartSeconds);
            if (window == 0) return true;
            own(display_->captureSettled(window));
            keyOver(window, key);
            if (display_->waitUntilGone(title, kStaysSeconds * 5)) return true;
        }
        return false;
    }
    static void own(cairo_surface_t *surface) {
        if (surface != nullptr) cairo_surface_destroy(surface);
    }

    static const Place &place(const std::string &label, int occurrence = 0) {
        return places_.at({label, occurrence});
    }

    // A preset built by velluto-preset from its JSON form.
    void buildPreset(const fs::path &preset, const json &settings) {
        writeText(path("settings.json"), settings.dump());
        const std::string build = std::string("'") + VELLUTO_PRESET_EXECUTABLE + "' build " +
                                  quoted(path("settings.json")) + " -o " + quoted(preset);
        ASSERT_EQ(std::system(build.c_str()), 0);
    }

    ProbeLog probe_;
    std::string title_;
    std::unique_ptr<BackgroundRun> tool_;
    static std::unique_ptr<XDisplay> display_;
    static std::string problem_;      // no X server: the tests are skipped
    static std::string placesError_;  // the panel is not as the tests expect: they fail
    static Places places_;
};

std::unique_ptr<XDisplay> WindowDialogs::display_;
std::string WindowDialogs::problem_;
std::string WindowDialogs::placesError_;
Places WindowDialogs::places_;

// A preset that travelled without its images opens, says which are missing (a dialog, a line
// each on standard error), and OK without changes writes the same names back.
TEST_F(WindowDialogs, MissingImagesAreNamedAndOkKeepsThem) {
    const fs::path spot = fs::path(EDIT_TEST_DATA) / "spot16.png";
    fs::copy_file(spot, path("tex.png"));
    fs::copy_file(spot, path("alpha.png"));
    writeText(path("load.json"),
              json({{"steps",
                     {{{"answerFileRequest", path("tex.png").string()}},
                      {{"pick", "Texture Image  "}, {"item", "(load image)"}},
                      {{"answerFileRequest", path("alpha.png").string()}},
                      // After an image is added the plug-in names its load entry so.
                      {{"pick", "Texture Alpha Image  "}, {"item", "(Load Image)"}},
                      "ok"}}})
                  .dump());
    ASSERT_EQ(runTool(quoted(path("look.vlt")) + " --script " + quoted(path("load.json")) +
                      " --snapshots " + quoted(dir()))
                  .status,
              0);
    fs::remove(path("tex.png"));
    fs::remove(path("alpha.png"));
    const std::string before = readText(path("look.vlt"));

    const unsigned long window = start(path("look.vlt"));
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    const std::optional<json> told = probe_.window(kMissingImagesTitle);
    ASSERT_TRUE(told.has_value()) << readText(path("probe.log"));
    const std::string said = (*told)["message"].value("secondary", "");
    for (const char *image : {"tex.png", "alpha.png"}) {
        EXPECT_NE(said.find(path(image).string()), std::string::npos) << said;
    }
    ASSERT_TRUE(closeWith(kMissingImagesTitle, "Return"));
    EXPECT_EQ(click(window, place("OK")), 0);
    ASSERT_EQ(wait(), 0) << readText(path("tool.err"));

    std::istringstream err(readText(path("tool.err")));
    std::vector<std::string> warnings;
    for (std::string line; std::getline(err, line);) {
        if (line.find("missing image") != std::string::npos) warnings.push_back(line);
    }
    ASSERT_EQ(warnings.size(), 2u) << readText(path("tool.err"));
    EXPECT_NE(warnings[0].find(path("tex.png").string()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find(path("alpha.png").string()), std::string::npos) << warnings[1];
    EXPECT_EQ(readText(path("look.vlt")), before) << "the names are written back as they were";
}

// A ghosted field takes no typing, so an Enter after a click on it is no OK: the window stays
// and nothing is written.
TEST_F(WindowDialogs, EnterAfterAClickOnAGhostedFieldIsNoOk) {
    const unsigned long window = start(path("ghost.vlt"));
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    EXPECT_EQ(click(window, place("Edge Threshold  ")), 0);  // ghosted at Edge Opacity 100
    EXPECT_EQ(x("key Return"), 0);
    own(display_->captureSettled(window));
    EXPECT_FALSE(display_->waitUntilGone(title_, kStaysSeconds)) << "Enter was taken as OK";
    EXPECT_FALSE(fs::exists(path("ghost.vlt")));
    EXPECT_EQ(keyOver(window, "Escape"), 0);
    EXPECT_EQ(wait(), kCancelled) << readText(path("tool.err"));
    EXPECT_FALSE(fs::exists(path("ghost.vlt")));
}

// Every kind of popup opens its menu below its field, left edges aligned (not at the pointer,
// which is on the field's middle), with the entry the field shows marked.
TEST_F(WindowDialogs, PopupMenusOpenUnderTheFieldWithTheCurrentEntryMarked) {
    buildPreset(path("popups.vlt"),
                {{"channels", {{"Color", {{"compositeMode", "Multiply"}, {"warpSource", 3}}}}}});
    struct Popup {
        const char *label;
        std::string marked;
    };
    const Popup popups[] = {{"Composite Mode  ", "Multiply"},
                            {"TextureType  ", "Planer Image Map"},
                            {"Warp Source Channel  ", "Specular"},
                            {"Texture Image  ", "(none)"},
                            {"Texture Reference Object", "(none)"}};
    const unsigned long window = start(path("popups.vlt"));
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    const std::optional<json> main = probe_.window(title_);
    ASSERT_TRUE(main.has_value());
    for (const Popup &popup : popups) {
        const Place &field = place(popup.label);
        EXPECT_EQ(click(window, field), 0);
        const std::optional<json> menu = probe_.menu();
        ASSERT_TRUE(menu.has_value()) << popup.label;
        EXPECT_EQ((*menu)["x"], (*main)["x"].get<int>() + field.value.x) << popup.label;
        EXPECT_EQ((*menu)["y"], (*main)["y"].get<int>() + field.value.bottom()) << popup.label;
        EXPECT_EQ((*menu)["menu"].get<std::vector<std::string>>(), field.items) << popup.label;
        const auto &entries = field.items;
        const auto marked = std::find(entries.begin(), entries.end(), popup.marked);
        ASSERT_NE(marked, entries.end()) << popup.marked;
        EXPECT_EQ((*menu)["marked"], marked - entries.begin()) << popup.label;
        EXPECT_EQ(x("key Escape"), 0);  // the menu has the keyboard
        own(display_->captureSettled(window));
    }
    EXPECT_EQ(keyOver(window, "Escape"), 0);
    EXPECT_EQ(wait(), kCancelled) << readText(path("tool.err"));
}

// The file choosers start where the files are, showing only the kind asked for: presets for
// Load (in the edited preset's folder), images for an image (in the folder of the images the
// preset names), presets again for Save As after a write that failed.
TEST_F(WindowDialogs, FileChoosersStartInTheFilesFolderWithTheirFilter) {
    const std::string presets = "Velluto presets (*.vlt)";
    const unsigned long window = start(path("chosen.vlt"));
    ASSERT_NE(window, 0u) << readText(path("tool.err"));

    EXPECT_EQ(click(window, place("Load")), 0);
    std::optional<json> chooser = probe_.window("Load");
    ASSERT_TRUE(chooser.has_value()) << readText(path("probe.log"));
    EXPECT_EQ((*chooser)["chooser"]["folder"], dir().string());
    EXPECT_EQ((*chooser)["chooser"]["filter"], presets);
    ASSERT_TRUE(closeWith("Load", "Escape"));

    // "(load image)" is the entry below "(none)", which the menu opens on.
    EXPECT_EQ(click(window, place("Texture Image  ")), 0);
    ASSERT_TRUE(probe_.menu().has_value());
    EXPECT_EQ(x("key --delay 60 Down Return"), 0);
    chooser = probe_.waitFor([](const json &line) { return line.contains("chooser"); });
    ASSERT_TRUE(chooser.has_value()) << readText(path("probe.log"));
    EXPECT_EQ((*chooser)["chooser"]["folder"], dir().string());
    EXPECT_EQ((*chooser)["chooser"]["filter"].get<std::string>().rfind("Images (", 0), 0u)
        << (*chooser)["chooser"];
    ASSERT_TRUE(closeWith((*chooser)["window"], "Escape"));
    EXPECT_EQ(keyOver(window, "Escape"), 0);
    EXPECT_EQ(wait(), kCancelled) << readText(path("tool.err"));
}

TEST_F(WindowDialogs, SaveAsAfterAFailedWriteStartsInTheEditedFilesFolder) {
    const unsigned long window =
        start(path("failed.vlt"), {"-o", (path("no-such-folder") / "failed.vlt").string()});
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    EXPECT_EQ(click(window, place("Negative Image")), 0);
    EXPECT_EQ(click(window, place("OK")), 0);
    ASSERT_TRUE(probe_.window(kNotSavedTitle).has_value()) << readText(path("probe.log"));
    ASSERT_TRUE(closeWith(kNotSavedTitle, "alt+a"));
    const std::optional<json> chooser = probe_.window("Save As");
    ASSERT_TRUE(chooser.has_value()) << readText(path("probe.log"));
    EXPECT_EQ((*chooser)["chooser"]["folder"], dir().string());
    EXPECT_EQ((*chooser)["chooser"]["filter"], "Velluto presets (*.vlt)");
    // Cancelling the chooser goes back to the panel, changes kept; Cancel there drops them.
    ASSERT_TRUE(closeWith("Save As", "Escape"));
    own(display_->captureSettled(window));
    EXPECT_EQ(keyOver(window, "Escape"), 0);
    EXPECT_EQ(wait(), kCancelled) << readText(path("tool.err"));
}

// A new envelope of several values shows a column for each value its descriptor names.
TEST_F(WindowDialogs, NewEnvelopesShowAColumnForEveryValue) {
    struct Envelope {
        int button;  // which "E" of the Color page
        const char *title;
        std::vector<std::string> columns;
    };
    const Envelope envelopes[] = {
        {3, "Envelope: Texture Velocity", {"Frame", "X Velocity", "Y Velocity", "Z Velocity"}},
        {4, "Envelope: Image Warp", {"Frame", "Horizontal Warp", "Vertical Warp"}},
        {5,
         "Envelope: Color Adjustment",
         {"Frame", "Brightness", "Contrast", "Hue", "Saturation", "Lightness"}},
    };
    const unsigned long window = start(path("columns.vlt"));
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    for (const Envelope &envelope : envelopes) {
        EXPECT_EQ(click(window, place("E", envelope.button)), 0);
        const std::optional<json> editor = probe_.window(envelope.title);
        ASSERT_TRUE(editor.has_value()) << envelope.title << "\n" << readText(path("probe.log"));
        ASSERT_EQ((*editor)["lists"].size(), 1u);
        EXPECT_EQ((*editor)["lists"][0].get<std::vector<std::string>>(), envelope.columns);
        ASSERT_TRUE(closeWith(envelope.title, "alt+c"));
    }
    EXPECT_EQ(keyOver(window, "Escape"), 0);
    EXPECT_EQ(wait(), kCancelled) << readText(path("tool.err"));
}

}  // namespace
