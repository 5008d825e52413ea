#include "panel/envelope_buttons.h"

namespace velluto {

void singleSlotEnvelopeButton(host::ControlHandle, void *) {}

}  // namespace velluto
