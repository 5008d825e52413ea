// The main panel's "Load" and "Save" file buttons: presets read into and written from the
// working copy, under the name the user picked with the button.
#pragma once

#include "host/panel_services.h"

namespace velluto {

void presetLoadButton(host::ControlHandle control, void *userData);
void presetSaveButton(host::ControlHandle control, void *userData);

}  // namespace velluto
