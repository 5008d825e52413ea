// The main panel's two preview canvases: the texture image and the alpha image.
#pragma once

#include "host/panel_services.h"

namespace velluto {

// Asks both preview canvases of the open main panel to redraw.
void refreshPreviews();

// Draw callback of both canvases; the control tells which preview it is.
void drawPreview(host::ControlHandle canvas);

// Event callback of the check boxes that only change a preview: negative, flips and
// "Adjust Color" of either side. Stores the value and refreshes that side's preview.
void previewSwitchChanged(host::ControlHandle control, void *userData);

}  // namespace velluto
