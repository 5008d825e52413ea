// The two image popups: choosing an image of the table for the current channel, or loading
// one from disk into the host's image list.
#pragma once

#include "host/panel_services.h"

namespace velluto {

// Event callback of "Texture Image  " and "Texture Alpha Image  ".
void imagePopupChanged(host::ControlHandle popup, void *userData);

}  // namespace velluto
