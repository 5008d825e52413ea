// The envelope buttons of the panels: "E", "Morph Envelope".
#pragma once

#include "host/panel_services.h"

namespace velluto {

// Event callback of a button that edits one envelope slot; `slot` is the EnvelopeSlot.
void singleSlotEnvelopeButton(host::ControlHandle control, void *slot);

// Event callback of a button that edits the current channel's slot of a channel-indexed
// array of EnvelopeSlot (`slots`).
void channelEnvelopeButton(host::ControlHandle control, void *slots);

// The "E" of Color Adjustment: edits `slot` (the colorAdjustEnv slot) and turns the Color
// channel's image-side colour adjustment on while the slot holds an envelope.
void colorAdjustEnvelopeButton(host::ControlHandle control, void *slot);

}  // namespace velluto
