// Event handlers of the alpha spectrum editor and the refresh they share.
#pragma once

#include "host/panel_services.h"

namespace velluto {

// Sets every key control, the source channel popup and the two morph controls from the
// editor channel of the current block.
void refreshSpectrumControls();
// Shows "current / last" block, both counted from 0.
void showKeyNumber();

void onSpectrumTab(host::ControlHandle control, void *userData);
void onPreviousBlock(host::ControlHandle control, void *userData);
void onNextBlock(host::ControlHandle control, void *userData);
void onAddBlock(host::ControlHandle control, void *userData);
void onDeleteBlock(host::ControlHandle control, void *userData);
void onKeyPosition(host::ControlHandle control, void *userData);
void onKeyAlpha(host::ControlHandle control, void *userData);
void onKeyActive(host::ControlHandle control, void *userData);
void onDynamicMorph(host::ControlHandle control, void *userData);

}  // namespace velluto
