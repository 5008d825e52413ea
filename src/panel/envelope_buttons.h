// The envelope buttons of the panels: "E", "Morph Envelope".
#pragma once

#include "host/panel_services.h"

namespace velluto {

// Event callback of a button that edits one envelope slot; `slot` is the EnvelopeSlot.
void singleSlotEnvelopeButton(host::ControlHandle control, void *slot);

}  // namespace velluto
