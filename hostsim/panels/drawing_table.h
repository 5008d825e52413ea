// The drawing table of the stand-in panel services: the plug-in's drawing on a panel's raster,
// in panel pixels, clipped to the plug-in's area, while the panel is open.
#pragma once

#include "host/panel_services.h"

namespace hostsim {

host::DrawingTable *drawingTable();

}  // namespace hostsim
