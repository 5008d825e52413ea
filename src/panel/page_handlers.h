// Event callbacks of the page controls that act at once.
#pragma once

#include "host/panel_services.h"

namespace velluto {

void tabSwitched(host::ControlHandle control, void *userData);
void disableChanged(host::ControlHandle control, void *userData);
void textureTypeChanged(host::ControlHandle control, void *userData);
void edgeOpacityChanged(host::ControlHandle control, void *userData);
void ignoreImageChanged(host::ControlHandle control, void *userData);

}  // namespace velluto
