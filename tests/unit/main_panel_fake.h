// A small stand-in for "LWPanelServices" for the panel's unit tests: controls keep their
// values, draw modes, callbacks and places; drawing goes to a raster per panel; open() runs the
// next scripted user, who acts on controls as the host would (set the value, call the event).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/panel_services.h"

namespace fake {

// Lets panel code run without a host, by recording what it asks for in plain objects that a test
// can read. Panels hands out a service table of static functions; the code under test creates a
// panel, adds controls and sets values through it, and its open call draws everything and then
// hands the panel to the next queued user. Handles are the addresses of the recorded objects. The
// static functions reach their data through active_, so a Panels object must be alive during the
// calls. Destroyed panels are kept, which lets a test inspect them after the code has finished.
inline constexpr int kCharWidth = 7;      // label and text widths
inline constexpr int kCanvasInset = 2;    // a canvas draws inside its border
inline constexpr int kRasterWidth = 640;  // every panel draws into a raster this big
inline constexpr int kRasterHeight = 520;

struct Panel;

// Derives from the host's control record, so a handle given to the plug-in can be cast back to the
// full control. addControl fills in the inherited draw, get and set pointers.
struct Control : host::ControlRecord {
    Panel *panel = nullptr;
    std::string type, label;
    host::ControlDescriptor descriptor{};
    std::vector<std::string> items;
    int x = 0, y = 0;
    // Each kind of value has its own member, and nothing converts between them: a value set as an
    // integer is not seen by a read as a double.
    int integer = 0;
    double number = 0.0;
    double doubles[3] = {};
    int integers[3] = {};
    void *pointer = nullptr;
    std::string text;
    std::vector<int> drawModes;   // every draw request, in order
    int state = host::kDrawShow;  // shown, hidden or ghosted: the last request but refresh
    host::ControlEventCallback event = nullptr;
    host::ControlDrawCallback canvasDraw = nullptr;
    void *userData = nullptr;

    // Gives -1 for a control that was never asked to draw.
    int lastMode() const { return drawModes.empty() ? -1 : drawModes.back(); }
    int labelWidth() const { return kCharWidth * static_cast<int>(label.size()); }
    // The user changes the value, then the host tells the plug-in.
    void act() {
        // Without an event callback the new value is simply kept.
        if (event != nullptr) event(this, userData);
    }
    // The value is stored before the callback runs, so the callback reads the new one.
    void choose(int value) {
        integer = value;
        act();
    }
    void enter(const std::string &value) {
        text = value;
        act();
    }
};

struct TextDrawn {
    std::string text;
    int colour, x, y;
};
struct BorderDrawn {
    int indent, x, y, w, h;
};

struct Panel {
    std::string title;
    std::vector<std::unique_ptr<Control>> controls;
    int width = 0, height = 0;
    host::PanelDrawCallback draw = nullptr;
    // Starts as all zero, so an untouched pixel cannot be told from one drawn in black.
    std::vector<std::uint32_t> raster = std::vector<std::uint32_t>(kRasterWidth * kRasterHeight);
    std::vector<TextDrawn> texts;
    std::vector<BorderDrawn> borders;
    bool destroyed = false;

    // Rows lie one after another, so (3, 2) is element 2 * 640 + 3 = 1283. There is no range check
    // here: the point must lie inside the raster.
    std::uint32_t pixel(int px, int py) const { return raster[py * kRasterWidth + px]; }
    // The n-th control (0 first) with this label.
    Control &find(const std::string &label, int n = 0) {
        for (auto &c : controls) {
            // The counter drops only on a matching label, since the second test is skipped
            // otherwise. With n = 1, the first match lowers it to 0 and the second is returned.
            if (c->label == label && n-- == 0) return *c;
        }
        ADD_FAILURE() << "no control " << label;
        // The caller needs a reference even after the failure is reported, so all failed searches
        // share this one blank control.
        static Control none;
        return none;
    }
};

inline std::uint32_t rgb(int r, int g, int b) {
    // Each component keeps its low eight bits: (1, 2, 3) gives 0x010203, and 256 becomes 0.
    return (std::uint32_t(r & 0xff) << 16) | (std::uint32_t(g & 0xff) << 8) |
           std::uint32_t(b & 0xff);
}

class Panels {
  public:
    using User = std::function<int(Panel &)>;  // answers nonzero for OK

    Panels() {
        // The newest object takes over all calls, so two of them cannot serve panels side by side.
        active_ = this;
        services_.create = &create;
        services_.destroy = &destroy;
        services_.open = &open;
        services_.get = &getPanel;
        services_.set = &setPanel;
        services_.addControl = &addControl;
        // The table points into this same object, so it stays usable only while the object lives.
        services_.drawing = &drawing_;
        drawing_.rgbPixel = &rgbPixel;
        drawing_.rgbBox = &rgbBox;
        drawing_.border = &border;
        drawing_.textWidth = &textWidth;
        drawing_.text = &text;
    }
    ~Panels() { active_ = nullptr; }

    host::PanelServices *services() { return &services_; }
    // The next open() runs `user`; with no user queued the panel is cancelled at once.
    void queueUser(User user) { users_.push_back(std::move(user)); }
    // Sets the counter and does not add to it, so two calls in a row still fail just one creation.
    void failNextCreate() { failCreates_ = 1; }
    const std::vector<std::unique_ptr<Panel>> &panels() const { return panels_; }
    int openPanels() const {
        int n = 0;
        // Counts panels that were created and not yet destroyed, whether or not they were ever
        // opened.
        for (const auto &p : panels_) n += p->destroyed ? 0 : 1;
        return n;
    }

    // Draws the panel and its canvases, as the host does when a panel opens.
    static void drawAll(Panel &p) {
        // The panel's own drawing comes first and the canvases follow in creation order, so a
        // canvas paints over the background.
        if (p.draw != nullptr) p.draw(reinterpret_cast<host::PanelHandle>(&p));
        for (auto &c : p.controls) {
            if (c->canvasDraw != nullptr) c->canvasDraw(c.get());
        }
    }

  private:
    static Panel &of(host::PanelHandle h) { return *reinterpret_cast<Panel *>(h); }

    static host::PanelHandle create(const char *title, void *) {
        if (active_->failCreates_ > 0) {
            // The failure is used up here, and no panel is recorded for it.
            --active_->failCreates_;
            return nullptr;
        }
        // Each panel is allocated on its own, so its address, which serves as the handle, stays
        // the same when the list grows.
        active_->panels_.push_back(std::make_unique<Panel>());
        active_->panels_.back()->title = title;
        return reinterpret_cast<host::PanelHandle>(active_->panels_.back().get());
    }
    // Only marks the panel; the object and its controls live until Panels itself goes.
    static void destroy(host::PanelHandle h) { of(h).destroyed = true; }
    static int open(host::PanelHandle h, int flags) {
        EXPECT_EQ(flags, 7);
        Panel &p = of(h);
        drawAll(p);
        // An answer of 0 means cancel.
        if (active_->users_.empty()) return 0;
        User user = std::move(active_->users_.front());
        // The user leaves the queue before it runs, so a panel opened from inside its callbacks
        // gets the next user and not the same one.
        active_->users_.pop_front();
        return user(p);
    }
    // A tag other than width or height leaves the caller's variable as it was.
    static void getPanel(host::PanelHandle h, int tag, void *value) {
        if (tag == host::kPanelWidth) *static_cast<int *>(value) = of(h).width;
        if (tag == host::kPanelHeight) *static_cast<int *>(value) = of(h).height;
    }
    static void setPanel(host::PanelHandle h, int tag, void *value) {
        if (tag == host::kPanelWidth) of(h).width = *static_cast<int *>(value);
        if (tag == host::kPanelHeight) of(h).height = *static_cast<int *>(value);
        if (tag == host::kPanelDrawCallback) {
            // Here the argument is itself the function pointer, while for width and height it
            // points to an integer.
            of(h).draw = reinterpret_cast<host::PanelDrawCallback>(value);
        }
    }
    static host::ControlHandle addControl(host::PanelHandle h, const char *type, void *descriptor,
                                          const char *label) {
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
            // The list of choices has no length and ends at a null pointer. The texts are copied,
            // so they can be read after the caller's array is gone.
            for (const char *const *item = d->choice.items; *item != nullptr; ++item) {
                c->items.emplace_back(*item);
            }
        }
        of(h).controls.push_back(std::move(c));
        return of(h).controls.back().get();
    }
    // Control handles point to the inherited record, so a static_cast suffices; panel handles need
    // the reinterpret_cast of the overload above.
    static Control &of(host::ControlHandle h) { return *static_cast<Control *>(h); }
    static void drawControl(host::ControlHandle h, int mode) {
        Control &c = of(h);
        c.drawModes.push_back(mode);
        // A refresh repaints without changing whether the control counts as shown, hidden or
        // ghosted.
        if (mode != host::kDrawRefresh) c.state = mode;
        // A canvas repaints on each request but a hide, so its callback may run several times for
        // one panel.
        if (c.canvasDraw != nullptr && mode != host::kDrawHide) c.canvasDraw(h);
    }
    static void getControl(host::ControlHandle h, int tag, host::ControlValue *v) {
        Control &c = of(h);
        switch (tag) {
            case host::kControlX:
                v->integer.value = c.x;
                return;
            case host::kControlY:
                v->integer.value = c.y;
                return;
            case host::kControlOriginX:
                // Canvas drawing starts inside the border: a canvas placed at x = 140 reports 142
                // as its origin.
                v->integer.value = c.x + kCanvasInset;
                return;
            case host::kControlOriginY:
                v->integer.value = c.y + kCanvasInset;
                return;
            case host::kControlLabelWidth:
                v->integer.value = c.labelWidth();
                return;
            case host::kControlValue:
                break;
            default:
                return;
        }
        // The caller sets the kind before the call, and it decides which member is copied out.
        switch (v->kind) {
            case host::kValueInteger:
                v->integer.value = c.integer;
                break;
            case host::kValueDouble:
                v->number.value = c.number;
                break;
            case host::kValuePointer:
                v->pointer.pointer = c.pointer;
                break;
            case host::kValueIntegerTriple:
                std::memcpy(v->integers.values, c.integers, sizeof c.integers);
                break;
            case host::kValueDoubleTriple:
                std::memcpy(v->doubles.values, c.doubles, sizeof c.doubles);
                break;
            case host::kValueText: {
                // The length includes the terminator and must be at least 1: a buffer of 256
                // receives at most 255 characters.
                const std::size_t n =
                    std::min(c.text.size(), static_cast<std::size_t>(v->text.length - 1));
                std::memcpy(v->text.text, c.text.data(), n);
                v->text.text[n] = '\0';
                break;
            }
        }
    }
    // Storing a value does not call the event callback. Only act() does, so the plug-in can fill
    // its controls without setting off its own handlers.
    static void setControl(host::ControlHandle h, int tag, host::ControlValue *v) {
        Control &c = of(h);
        switch (tag) {
            case host::kControlX:
                c.x = v->integer.value;
                return;
            case host::kControlY:
                c.y = v->integer.value;
                return;
            case host::kControlEventCallback:
                // Callbacks travel as plain pointers inside a control value and are cast back
                // here.
                c.event = reinterpret_cast<host::ControlEventCallback>(v->pointer.pointer);
                return;
            case host::kControlDrawCallback:
                c.canvasDraw = reinterpret_cast<host::ControlDrawCallback>(v->pointer.pointer);
                return;
            case host::kControlUserData:
                c.userData = v->pointer.pointer;
                return;
            case host::kControlValue:
                break;
            default:
                return;
        }
        switch (v->kind) {
            case host::kValueInteger:
                c.integer = v->integer.value;
                break;
            case host::kValueDouble:
                c.number = v->number.value;
                break;
            case host::kValuePointer:
                c.pointer = v->pointer.pointer;
                break;
            case host::kValueIntegerTriple:
                std::memcpy(c.integers, v->integers.values, sizeof c.integers);
                break;
            case host::kValueDoubleTriple:
                std::memcpy(c.doubles, v->doubles.values, sizeof c.doubles);
                break;
            case host::kValueText:
                c.text.assign(v->text.text,
                              std::min<std::size_t>(std::strlen(v->text.text), v->text.length));
                break;
        }
    }
    static void rgbPixel(host::PanelHandle h, int r, int g, int b, int x, int y) {
        // Points outside the raster are dropped, and rgbBox relies on this for boxes that cross an
        // edge.
        if (x >= 0 && y >= 0 && x < kRasterWidth && y < kRasterHeight) {
            of(h).raster[y * kRasterWidth + x] = fake::rgb(r, g, b);
        }
    }
    static void rgbBox(host::PanelHandle h, int r, int g, int b, int x, int y, int w, int ht) {
        // Covers x to x + w - 1 and y to y + ht - 1, so a box of zero width or height paints
        // nothing.
        for (int py = y; py < y + ht; ++py) {
            for (int px = x; px < x + w; ++px) rgbPixel(h, r, g, b, px, py);
        }
    }
    static void border(host::PanelHandle h, int indent, int x, int y, int w, int ht) {
        // Borders are listed but not painted, so they never appear in pixel checks; the same holds
        // for texts.
        of(h).borders.push_back({indent, x, y, w, ht});
    }
    static int textWidth(host::PanelHandle, const char *t) {
        // Uses the same seven units a character as label widths: a text of four characters is 28
        // wide.
        return kCharWidth * static_cast<int>(std::strlen(t));
    }
    static void text(host::PanelHandle h, const char *t, int colour, int x, int y) {
        of(h).texts.push_back({t, colour, x, y});
    }

    static inline Panels *active_ = nullptr;
    host::PanelServices services_{};
    host::DrawingTable drawing_{};
    std::vector<std::unique_ptr<Panel>> panels_;
    std::deque<User> users_;
    int failCreates_ = 0;
};

}  // namespace fake
