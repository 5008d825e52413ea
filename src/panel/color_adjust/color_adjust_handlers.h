// Event handlers of the colour adjustment panel: the sliders rebuild the scratch copy's tables
// and redraw the preview; "Clear All" zeroes them; "Preview" switches the adjustment's display.
#pragma once

#include "host/panel_services.h"

namespace velluto {

void onToneSlider(host::ControlHandle control, void *userData);
void onHueSlider(host::ControlHandle control, void *userData);
void onClearAll(host::ControlHandle control, void *userData);
void onPreviewSwitch(host::ControlHandle control, void *userData);

}  // namespace velluto
