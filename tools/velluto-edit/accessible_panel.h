// What accessibility tools (ATK: screen readers, magnifiers) are told of the panel: the raster
// is one widget, so it takes the name and role of the control that has the keyboard's focus,
// and a typed field's entry the name of its control.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "hostsim/panels/panel_view.h"

namespace edit {

// "Negative Image, check box, not ticked": the label without its padding, what the control
// is, and its value.
std::string accessibleText(const hostsim::PanelView &view, int control);

// ATK's role for a control of this type.
AtkRole accessibleRole(hostsim::ControlType type);

// The raster's accessible name and role follow the focused control (none: the panel's title).
void describeFocus(GtkWidget *raster, const hostsim::PanelView &view,
                   const std::optional<int> &control);
// A typed field's entry is named after its control (and which of its three fields).
void describeEntry(GtkWidget *entry, const hostsim::PanelView &view, int control, int component);

}  // namespace edit
