// The panel's controls as accessible objects (ATK): the raster widget's accessible has one
// child per control, named, given a role and states (hidden, ghosted, ticked) and a place on
// the screen, so that screen readers and other assistive tools can find every control.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "hostsim/panels/panel_view.h"

namespace edit {

// A drawing area for a panel's raster whose accessible lists the panel's controls.
GtkWidget *newPanelArea();
// The panel the area shows; null once it has closed (a window kept on the screen).
void setPanelAreaView(GtkWidget *area, const hostsim::PanelView *view);
// What an assistive tool's "press" on a check box, button or file button does (the window's
// own press, with its redraw); called from the main loop, never inside the tool's request.
using PanelPress = std::function<void(int control)>;
void setPanelAreaPress(GtkWidget *area, PanelPress press);

}  // namespace edit
