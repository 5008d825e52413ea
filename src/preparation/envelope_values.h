// Envelope values of one frame, read the same way for every setting an envelope drives.
#pragma once

#include "host/envelope.h"
#include "record/envelope_slot.h"

namespace velluto {

// One value per entry of the envelope's descriptor, sixteen at most.
struct EnvelopeValues {
    double v[host::kMaxEnvelopeValues] = {};
};

// The values of the slot's envelope (which must be set) at `time`. A value that is not a
// finite number (a damaged envelope) counts as 0, so it reaches no table, offset or weight.
EnvelopeValues evaluateEnvelope(const EnvelopeSlot &slot, double time);

}  // namespace velluto
