// The stand-in's panels and controls: what the plug-in created, placed and set, and what the
// host adds (state, layout, the raster).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/panel_services.h"
#include "hostsim/panels/control_type.h"
#include "hostsim/panels/raster.h"

namespace hostsim {

enum class ControlState { shown, hidden, ghosted };

struct Panel;

struct Control {
    host::ControlRecord record{};  // what the handle points to
    Panel *panel = nullptr;
    int index = 0;  // creation order within the panel
    ControlType type = ControlType::button;
    std::string label;

    // The descriptor, copied: the host keeps nothing of the plug-in's.
    int width = 0;   // text, range, item, custom popup and area widths; choice popup width
    int height = 0;  // area height
    int minimum = 0;
    int maximum = 0;
    std::vector<std::string> choices;
    int (*popupCount)() = nullptr;
    const char *(*popupName)(void *ignored, int index) = nullptr;
    host::GlobalLookup itemLookup = nullptr;
    int itemType = 0;
    std::optional<std::vector<void *>> itemList;  // none: the scene's items of itemType

    int x = 0;
    int y = 0;
    bool placed = false;  // the plug-in set x or y; otherwise the host lays it out
    ControlState state = ControlState::shown;

    // The value, in the member its type uses.
    int integer = 0;
    double number = 0.0;
    std::array<int, 3> integers{};
    std::array<double, 3> numbers{};
    std::string text;
    void *item = nullptr;

    host::ControlEventCallback event = nullptr;
    host::ControlDrawCallback drawCallback = nullptr;
    void *userData = nullptr;

    // The draw requests the plug-in made on this control (hide, show, ghost, refresh), in
    // order, so a test can tell which controls a handler asked to redraw: the stand-in paints
    // on every value set, so the picture alone cannot.
    std::vector<int> drawRequests;

    host::ControlHandle handle() { return &record; }
};

// The control as messages name it: its type name and label.
inline std::string describe(const Control &control) {
    return std::string(controlTypeInfo(control.type).typeName) + " \"" + control.label + "\"";
}

struct Panel {
    std::string title;
    int depth = 0;             // 0 for a panel opened from no other, 1 inside it, ...
    std::optional<int> width;  // set by the plug-in; otherwise the panel fits its controls
    std::optional<int> height;
    host::PanelDrawCallback drawCallback = nullptr;
    std::vector<std::unique_ptr<Control>> controls;

    bool open = false;
    bool destroyPending = false;       // destroyed while open: released when open returns
    std::optional<bool> closedWithOk;  // set by the user's OK or Cancel
    Raster raster;
    // What the panel's draw callback drew, transparent elsewhere. It lies over the controls,
    // so it is laid again over a control drawn anew later.
    Raster decorations;
    bool drawingWhole = false;        // the host draws everything, in order
    bool drawingDecorations = false;  // the panel's draw callback runs
    int canvasesDrawing = 0;          // canvas draw callbacks running

    host::PanelHandle handle() const {
        return reinterpret_cast<host::PanelHandle>(const_cast<Panel *>(this));
    }
};

}  // namespace hostsim
