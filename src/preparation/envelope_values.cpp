/*
 * Samples one envelope through the host service; entries the host leaves unwritten stay 0, and
 * non-finite ones become 0.
 */
#include "preparation/envelope_values.h"

#include <cmath>

#include "services/module_state.h"

namespace velluto {

EnvelopeValues evaluateEnvelope(const EnvelopeSlot &slot, double time) {
    EnvelopeValues values;
    hostServices().envelopes->evaluate(slot.envelope, time, values.v);
    for (double &value : values.v) {
        if (!std::isfinite(value)) value = 0.0;
    }
    return values;
}

}  // namespace velluto
