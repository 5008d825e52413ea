// Releasing the envelopes and blocks that records drop, by the rule of
// record/record_ownership.h. The envelope service is passed in: the module passes the host's,
// a tool its own.
#pragma once

#include <cstddef>

#include "host/envelope.h"
#include "record/field_table.h"
#include "record/mapper_instance.h"

namespace velluto {

// Destroys, through `service`, each of `envelopes` (nulls skipped) that no registered record
// holds in any slot. Without a service nothing is destroyed.
void releaseDroppedEnvelopes(const host::EnvelopeService *service,
                             const host::EnvelopeHandle *envelopes, std::size_t count);

// The blocks and envelopes one record holds, noted before the record's are replaced (a load)
// so that drop() can hand back those the record no longer holds.
struct HeldParts {
    SpectrumBlock *blocks[kSpectrumCapacity] = {};
    int blockCount = 0;
    host::EnvelopeHandle envelopes[kEnvelopeSlotCount] = {};

    explicit HeldParts(const MapperInstance &record);
    void drop(const host::EnvelopeService *service) const;
};

}  // namespace velluto
