// Tooltips on the main panel: the setting a control edits, as the record's field table names
// it, and the range the table gives it.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "hostsim/panels/panel_view.h"

namespace edit {

// The tooltip of the control with this label ("" for controls that edit no one setting).
std::string settingTooltip(const std::string &label);

// Shows settingTooltip() for the control under the pointer, anywhere in `panel` (the widget
// holding the panel's raster, raster pixels from its top left). Answers the handler, to be
// disconnected before the view goes.
gulong attachSettingTooltips(GtkWidget *panel, hostsim::PanelView &view);

}  // namespace edit
