// The frame the host draws around the plug-in's area: a title bar with the panel's title above,
// a strip with OK and Cancel below.
#pragma once

#include "hostsim/panels/panel_model.h"

namespace hostsim {

// Sizes the raster for an area of width x height panel pixels and draws the empty panel.
void paintFrame(Panel &panel, int width, int height);
// Raster pixels of the two closing buttons.
PixelRect okButtonRect(const Panel &panel);
PixelRect cancelButtonRect(const Panel &panel);

}  // namespace hostsim
