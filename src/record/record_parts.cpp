// Releasing dropped envelopes and blocks.
#include "record/record_parts.h"

#include <algorithm>
#include <new>
#include <vector>

#include "record/field_table.h"
#include "record/record_ownership.h"

namespace velluto {

void releaseDroppedEnvelopes(const host::EnvelopeService *service,
                             const host::EnvelopeHandle *envelopes, std::size_t count) {
    if (service == nullptr) return;
    try {
        std::vector<host::EnvelopeHandle> candidates;
        for (std::size_t i = 0; i < count; ++i) {
            const host::EnvelopeHandle envelope = envelopes[i];
            if (envelope == nullptr) continue;
            // A handle shared by several slots is kept once, since the last loop destroys every
            // entry it finds.
            if (std::find(candidates.begin(), candidates.end(), envelope) != candidates.end())
                continue;
            candidates.push_back(envelope);
        }
        forEachRegisteredRecord([&](const MapperInstance &record) {
            // One erase clears a handle for good, so the scan stops early once no candidates are
            // left.
            for (int e = 0; e < kEnvelopeSlotCount && !candidates.empty(); ++e) {
                std::erase(candidates, storedEnvelopeSlot(record, e).envelope);
            }
        });
        // Destroying comes last, so running out of memory while collecting leaves every envelope
        // intact.
        for (host::EnvelopeHandle envelope : candidates) service->destroy(envelope);
    } catch (const std::bad_alloc &) {
        // Without memory to decide, the envelopes stay with the host's service.
    }
}

// The count is clamped to 1..1024, so the copy fits `blocks`; a spectrumCount of 0 still notes the
// first pointer.
HeldParts::HeldParts(const MapperInstance &record) : blockCount(heldBlockCount(record)) {
    std::copy_n(record.spectra, blockCount, blocks);
    for (int e = 0; e < kEnvelopeSlotCount; ++e)
        envelopes[e] = storedEnvelopeSlot(record, e).envelope;
}

// Call this after the record has been changed: while a registered record still holds the noted
// pointers, they count as held and nothing is released.
void HeldParts::drop(const host::EnvelopeService *service) const {
    releaseDroppedBlocks(blocks, static_cast<std::size_t>(blockCount));
    releaseDroppedEnvelopes(service, envelopes, kEnvelopeSlotCount);
}

}  // namespace velluto
