// The window tests' fixture: velluto-edit started on a private X server, where its main
// panel's controls are, and the live preview compared with velluto-render's picture.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "edit_tool.h"
#include "edited_instance.h"
#include "hostsim/envelope_stream.h"
#include "hostsim/panels/panel_view.h"
#include "main_window_dress.h"
#include "panel_accessibles.h"
#include "plugin_host.h"
#include "preview_render.h"
#include "window_keyboard.h"
#include "x_display.h"

namespace window_edit {

using namespace edit_test;
using nlohmann::json;

// Surfaces released on every way out of a test, failed assertions too.
using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
inline Surface own(cairo_surface_t *surface) {
    return Surface(surface, &cairo_surface_destroy);
}
inline constexpr double kStartSeconds = 15.0;
inline constexpr double kExitSeconds = 15.0;
// How long a key's effect is waited for before the key is pressed again: long enough that a
// slow dialog is never pressed twice.
inline constexpr double kKeySeconds = 5.0;
inline constexpr const char *kNotSavedTitle = "Not Saved — Velluto";
inline constexpr const char *kUnsavedTitle = "Unsaved Changes — Velluto";
inline constexpr double kMarkAbsentSeconds = 1.0;  // how long a title without the mark is watched
inline constexpr int kPreviewSeconds = 15;
inline constexpr int kPreviewMargin = 8;  // the window's margin round the live preview

struct Point {
    int x = 0;
    int y = 0;
};

// Where the main panel's controls are, in window pixels, as the stand-in lays them out.
struct MainPanelLayout {
    Point disable, diffuseTab, negativeImage, opacityField, sizeField, edgeKnob, edgeTrackMiddle,
        okButton;
    Point alphaSize, opacityEnvelope, velocityEnvelope, textureTypePopup, ignoreImage,
        fixedValueField, pixelBlending;
    // Tab's stops from no focus, on the Color page: where these three are.
    int compositeStop = -1, opacityStop = -1, negativeStop = -1;
    // The "Alpha Size" sub-panel.
    Point enableAlphaSize, subPanelOk;
};

inline Point centre(const hostsim::PanelView &view, const hostsim::PixelRect &panelRect) {
    return {view.area().x + panelRect.x + panelRect.width / 2,
            view.area().y + panelRect.y + panelRect.height / 2};
}

inline bool learnLayout(MainPanelLayout &layout, std::string &error) {
    render::PluginHost plugin;
    if (!plugin.start(VELLUTO_MODULE_PATH, error)) return false;
    edit::EditedInstance instance(plugin);
    if (!instance.create({})) return false;
    bool found = false;
    plugin.host().panels().setUser([&](hostsim::PanelView &view) {
        if (view.depth() == 1) {
            const auto enable = view.find("Enable Alpha Image Size");
            if (enable) layout.enableAlphaSize = centre(view, view.valueRect(*enable));
            layout.subPanelOk = {view.okButton().x + view.okButton().width / 2,
                                 view.okButton().y + view.okButton().height / 2};
            view.cancel();
            return;
        }
        const auto tabs = view.findAll(hostsim::ControlType::tabChoice);
        const auto disable = view.find("Disable");
        const auto negative = view.find("Negative Image");
        const auto opacity = view.find("Texture Opacity (%)  ");
        const auto edge = view.find("Edge Opacity (%)  ");
        const auto size = view.find("Texture Size (m)");
        const auto alphaSize = view.find("Alpha Size");
        const auto envelope = view.find("E");     // the first is Texture Opacity's
        const auto velocity = view.find("E", 3);  // Texture Velocity's
        const auto textureType = view.find("TextureType  ");
        const auto ignoreImage = view.find("Ignore Image ");
        const auto fixedValue = view.find("Fixed Value (%) ");
        found = !tabs.empty() && disable && negative && opacity && edge && size && alphaSize &&
                envelope && velocity && textureType && ignoreImage && fixedValue;
        if (found) {
            layout.disable = centre(view, view.valueRect(*disable));
            layout.diffuseTab = centre(view, view.parts(tabs[0])[2]);
            layout.negativeImage = centre(view, view.valueRect(*negative));
            layout.opacityField = centre(view, view.parts(*opacity)[0]);
            layout.sizeField = centre(view, view.parts(*size)[0]);
            const hostsim::PixelRect track = view.parts(*edge)[1];
            // At 100 % the knob sits at the right end of the track.
            layout.edgeKnob = centre(view, {track.right() - 6, track.y, 6, track.height});
            layout.edgeTrackMiddle = centre(view, track);
            layout.okButton = {view.okButton().x + view.okButton().width / 2,
                               view.okButton().y + view.okButton().height / 2};
            layout.alphaSize = centre(view, view.valueRect(*alphaSize));
            layout.opacityEnvelope = centre(view, view.valueRect(*envelope));
            layout.velocityEnvelope = centre(view, view.valueRect(*velocity));
            layout.textureTypePopup = centre(view, view.valueRect(*textureType));
            layout.ignoreImage = centre(view, view.valueRect(*ignoreImage));
            if (const auto blending = view.find("Pixel Blending  ")) {
                layout.pixelBlending = centre(view, view.valueRect(*blending));
            }
            const std::vector<edit::FocusStop> stops = edit::focusStops(view);
            for (int i = 0; i < static_cast<int>(stops.size()); ++i) {
                const int c = stops[static_cast<std::size_t>(i)].control;
                if (c == *negative) layout.negativeStop = i;
                if (c == *opacity) layout.opacityStop = i;
                if (view.label(c) == "Composite Mode  ") layout.compositeStop = i;
            }
            layout.fixedValueField = centre(view, view.parts(*fixedValue)[0]);
            view.click(*alphaSize);
        }
        view.cancel();
    });
    plugin.openInterface(instance.handle());
    found = found && layout.enableAlphaSize.x != 0;
    if (!found) error = "the main panel lacks a control the test uses";
    return found;
}

class WindowEdit : public EditToolTest {
  protected:
    static void SetUpTestSuite() {
        display_ = std::make_unique<XDisplay>();
        problem_ = display_->start();
        if (problem_.empty()) learnLayout(layout_, layoutError_);
    }
    static void TearDownTestSuite() { display_.reset(); }

    void SetUp() override {
        if (!problem_.empty()) GTEST_SKIP() << "no window tests: " << problem_;
        ASSERT_EQ(layoutError_, "");
        EditToolTest::SetUp();
    }

    // The main window is titled by the file, until a change marks it.
    std::unique_ptr<BackgroundRun> startTool(const fs::path &file,
                                             const std::vector<std::string> &more = {}) {
        subject_ = file.filename().string();
        title_ = edit::windowTitle(subject_, false);
        std::vector<std::string> arguments{VELLUTO_EDIT_EXECUTABLE, file.string()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return std::make_unique<BackgroundRun>(display_->name(), arguments, path("tool").string());
    }
    // With other arguments; `title` is the main window's.
    std::unique_ptr<BackgroundRun> startToolWith(const std::vector<std::string> &arguments,
                                                 const std::string &title) {
        title_ = title;
        std::vector<std::string> words{VELLUTO_EDIT_EXECUTABLE};
        words.insert(words.end(), arguments.begin(), arguments.end());
        return std::make_unique<BackgroundRun>(display_->name(), words, path("tool").string());
    }
    int x(const std::string &arguments) { return xdotool(display_->name(), arguments); }
    // Presses `key` over the dialog `window` until `done` holds: a dialog that has just
    // appeared may not take keys yet.
    bool pressUntil(unsigned long window, const std::string &key,
                    const std::function<bool()> &done) {
        constexpr int kKeyAttempts = 3;
        for (int attempt = 0; attempt < kKeyAttempts; ++attempt) {
            x(moveTo(window, {20, 20}) + " key " + key);
            if (done()) return true;
        }
        return false;
    }
    int clickAt(unsigned long window, Point at) {
        return x("mousemove --window " + std::to_string(window) + " " + std::to_string(at.x) + " " +
                 std::to_string(at.y) + " click 1");
    }
    std::string moveTo(unsigned long window, Point at) {
        return "mousemove --window " + std::to_string(window) + " " + std::to_string(at.x) + " " +
               std::to_string(at.y);
    }
    json presetJson(const fs::path &preset) {
        const fs::path out = path("dump.json");
        const std::string command = std::string("'") + VELLUTO_PRESET_EXECUTABLE + "' dump " +
                                    quoted(preset) + " > " + quoted(out);
        EXPECT_EQ(std::system(command.c_str()), 0);
        return json::parse(readText(out), nullptr, false);
    }

    // The main window's title once a change marks it.
    std::string markedTitle() const { return edit::windowTitle(subject_, true); }

    // velluto-render's picture of the settings these steps give a new stream, on the preview
    // scene: what the live preview shows for them. Written as NAME.png.
    Surface renderedPreview(const json &steps, const std::string &name) {
        json script = steps;
        script.push_back("ok");
        writeText(path(name + ".json"), json({{"steps", script}}).dump());
        // The preview scene's sphere carries "edited.stream", beside the scene.
        fs::remove(path("edited.stream"));
        EXPECT_EQ(runTool("--stream " + quoted(path("edited.stream")) + " --script " +
                          quoted(path(name + ".json")) + " --snapshots " + quoted(dir()))
                      .status,
                  0);
        writeText(path("preview.json"), edit::previewSceneText());
        const std::string render = std::string("'") + VELLUTO_RENDER_EXECUTABLE + "' " +
                                   quoted(path("preview.json")) + " -o " +
                                   quoted(path(name + ".png")) + " > /dev/null";
        EXPECT_EQ(std::system(render.c_str()), 0);
        return own(cairo_image_surface_create_from_png(path(name + ".png").c_str()));
    }
    // Pixels of the window's live preview that differ from `expected`, once they agree or the
    // preview's time is up; the last picture shown is kept as NAME-shown.png.
    long previewDifference(unsigned long window, cairo_surface_t *expected,
                           const std::string &name) {
        if (cairo_surface_status(expected) != CAIRO_STATUS_SUCCESS) return -1;
        const int width = cairo_image_surface_get_width(expected);
        const int height = cairo_image_surface_get_height(expected);
        long differing = -1;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(kPreviewSeconds);
        while (differing != 0 && std::chrono::steady_clock::now() < deadline) {
            const Surface shown = own(display_->capture(window));
            if (shown == nullptr) return -1;
            // The preview sits at the window's top right, a margin from its edges.
            const int left = cairo_image_surface_get_width(shown.get()) - kPreviewMargin - width;
            const Surface preview = own(cropped(shown.get(), left, kPreviewMargin, width, height));
            differing = differingPixels(preview.get(), expected);
            if (differing != 0) {
                cairo_surface_write_to_png(preview.get(), path(name + "-shown.png").c_str());
            }
        }
        return differing;
    }

    // Diffuse page, Ignore Image, and VALUE typed into the fixed value: a change that shows
    // plainly in the live preview.
    void typeDiffuseFixedValue(unsigned long window, const std::string &value) {
        EXPECT_EQ(clickAt(window, layout_.diffuseTab), 0);
        EXPECT_EQ(clickAt(window, layout_.ignoreImage), 0);
        EXPECT_EQ(clickAt(window, layout_.fixedValueField), 0);
        EXPECT_EQ(x("type --delay 30 " + value), 0);
        EXPECT_EQ(x("key Return"), 0);
    }

    std::string subject_;
    std::string title_;
    static inline std::unique_ptr<XDisplay> display_;
    static inline std::string problem_;      // no X server: the tests are skipped
    static inline std::string layoutError_;  // the panel is not as the tests expect: they fail
    static inline MainPanelLayout layout_;
};

}  // namespace window_edit
