// The spectrum editor's drawing: the ramp of the block being edited with a marker triangle per
// active key, each key's alpha swatch, and the panel's separator lines and column captions.
#pragma once

#include "host/panel_services.h"

namespace velluto {

inline constexpr int kRampWidth = 32;
inline constexpr int kRampHeight = 256;
inline constexpr int kSwatchWidth = 46;
inline constexpr int kSwatchHeight = 15;

// Screen row of a key position: 100 at the top (row 0), 0 at the bottom (row 255).
int rampRow(int position);

void drawSpectrumRamp(host::ControlHandle canvas);
void drawKeySwatch(host::ControlHandle canvas);
void drawSpectrumDecorations(host::PanelHandle panel);

}  // namespace velluto
