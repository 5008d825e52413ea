// An animatable setting: the envelope (null when the setting is not animated) and the static
// description the envelope editor is shown with.
#pragma once

#include "host/envelope.h"

namespace velluto {

struct EnvelopeSlot {
    const host::EnvelopeDescriptor *descriptor;  // set by the settings panel; never stored
    host::EnvelopeHandle envelope;
};

static_assert(sizeof(EnvelopeSlot) == 2 * sizeof(void *));

}  // namespace velluto
