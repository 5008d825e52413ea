// What the panel tests share on the stand-in host's panel services: users answering the panels
// in the order they open, values held in a control without an event, and colours printed.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "host/panel_services.h"
#include "hostsim/panels/panel_look.h"
#include "hostsim/panels/panel_services.h"
#include "hostsim/panels/panel_user.h"
#include "hostsim/panels/panel_view.h"

namespace hostsim {

inline std::ostream &operator<<(std::ostream &out, const Rgb &c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

}  // namespace hostsim

namespace testsupport {

using hostsim::PanelView;
using hostsim::Rgb;

// For expectations: braces would split a macro's arguments.
inline Rgb rgb(int r, int g, int b) {
    return {r, g, b};
}

// One user for each panel that opens, in turn; a sub-panel that a handler opens takes the next
// while the outer one waits. A panel that finds no user left is cancelled and counted.
class QueuedUsers : public hostsim::PanelUser {
  public:
    void add(std::function<void(PanelView &)> user) { users_.push_back(std::move(user)); }
    void run(PanelView &view) override {
        if (users_.empty()) {
            ++unanswered_;
            view.cancel();
            return;
        }
        std::function<void(PanelView &)> user = std::move(users_.front());
        users_.pop_front();
        user(view);
    }
    int unanswered() const { return unanswered_; }
    std::size_t waiting() const { return users_.size(); }

  private:
    std::deque<std::function<void(PanelView &)>> users_;
    int unanswered_ = 0;
};

// A user who acts and answers nonzero for OK, zero for Cancel.
inline std::function<void(PanelView &)> closingWith(std::function<int(PanelView &)> act) {
    return [act = std::move(act)](PanelView &view) {
        if (act(view) != 0) {
            view.ok();
        } else {
            view.cancel();
        }
    };
}

// A value left in a control as the host's own input leaves it, with no event: what the
// plug-in only reads later (a page read back on a tab switch or OK, a sub-panel on OK) is set
// so. Values no user could enter (beyond a popup's entries, a colour past 255) stay possible.
inline void holdValue(PanelView &view, int control, host::ControlValue value) {
    const host::ControlHandle handle = view.controlHandle(control);
    ASSERT_NE(handle, nullptr) << "control " << control;
    handle->set(handle, host::kControlValue, &value);
}
inline void holdInteger(PanelView &view, int control, int integer) {
    host::ControlValue value{};
    value.integer = {host::kValueInteger, integer};
    holdValue(view, control, value);
}
inline void holdNumber(PanelView &view, int control, double number) {
    host::ControlValue value{};
    value.number = {host::kValueDouble, number};
    holdValue(view, control, value);
}
inline void holdIntegers(PanelView &view, int control, std::array<int, 3> integers) {
    host::ControlValue value{};
    value.integers = {host::kValueIntegerTriple, {integers[0], integers[1], integers[2]}};
    holdValue(view, control, value);
}
inline void holdNumbers(PanelView &view, int control, std::array<double, 3> numbers) {
    host::ControlValue value{};
    value.doubles = {host::kValueDoubleTriple, {numbers[0], numbers[1], numbers[2]}};
    holdValue(view, control, value);
}
inline void holdItem(PanelView &view, int control, void *item) {
    host::ControlValue value{};
    value.pointer = {host::kValuePointer, item};
    holdValue(view, control, value);
}

// The first control of that label; the test fails when there is none.
inline int controlNamed(const PanelView &view, const std::string &label) {
    const std::optional<int> found = view.find(label);
    EXPECT_TRUE(found.has_value()) << "no control \"" << label << "\"";
    return found.value_or(-1);
}

// The width the drawing table gives a text on this panel.
inline int drawnTextWidth(const PanelView &view, const char *text) {
    const host::DrawingTable *drawing = hostsim::PanelServices::active()->record()->drawing;
    return drawing->textWidth(view.handle(), text);
}

// What a drawing table colour code paints.
inline Rgb colorOf(int code) {
    switch (code) {
        case host::kColorBackground:
            return hostsim::look::kBackground;
        case host::kColorText:
            return hostsim::look::kText;
        case host::kColorHighlight:
            return hostsim::look::kHighlight;
        default:
            ADD_FAILURE() << "colour code " << code;
            return {};
    }
}

}  // namespace testsupport
