// Reading order, not creation order: the plug-in creates its envelope buttons last, and a
// person expects Tab to go along the rows as they see them.
#include "window_keyboard.h"

#include <algorithm>

namespace edit {

namespace {

using hostsim::ControlState;
using hostsim::ControlType;

// Works out where the keyboard focus can go on a panel and what keys do to the control that has
// it. The stops are built afresh from the view's shown controls, and moving along them is a search
// in that list. Nothing is kept between calls: key actions go straight to the view as clicks and
// picks, and their answers tell the caller whether the control's type takes that action.
constexpr double kFocusDash = 1.0;
constexpr double kFocusInset = 1.5;  // inside the control's own rectangle

bool takesFocus(ControlType type) {
    switch (type) {
        case ControlType::canvas:
        case ControlType::info:
            return false;
        default:
            return true;
    }
}

}  // namespace

int typedFieldCount(ControlType type) {
    switch (type) {
        case ControlType::floatField:
        case ControlType::miniSlider:
            return 1;
        case ControlType::vector:
        case ControlType::miniRgb:
            return 3;
        default:
            return 0;
    }
}

std::vector<FocusStop> focusStops(const hostsim::PanelView &view) {
    std::vector<int> controls;
    for (int c = 0; c < view.controlCount(); ++c) {
        if (view.state(c) == ControlState::shown && takesFocus(view.type(c))) controls.push_back(c);
    }
    // Only controls with exactly the same y form a row; one that is a pixel lower comes after all
    // of them. The stable sort keeps controls with equal corners in index order.
    std::stable_sort(controls.begin(), controls.end(), [&](int a, int b) {
        const hostsim::PixelRect ra = view.rect(a);
        const hostsim::PixelRect rb = view.rect(b);
        return ra.y != rb.y ? ra.y < rb.y : ra.x < rb.x;
    });
    std::vector<FocusStop> stops;
    for (int c : controls) {
        const int fields = typedFieldCount(view.type(c));
        // A control without typed fields still gets one stop, as itself; a vector gets three typed
        // ones, components 0 to 2.
        if (fields == 0) stops.push_back({c, 0, false});
        for (int i = 0; i < fields; ++i) stops.push_back({c, i, true});
    }
    return stops;
}

std::optional<FocusStop> nextStop(const std::vector<FocusStop> &stops,
                                  const std::optional<FocusStop> &from, int direction) {
    if (stops.empty()) return std::nullopt;
    const int count = static_cast<int>(stops.size());
    int next = direction > 0 ? 0 : count - 1;
    if (from) {
        // A stop no longer in the list, such as one on a control since hidden, counts as no stop.
        // Adding count keeps the remainder from going negative: of 4 stops, -1 from index 0 gives
        // (0 - 1 + 4) % 4 = 3.
        const auto at = std::find(stops.begin(), stops.end(), *from);
        if (at != stops.end())
            next = (static_cast<int>(at - stops.begin()) + direction + count) % count;
    }
    return stops[static_cast<std::size_t>(next)];
}

bool pressFromKeyboard(hostsim::PanelView &view, int control) {
    switch (view.type(control)) {
        case ControlType::boolean:
        case ControlType::boolButton:
        case ControlType::button:
        case ControlType::fileButton:
            view.click(control);
            return true;
        default:
            return false;
    }
}

bool opensMenu(const hostsim::PanelView &view, int control) {
    switch (view.type(control)) {
        case ControlType::popup:
        case ControlType::customPopup:
        case ControlType::itemList:
            return true;
        case ControlType::choice:
            // A choice given a width is a popup; a row has a part per entry.
            return view.parts(control).size() != view.items(control).size();
        default:
            return false;
    }
}

bool stepEntry(hostsim::PanelView &view, int control, int steps) {
    switch (view.type(control)) {
        case ControlType::popup:
        case ControlType::customPopup:
        case ControlType::itemList:
        case ControlType::choice:
        case ControlType::tabChoice:
            break;
        default:
            return false;
    }
    const std::vector<std::string> entries = view.items(control);
    const auto shown = std::find(entries.begin(), entries.end(), view.shownText(control));
    // A shown text that matches no entry counts as entry 0, so a step of +1 then picks entry 1.
    const int index = shown == entries.end() ? 0 : static_cast<int>(shown - entries.begin());
    const int next = std::clamp(index + steps, 0, static_cast<int>(entries.size()) - 1);
    // At either end nothing is picked: with 4 entries, +1 from index 3 is clamped back to 3. The
    // answer is still true, since it tells of the control's type and not of a change.
    if (next != index) view.pick(control, next);
    return true;
}

void drawFocus(cairo_t *cr, const hostsim::PanelView &view, int control) {
    const hostsim::PixelRect rect = view.rect(control);
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1.0);
    cairo_set_dash(cr, &kFocusDash, 1, 0);
    // The control's rectangle is relative to the panel's area, so the area's corner is added. The
    // inset comes off both sides: a control 20 wide gets an outline 17 wide.
    cairo_rectangle(cr, view.area().x + rect.x + kFocusInset, view.area().y + rect.y + kFocusInset,
                    rect.width - 2 * kFocusInset, rect.height - 2 * kFocusInset);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace edit
