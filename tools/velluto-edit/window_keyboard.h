// The panel from the keyboard: which controls Tab and Shift+Tab stop at, in reading order, and
// what Space and the arrow keys do on the one that has the focus.
#pragma once

#include <cairo.h>

#include <optional>
#include <vector>

#include "hostsim/panels/panel_view.h"

namespace edit {

struct FocusStop {
    int control = -1;
    int component = 0;   // of a vector or colour's three fields
    bool typed = false;  // a field typed into (its entry has the focus), else the control
    bool operator==(const FocusStop &) const = default;
};

// The fields typed into on a control: sliders and floats one, vectors and colours three, others
// none.
int typedFieldCount(hostsim::ControlType type);

// Every shown control that takes input, top to bottom, then left to right; a number field is
// one stop per field.
std::vector<FocusStop> focusStops(const hostsim::PanelView &view);

// The stop `direction` (+1, -1) from `from` (around the ends); with no `from`, the first or the
// last. None when there is no stop at all.
std::optional<FocusStop> nextStop(const std::vector<FocusStop> &stops,
                                  const std::optional<FocusStop> &from, int direction);

// Space on a check box, button or file button: pressed as a click. False for other controls.
bool pressFromKeyboard(hostsim::PanelView &view, int control);
// Whether the control offers a list of entries that opens as a menu.
bool opensMenu(const hostsim::PanelView &view, int control);
// An arrow on a popup, choice or tab row: the entry `steps` further on (kept in range). False
// for other controls.
bool stepEntry(hostsim::PanelView &view, int control, int steps);

// The focus ring round the control, in raster pixels.
void drawFocus(cairo_t *cr, const hostsim::PanelView &view, int control);

}  // namespace edit
