// "Copy" and "Paste": making one channel's settings equal to another's in the working copy.
#pragma once

#include "host/panel_services.h"

namespace velluto {

// Remembers the current channel as the one to paste from; takes no data.
void copyChannel(host::ControlHandle control, void *userData);
// Copies the remembered channel's settings into the current channel and shows them.
void pasteChannel(host::ControlHandle control, void *userData);

}  // namespace velluto
