// The main panel's two small sub-panels: " Alpha Image Size" and " Edit Key Color".
#pragma once

#include "host/panel_services.h"

namespace velluto {

// Event callback of "Alpha Size": the current channel's separate alpha image size and centre.
void openAlphaSizePanel(host::ControlHandle control, void *userData);
// Event callback of "Edit Key Color": the instance's ten key colours.
void openKeyColorPanel(host::ControlHandle control, void *userData);

}  // namespace velluto
