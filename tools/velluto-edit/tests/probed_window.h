// Window tests that read back what velluto-edit shows as GTK holds it: a GTK module loaded
// into the tool (probe/window_probe.cpp) writes down every window and menu that appears, and
// the tests drive the tool on a private X server with xdotool.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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

namespace edit_test {

using nlohmann::json;

inline constexpr double kStartSeconds = 15.0;
inline constexpr double kExitSeconds = 15.0;
inline constexpr double kStaysSeconds = 1.0;  // how long a window that must stay is watched
inline constexpr auto kPollInterval = std::chrono::milliseconds(50);

// Surfaces released on every way out of a test, failed assertions too.
using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
inline Surface own(cairo_surface_t *surface) {
    return Surface(surface, &cairo_surface_destroy);
}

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
    std::vector<hostsim::PixelRect> parts;  // a row's entries, a slider's field and track, ...
    std::vector<std::string> items;
    std::string shown;
    int centreX() const { return value.x + value.width / 2; }
    int centreY() const { return value.y + value.height / 2; }
};

using Places = std::map<std::pair<std::string, int>, Place>;  // by label and occurrence

inline bool learnPlaces(Places &places, std::string &error) {
    render::PluginHost plugin;
    if (!plugin.start(VELLUTO_MODULE_PATH, error)) return false;
    edit::EditedInstance instance(plugin);
    if (!instance.create({})) return false;
    plugin.host().panels().setUser([&](hostsim::PanelView &view) {
        std::map<std::string, int> seen;
        for (int c = 0; c < view.controlCount(); ++c) {
            const auto inWindow = [&](hostsim::PixelRect rect) {
                rect.x += view.area().x;
                rect.y += view.area().y;
                return rect;
            };
            std::vector<hostsim::PixelRect> parts;
            for (const hostsim::PixelRect &part : view.parts(c)) parts.push_back(inWindow(part));
            places[{view.label(c), seen[view.label(c)]++}] = {inWindow(view.valueRect(c)), parts,
                                                              view.items(c), view.shownText(c)};
        }
        Place &ok = places[{"OK", 0}];
        ok.value = view.okButton();
        view.cancel();
    });
    plugin.openInterface(instance.handle());
    if (places.empty()) error = "the main panel did not open";
    return !places.empty();
}

class ProbedWindow : public EditToolTest {
  protected:
    // One display for every suite of the process: GTK, once opened on a display, stays on it.
    static void SetUpTestSuite() {
        if (display_) return;
        display_ = std::make_unique<XDisplay>();
        problem_ = display_->start();
        if (problem_.empty()) learnPlaces(places_, placesError_);
    }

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

    static const Place &place(const std::string &label, int occurrence = 0) {
        return places_.at({label, occurrence});
    }

    // Runs the tool without a window on `target`, the script's steps playing the user (its
    // snapshots go into the test's folder); answers the exit status.
    int runScript(const std::string &target, const json &steps) {
        writeText(path("steps.json"), json({{"steps", steps}}).dump());
        return runTool(target + " --script " + quoted(path("steps.json")) + " --snapshots " +
                       quoted(dir()))
            .status;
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
    inline static std::unique_ptr<XDisplay> display_;
    inline static std::string problem_;      // no X server: the tests are skipped
    inline static std::string placesError_;  // the panel is not as the tests expect: they fail
    inline static Places places_;
};

}  // namespace edit_test
