// A small stand-in for the host's panel services, for testing the sub-panels through the
// static library: controls keep their values, states and callbacks; the drawing table paints
// an RGB raster per panel and records texts and borders; `open` runs the test's script.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/panel_services.h"

namespace fakepanel {

// Every panel gets a raster of this fixed size whatever width and height it reports, and paint
// drops whatever falls outside it.
inline constexpr int kRasterWidth = 700;
inline constexpr int kRasterHeight = 600;
// Labels and drawn texts share this width, so layouts can be worked out by hand: a four-letter
// label is 24 pixels wide.
inline constexpr int kLabelCharWidth = 6;  // every label character is this wide

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};
inline std::ostream &operator<<(std::ostream &out, const Rgb &c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// What the colour codes paint in the raster.
inline Rgb colourOf(int code) {
    switch (code) {
        case host::kColourBackground:
            return {170, 170, 170};
        case host::kColourText:
            return {10, 10, 10};
        default:
            return {250, 250, 250};
    }
}

// Differs from the three colours colourOf returns, so a test can tell an untouched pixel from a
// painted background.
inline constexpr Rgb kUnpainted{1, 2, 3};

struct Panel;

// The code under test holds pointers to `record`, which controlOf casts back to the whole control.
// Each control sits behind a unique_ptr, so its handle stays valid while the panel's list grows.
struct Control {
    host::ControlRecord record;  // first, so the handle is the control
    Panel *panel = nullptr;
    std::string type, label;
    host::ControlDescriptor descriptor{};
    int x = 0, y = 0;
    int value = 0;
    std::string text;
    int state = host::kDrawShow;  // hide, show or ghost
    // Counts requests to draw, including those where no callback is set or the control is hidden.
    int refreshes = 0;
    host::ControlEventCallback event = nullptr;
    void *userData = nullptr;
    host::ControlDrawCallback drawCallback = nullptr;

    int labelWidth() const { return kLabelCharWidth * static_cast<int>(label.size()); }
    host::ControlHandle handle() { return &record; }
};

struct Text {
    std::string text;
    int colour, x, y;
};
struct Border {
    int indent, x, y, w, h;
};

// Borders and texts are only recorded, never painted, so they leave the raster unchanged beneath
// them.
struct Panel {
    std::string title;
    int width = 0, height = 0;
    host::PanelDrawCallback draw = nullptr;
    std::vector<std::unique_ptr<Control>> controls;
    std::vector<Rgb> raster = std::vector<Rgb>(kRasterWidth * kRasterHeight, kUnpainted);
    std::vector<Text> texts;
    std::vector<Border> borders;
    bool destroyed = false;

    // Rows follow one another, so pixel(5, 2) reads entry 2 x 700 + 5 = 1405. The caller must stay
    // inside the raster, since only paint checks the range.
    Rgb pixel(int px, int py) const { return raster[py * kRasterWidth + px]; }
    void paint(int px, int py, Rgb c) {
        if (px >= 0 && py >= 0 && px < kRasterWidth && py < kRasterHeight) {
            raster[py * kRasterWidth + px] = c;
        }
    }
    // The n-th control (from 0) with this label, or null.
    Control *find(const std::string &label, int n = 0) {
        // The counter drops only when the label matches, because && skips n-- otherwise. With n =
        // 1 the first match lowers it to 0 and the second is returned.
        for (auto &c : controls) {
            if (c->label == label && n-- == 0) return c.get();
        }
        return nullptr;
    }
    Control *nth(const std::string &type, int n) {
        for (auto &c : controls) {
            if (c->type == type && n-- == 0) return c.get();
        }
        return nullptr;
    }
};

using Script = std::function<int(Panel &)>;  // acts on the open panel; answers OK (1) or not

// After install, theServices points at this object and record.drawing at its own member, so it
// must stay in place and alive while the host functions are in use.
struct Services {
    host::PanelServices record{};
    host::DrawingTable drawing{};
    std::vector<std::unique_ptr<Panel>> panels;
    // Each open takes the front script, so tests queue them in the order in which the panels will
    // open.
    std::deque<Script> scripts;
    bool failCreate = false;
    int unscriptedOpens = 0;

    // The most recently created panel, even if it has been destroyed; at least one must exist.
    Panel &last() { return *panels.back(); }
};

// The create and open callbacks receive no context argument that leads to the services, so they
// reach them through this pointer. Install must run first.
inline Services *theServices = nullptr;

inline Control &controlOf(host::ControlHandle handle) {
    return *reinterpret_cast<Control *>(handle);
}
inline Panel &panelOf(host::PanelHandle handle) {
    return *reinterpret_cast<Panel *>(handle);
}

// The user acts: a refused action (hidden or ghosted control) changes nothing.
inline bool act(Control &c, int value) {
    if (c.state != host::kDrawShow) return false;
    c.value = value;
    if (c.event != nullptr) c.event(c.handle(), c.userData);
    return true;
}
// Passing the current value back fires the event without changing anything, as a button does.
inline bool press(Control &c) {
    return act(c, c.value);
}

namespace detail {

inline void callDraw(Control &c) {
    ++c.refreshes;
    if (c.drawCallback != nullptr && c.state != host::kDrawHide) c.drawCallback(c.handle());
}

// A refresh redraws and keeps the state. The other modes become the new state, and all but hide
// draw at once.
inline void controlDraw(host::ControlHandle handle, int mode) {
    Control &c = controlOf(handle);
    if (mode == host::kDrawRefresh) {
        callDraw(c);
        return;
    }
    c.state = mode;
    if (mode != host::kDrawHide) callDraw(c);
}

// The origin lies to the right of the label: a control at x = 10 labelled "Size" answers 10 + 24 =
// 34. An unsupported tag fails the test and leaves the value untouched.
inline void controlGet(host::ControlHandle handle, int tag, host::ControlValue *v) {
    Control &c = controlOf(handle);
    switch (tag) {
        case host::kControlX:
            v->integer.value = c.x;
            break;
        case host::kControlY:
            v->integer.value = c.y;
            break;
        case host::kControlOriginX:
            v->integer.value = c.x + c.labelWidth();
            break;
        case host::kControlOriginY:
            v->integer.value = c.y;
            break;
        case host::kControlLabelWidth:
            v->integer.value = c.labelWidth();
            break;
        case host::kControlValue:
            if (v->kind == host::kValueText) {
                // Here length is the room in the caller's buffer, including the closing zero: with
                // length 4, "Chrome" comes back as "Chr".
                std::snprintf(v->text.text, static_cast<std::size_t>(v->text.length), "%s",
                              c.text.c_str());
            } else {
                v->integer.value = c.value;
            }
            break;
        default:
            ADD_FAILURE() << "get of tag " << tag;
    }
}

inline void controlSet(host::ControlHandle handle, int tag, host::ControlValue *v) {
    Control &c = controlOf(handle);
    switch (tag) {
        case host::kControlX:
            c.x = v->integer.value;
            break;
        case host::kControlY:
            c.y = v->integer.value;
            break;
        case host::kControlValue:
            if (v->kind == host::kValueText) {
                // Here length is the number of characters to take, with no search for a closing
                // zero.
                c.text.assign(v->text.text, static_cast<std::size_t>(v->text.length));
            } else {
                c.value = v->integer.value;
            }
            break;
        case host::kControlEventCallback:
            // Callbacks travel as untyped pointers, so the setter must pass a function of exactly
            // this type.
            c.event = reinterpret_cast<host::ControlEventCallback>(v->pointer.pointer);
            break;
        case host::kControlDrawCallback:
            c.drawCallback = reinterpret_cast<host::ControlDrawCallback>(v->pointer.pointer);
            break;
        case host::kControlUserData:
            c.userData = v->pointer.pointer;
            break;
        default:
            ADD_FAILURE() << "set of tag " << tag;
    }
}

inline host::PanelHandle create(const char *title, void *) {
    // A refused creation adds no panel, so last() still names the earlier one.
    if (theServices->failCreate) return nullptr;
    auto panel = std::make_unique<Panel>();
    panel->title = title;
    theServices->panels.push_back(std::move(panel));
    return reinterpret_cast<host::PanelHandle>(theServices->panels.back().get());
}

// The panel is only marked, not freed, so a test can still read its raster, texts and controls
// afterwards.
inline void destroy(host::PanelHandle handle) {
    panelOf(handle).destroyed = true;
}

// Drawing comes before the script, so the script finds the raster, texts and borders already
// filled.
inline int open(host::PanelHandle handle, int flags) {
    EXPECT_EQ(flags, host::kPanelOpenModal);
    Panel &panel = panelOf(handle);
    if (panel.draw != nullptr) panel.draw(handle);
    for (auto &c : panel.controls) {
        // Canvas controls are drawn directly, without going through controlDraw, so their state
        // does not change.
        if (c->type == "CanvasControl") callDraw(*c);
    }
    // With no script left the panel answers 0, which is not OK, and the count lets a test notice
    // the extra open.
    if (theServices->scripts.empty()) {
        ++theServices->unscriptedOpens;
        return 0;
    }
    // The script leaves the queue before it runs, so a panel opened from inside it gets the next
    // script and not the same one.
    Script script = std::move(theServices->scripts.front());
    theServices->scripts.pop_front();
    return script(panel);
}

inline void panelGet(host::PanelHandle handle, int tag, void *value) {
    Panel &panel = panelOf(handle);
    if (tag == host::kPanelWidth) *static_cast<int *>(value) = panel.width;
    if (tag == host::kPanelHeight) *static_cast<int *>(value) = panel.height;
}

inline void panelSet(host::PanelHandle handle, int tag, void *value) {
    Panel &panel = panelOf(handle);
    if (tag == host::kPanelWidth) panel.width = *static_cast<int *>(value);
    if (tag == host::kPanelHeight) panel.height = *static_cast<int *>(value);
    // Sizes arrive as pointers to an int, but for this tag the pointer itself is the function.
    if (tag == host::kPanelDrawCallback) {
        panel.draw = reinterpret_cast<host::PanelDrawCallback>(value);
    }
}

inline host::ControlHandle addControl(host::PanelHandle handle, const char *type, void *descriptor,
                                      const char *label) {
    Panel &panel = panelOf(handle);
    auto c = std::make_unique<Control>();
    c->record = {controlDraw, controlGet, controlSet};
    c->panel = &panel;
    c->type = type;
    c->label = label;
    // The descriptor is copied by value, so the caller's structure may go away after the call,
    // though not what its pointers refer to.
    c->descriptor = *static_cast<const host::ControlDescriptor *>(descriptor);
    panel.controls.push_back(std::move(c));
    return panel.controls.back()->handle();
}

inline void rgbPixel(host::PanelHandle p, int r, int g, int b, int x, int y) {
    panelOf(p).paint(x, y, {r, g, b});
}
// Covers x to x + w - 1 and y to y + h - 1; a zero or negative size paints nothing.
inline void rgbBox(host::PanelHandle p, int r, int g, int b, int x, int y, int w, int h) {
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) panelOf(p).paint(x + i, y + j, {r, g, b});
    }
}
inline void box(host::PanelHandle p, int colour, int x, int y, int w, int h) {
    const Rgb c = colourOf(colour);
    rgbBox(p, c.r, c.g, c.b, x, y, w, h);
}
// Vertical and horizontal lines are all the sub-panels draw.
inline void line(host::PanelHandle p, int colour, int x1, int y1, int x2, int y2) {
    const Rgb c = colourOf(colour);
    if (x1 == x2) {
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) panelOf(p).paint(x1, y, c);
    } else {
        EXPECT_EQ(y1, y2) << "a sloping line";
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) panelOf(p).paint(x, y1, c);
    }
}
inline void border(host::PanelHandle p, int indent, int x, int y, int w, int h) {
    panelOf(p).borders.push_back({indent, x, y, w, h});
}
inline int textWidth(host::PanelHandle, const char *text) {
    return kLabelCharWidth * static_cast<int>(std::string(text).size());
}
inline void text(host::PanelHandle p, const char *t, int colour, int x, int y) {
    panelOf(p).texts.push_back({t, colour, x, y});
}

}  // namespace detail

// Entries not assigned here keep the value they got when the Services object was made.
inline void install(Services &s) {
    theServices = &s;
    s.record.create = detail::create;
    s.record.destroy = detail::destroy;
    s.record.open = detail::open;
    s.record.get = detail::panelGet;
    s.record.set = detail::panelSet;
    s.record.addControl = detail::addControl;
    s.record.drawing = &s.drawing;
    s.drawing.rgbPixel = detail::rgbPixel;
    s.drawing.line = detail::line;
    s.drawing.box = detail::box;
    s.drawing.rgbBox = detail::rgbBox;
    s.drawing.border = detail::border;
    s.drawing.textWidth = detail::textWidth;
    s.drawing.text = detail::text;
}

}  // namespace fakepanel
