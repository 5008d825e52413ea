// A small stand-in for the host's panel services ("LWPanelServices") for the panels' unit
// tests: controls keep their values, places, states and callbacks; the drawing table paints an
// RGB raster per panel and records texts and borders; open() runs the next queued user, who
// acts on controls as the host lets a user act (the value changes, then the event comes).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/panel_services.h"

namespace fake {

// Lets a test run a panel from creation to closing without a screen. Panels offers a service table
// whose static functions get back to the test's object through the one active_ pointer. The code
// under test creates a panel, adds controls, sets callbacks and calls open, which draws once and
// then runs a queued user function in place of the modal loop. What that user does changes control
// values and calls the event callbacks directly. Destroyed panels stay in memory, so pixels, texts
// and draw requests can still be checked afterwards.
inline constexpr int kCharWidth = 7;    // every character of a label or a text
inline constexpr int kCanvasInset = 2;  // a canvas draws inside its border
// Larger than any panel, so that drawing past a panel's edge still shows.
inline constexpr int kRasterWidth = 700;
inline constexpr int kRasterHeight = 600;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};
// GoogleTest picks this operator up when a colour comparison fails and prints the three components
// in place of raw bytes.
inline std::ostream &operator<<(std::ostream &out, const Rgb &c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
// For expectations: braces would split a macro's arguments.
inline Rgb rgb(int r, int g, int b) {
    return {r, g, b};
}

// Differs from the colours colorOf gives for its known codes, so a test can tell a spot nobody
// painted from one painted in the background colour.
inline constexpr Rgb kUnpainted{1, 2, 3};

// What the drawing table's colour codes paint.
inline Rgb colorOf(int code) {
    switch (code) {
        case host::kColorBackground:
            return {170, 170, 170};
        case host::kColorText:
            return {10, 10, 10};
        case host::kColorHighlight:
            return {250, 250, 250};
        default:
            ADD_FAILURE() << "colour code " << code;
            return kUnpainted;
    }
}

struct Panel;

// Derives from the host's record so that a Control pointer can be handed out as a control handle
// and cast back by of(). The record's draw, get and set pointers are filled in by addControl.
struct Control : host::ControlRecord {
    Panel *panel = nullptr;
    std::string type, label;
    host::ControlDescriptor descriptor{};
    std::vector<std::string> items;  // a choice's
    int x = 0, y = 0;
    // The value, in the field of its kind.
    int integer = 0;
    // Each kind of value has its own field and nothing converts between them: a number stored as a
    // double is not seen by a read that asks for an integer.
    double number = 0.0;
    int integers[3] = {};
    double doubles[3] = {};
    void *pointer = nullptr;
    std::string text;
    std::vector<int> drawModes;   // every draw request, in order
    int state = host::kDrawShow;  // shown, hidden or ghosted: the last request but refresh
    int canvasDraws = 0;          // times the host ran the draw callback
    host::ControlEventCallback event = nullptr;
    host::ControlDrawCallback canvasDraw = nullptr;
    void *userData = nullptr;

    bool isCanvas() const { return type == "CanvasControl"; }
    // The answer is -1 when no draw has been requested.
    int lastMode() const { return drawModes.empty() ? -1 : drawModes.back(); }
    // A label of four characters is 28 wide, so a canvas at x = 10 with that label starts drawing
    // at 10 + 28 + 2 = 40.
    int labelWidth() const { return kCharWidth * static_cast<int>(label.size()); }
    // Where the value begins, for a canvas its drawing area.
    int originX() const { return x + labelWidth() + (isCanvas() ? kCanvasInset : 0); }
    int originY() const { return y + (isCanvas() ? kCanvasInset : 0); }

    // The host draws a canvas unless it is hidden.
    void drawCanvas() {
        // A ghosted canvas is still drawn; only the hidden state stops it. Controls without a draw
        // callback leave through the same test and are not counted.
        if (canvasDraw == nullptr || state == host::kDrawHide) return;
        ++canvasDraws;
        canvasDraw(this);
    }

    // The user acts: the value changes, then the host tells the plug-in. A hidden or ghosted
    // control takes no action: the answer is false and nothing changes.
    bool act() {
        if (state != host::kDrawShow) return false;
        // A control without an event callback still counts as acted on, so true means the host
        // allowed the action, not that anyone was told.
        if (event != nullptr) event(this, userData);
        return true;
    }
    // The state is checked here as well as in act(), because by the time act() refuses, the old
    // value would be gone. Storing before act() lets the event callback read the new value.
    bool choose(int value) {
        if (state != host::kDrawShow) return false;
        integer = value;
        return act();
    }
    // The text counterpart of choose(), with the same order: check, store, then raise the event.
    bool enter(const std::string &value) {
        if (state != host::kDrawShow) return false;
        text = value;
        return act();
    }
};

// Texts are recorded and not painted, so they leave no mark in the raster and have to be checked
// through this list.
struct TextDrawn {
    std::string text;
    int color, x, y;
};
struct BorderDrawn {
    int indent, x, y, w, h;
};

struct Panel {
    std::string title;
    int width = 0, height = 0;
    host::PanelDrawCallback draw = nullptr;
    // Held by pointer so that a control keeps its address when the vector grows; the handles given
    // out by addControl depend on that.
    std::vector<std::unique_ptr<Control>> controls;
    // Stored row by row: pixel (3, 2) is element 2 * 700 + 3 = 1403.
    std::vector<Rgb> raster = std::vector<Rgb>(kRasterWidth * kRasterHeight, kUnpainted);
    std::vector<TextDrawn> texts;
    std::vector<BorderDrawn> borders;
    // Set in place of deleting the panel, so handles and recorded drawing stay readable;
    // openPanels() counts the panels where this is still false.
    bool destroyed = false;

    // Takes coordinates inside the raster only; there is no range check here as there is in
    // paint().
    Rgb pixel(int px, int py) const { return raster[py * kRasterWidth + px]; }
    void paint(int px, int py, Rgb c) {
        // Points outside are dropped. Without the test on px, a point just left of the raster
        // would land at the end of the row above.
        if (px >= 0 && py >= 0 && px < kRasterWidth && py < kRasterHeight) {
            raster[py * kRasterWidth + px] = c;
        }
    }
    // The n-th control (0 first) with this label, or null.
    Control *find(const std::string &label, int n = 0) {
        for (auto &c : controls) {
            // The decrement runs only when the label matches, so n counts matches and not
            // controls. With n = 1 the first match lowers it to 0 and the second is returned.
            if (c->label == label && n-- == 0) return c.get();
        }
        return nullptr;
    }
    // The n-th control (0 first) of this type, or null.
    Control *nth(const std::string &type, int n) {
        // Counts down over matching types in the same way as find() does over labels.
        for (auto &c : controls) {
            if (c->type == type && n-- == 0) return c.get();
        }
        return nullptr;
    }
};

class Panels {
  public:
    using User = std::function<int(Panel &)>;  // acts on the open panel; nonzero for OK

    Panels() {
        // The service functions are plain pointers with no object argument, so they reach this
        // instance through active_. Keep one Panels alive at a time: a second would take over the
        // calls meant for the first.
        active_ = this;
        services_.create = &create;
        services_.destroy = &destroy;
        services_.open = &open;
        services_.get = &getPanel;
        services_.set = &setPanel;
        services_.addControl = &addControl;
        services_.drawing = &drawing_;
        drawing_.rgbPixel = &rgbPixel;
        drawing_.line = &line;
        drawing_.box = &box;
        drawing_.rgbBox = &rgbBox;
        drawing_.border = &border;
        drawing_.textWidth = &textWidth;
        drawing_.text = &text;
    }
    ~Panels() { active_ = nullptr; }
    // A copied service table would still point at the drawing table of the object it was copied
    // from.
    Panels(const Panels &) = delete;
    Panels &operator=(const Panels &) = delete;

    // The table lives inside this object, so the pointer is good only as long as the object is.
    host::PanelServices *services() { return &services_; }
    // The next open() runs `user`; with no user queued the panel is cancelled at once.
    void queueUser(User user) { users_.push_back(std::move(user)); }
    // Sets the count and does not add to it: however often it is called beforehand, one create
    // fails and the next succeeds.
    void failNextCreate() { failCreates_ = 1; }
    const std::vector<std::unique_ptr<Panel>> &panels() const { return panels_; }
    // Needs at least one successful create; a refused one adds no panel.
    Panel &last() { return *panels_.back(); }
    int openPanels() const {
        int n = 0;
        for (const auto &p : panels_) n += p->destroyed ? 0 : 1;
        return n;
    }
    // Counts the opens that found no queued user and were cancelled, which lets a test notice a
    // panel it did not expect.
    int unansweredOpens() const { return unansweredOpens_; }

  private:
    // A panel handle is a Panel pointer cast by create(), unlike a control handle, which points to
    // a real base class and can use static_cast.
    static Panel &of(host::PanelHandle h) { return *reinterpret_cast<Panel *>(h); }
    static Control &of(host::ControlHandle h) { return *static_cast<Control *>(h); }

    static host::PanelHandle create(const char *title, void *services) {
        EXPECT_EQ(services, &active_->services_) << "create takes the services record";
        if (active_->failCreates_ > 0) {
            --active_->failCreates_;
            return nullptr;
        }
        active_->panels_.push_back(std::make_unique<Panel>());
        active_->panels_.back()->title = title;
        return reinterpret_cast<host::PanelHandle>(active_->panels_.back().get());
    }
    static void destroy(host::PanelHandle h) { of(h).destroyed = true; }
    // Returns when the user function does, as a modal panel would. The panel's own drawing comes
    // first and the canvases follow in the order they were added, so the user meets a panel that
    // is already drawn.
    static int open(host::PanelHandle h, int flags) {
        EXPECT_EQ(flags, host::kPanelOpenModal);
        Panel &p = of(h);
        if (p.draw != nullptr) p.draw(h);
        for (auto &c : p.controls) c->drawCanvas();
        if (active_->users_.empty()) {
            ++active_->unansweredOpens_;
            return 0;
        }
        // The user is taken off the queue before it runs. If its actions open a second panel, that
        // nested open then finds the next user in line and not this one again.
        User user = std::move(active_->users_.front());
        active_->users_.pop_front();
        return user(p);
    }
    static void getPanel(host::PanelHandle h, int tag, void *value) {
        switch (tag) {
            case host::kPanelWidth:
                *static_cast<int *>(value) = of(h).width;
                return;
            case host::kPanelHeight:
                *static_cast<int *>(value) = of(h).height;
                return;
            default:
                ADD_FAILURE() << "panel get of tag " << tag;
        }
    }
    static void setPanel(host::PanelHandle h, int tag, void *value) {
        switch (tag) {
            case host::kPanelWidth:
                of(h).width = *static_cast<int *>(value);
                return;
            case host::kPanelHeight:
                of(h).height = *static_cast<int *>(value);
                return;
            case host::kPanelDrawCallback:
                // The callback is passed as the pointer itself, whereas width and height arrive as
                // the address of an int.
                of(h).draw = reinterpret_cast<host::PanelDrawCallback>(value);
                return;
            default:
                ADD_FAILURE() << "panel set of tag " << tag;
        }
    }
    static host::ControlHandle addControl(host::PanelHandle h, const char *type, void *descriptor,
                                          const char *label) {
        // The descriptor arrives untyped and is copied into the control, so the caller need not
        // keep it after the call.
        const auto *d = static_cast<const host::ControlDescriptor *>(descriptor);
        auto c = std::make_unique<Control>();
        c->draw = &drawControl;
        c->get = &getControl;
        c->set = &setControl;
        c->panel = &of(h);
        c->type = type;
        c->label = label;
        c->descriptor = *d;
        if (d->kind == host::kDescribeChoice) {
            // The list of choices ends with a null pointer. The names are copied into strings, so
            // later checks don't depend on the caller's array.
            for (const char *const *item = d->choice.items; *item != nullptr; ++item) {
                c->items.emplace_back(*item);
            }
        }
        of(h).controls.push_back(std::move(c));
        return of(h).controls.back().get();
    }

    static void drawControl(host::ControlHandle h, int mode) {
        Control &c = of(h);
        c.drawModes.push_back(mode);
        // A refresh redraws without changing the state, so refreshing a hidden canvas leaves it
        // hidden and the drawCanvas() below skips it.
        if (mode != host::kDrawRefresh) c.state = mode;
        c.drawCanvas();
    }
    static void getControl(host::ControlHandle h, int tag, host::ControlValue *v) {
        Control &c = of(h);
        switch (tag) {
            case host::kControlX:
                return getInteger(*v, c.x);
            case host::kControlY:
                return getInteger(*v, c.y);
            case host::kControlOriginX:
                return getInteger(*v, c.originX());
            case host::kControlOriginY:
                return getInteger(*v, c.originY());
            case host::kControlLabelWidth:
                return getInteger(*v, c.labelWidth());
            case host::kControlValue:
                return getValue(c, *v);
            default:
                ADD_FAILURE() << "control get of tag " << tag;
        }
    }
    // The caller must set the kind before asking; position, origin and label width are answered as
    // integers only.
    static void getInteger(host::ControlValue &v, int answer) {
        EXPECT_EQ(v.kind, host::kValueInteger) << "an integer tag";
        v.integer.value = answer;
    }
    // The kind set by the caller picks the field to read, and the control's type string plays no
    // part.
    static void getValue(const Control &c, host::ControlValue &v) {
        switch (v.kind) {
            case host::kValueInteger:
                v.integer.value = c.integer;
                return;
            case host::kValueDouble:
                v.number.value = c.number;
                return;
            case host::kValuePointer:
                v.pointer.pointer = c.pointer;
                return;
            case host::kValueIntegerTriple:
                std::memcpy(v.integers.values, c.integers, sizeof c.integers);
                return;
            case host::kValueDoubleTriple:
                std::memcpy(v.doubles.values, c.doubles, sizeof c.doubles);
                return;
            case host::kValueText: {
                // At most length - 1 characters, and always the terminating zero.
                if (v.text.length <= 0) return;
                // With length 5 and the text "Marble", n is min(6, 4) = 4, so "Marb" is copied and
                // the zero goes into slot 4. The early return above matters here: for length 0 the
                // -1 would become a huge unsigned size.
                const std::size_t n =
                    std::min(c.text.size(), static_cast<std::size_t>(v.text.length - 1));
                std::memcpy(v.text.text, c.text.data(), n);
                v.text.text[n] = '\0';
                return;
            }
            default:
                ADD_FAILURE() << "value of kind " << v.kind;
        }
    }
    static void setControl(host::ControlHandle h, int tag, host::ControlValue *v) {
        Control &c = of(h);
        switch (tag) {
            case host::kControlX:
                EXPECT_EQ(v->kind, host::kValueInteger) << "an integer tag";
                c.x = v->integer.value;
                return;
            case host::kControlY:
                EXPECT_EQ(v->kind, host::kValueInteger) << "an integer tag";
                c.y = v->integer.value;
                return;
            case host::kControlEventCallback:
                EXPECT_EQ(v->kind, host::kValuePointer) << "a pointer tag";
                // Storing a callback calls nothing; it first runs on a later user action.
                c.event = reinterpret_cast<host::ControlEventCallback>(v->pointer.pointer);
                return;
            case host::kControlDrawCallback:
                EXPECT_EQ(v->kind, host::kValuePointer) << "a pointer tag";
                c.canvasDraw = reinterpret_cast<host::ControlDrawCallback>(v->pointer.pointer);
                return;
            case host::kControlUserData:
                EXPECT_EQ(v->kind, host::kValuePointer) << "a pointer tag";
                c.userData = v->pointer.pointer;
                return;
            case host::kControlValue:
                return setValue(c, *v);
            default:
                ADD_FAILURE() << "control set of tag " << tag;
        }
    }
    // Does not raise the event callback, which only act() does, so plug-in code may write to a
    // control from within that control's callback without being called again.
    static void setValue(Control &c, const host::ControlValue &v) {
        switch (v.kind) {
            case host::kValueInteger:
                c.integer = v.integer.value;
                return;
            case host::kValueDouble:
                c.number = v.number.value;
                return;
            case host::kValuePointer:
                c.pointer = v.pointer.pointer;
                return;
            case host::kValueIntegerTriple:
                std::memcpy(c.integers, v.integers.values, sizeof c.integers);
                return;
            case host::kValueDoubleTriple:
                std::memcpy(c.doubles, v.doubles.values, sizeof c.doubles);
                return;
            case host::kValueText:
                // min(length, strlen(text)) characters: the text need not end within length.
                c.text.assign(
                    v.text.text,
                    strnlen(v.text.text, static_cast<std::size_t>(std::max(v.text.length, 0))));
                return;
            default:
                ADD_FAILURE() << "value of kind " << v.kind;
        }
    }

    static void rgbPixel(host::PanelHandle h, int r, int g, int b, int x, int y) {
        of(h).paint(x, y, {r, g, b});
    }
    static void rgbBox(host::PanelHandle h, int r, int g, int b, int x, int y, int w, int ht) {
        // The far edges are left out: x = 5 with w = 3 paints columns 5, 6 and 7, and a width or
        // height of zero or less paints nothing.
        for (int py = y; py < y + ht; ++py) {
            for (int px = x; px < x + w; ++px) of(h).paint(px, py, {r, g, b});
        }
    }
    static void box(host::PanelHandle h, int color, int x, int y, int w, int ht) {
        const Rgb c = colorOf(color);
        rgbBox(h, c.r, c.g, c.b, x, y, w, ht);
    }
    // Vertical and horizontal lines are all the panels draw.
    static void line(host::PanelHandle h, int color, int x1, int y1, int x2, int y2) {
        const Rgb c = colorOf(color);
        // Both ends are painted, unlike a box's far edge: from y = 4 to y = 2 gives three pixels,
        // with min and max allowing either order. A single point takes this branch too.
        if (x1 == x2) {
            for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) of(h).paint(x1, y, c);
            return;
        }
        EXPECT_EQ(y1, y2) << "a sloping line";
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) of(h).paint(x, y1, c);
    }
    static void border(host::PanelHandle h, int indent, int x, int y, int w, int ht) {
        of(h).borders.push_back({indent, x, y, w, ht});
    }
    // Uses the same width per character as Control::labelWidth(), so texts and labels of equal
    // length measure alike.
    static int textWidth(host::PanelHandle, const char *t) {
        return kCharWidth * static_cast<int>(std::strlen(t));
    }
    static void text(host::PanelHandle h, const char *t, int color, int x, int y) {
        of(h).texts.push_back({t, color, x, y});
    }

    static inline Panels *active_ = nullptr;
    host::PanelServices services_{};
    host::DrawingTable drawing_{};
    // Pointers again keep the addresses fixed, so a panel handle survives the creation of further
    // panels.
    std::vector<std::unique_ptr<Panel>> panels_;
    std::deque<User> users_;
    int failCreates_ = 0;
    int unansweredOpens_ = 0;
};

}  // namespace fake
