// Who releases spectrum blocks (and, through the envelope service, envelopes).
//
// Records are copied byte for byte (the host's copy, the settings panel's working copy), so a
// block or an envelope can be held by several records at once and no record can own what it
// points to. The rule instead:
//
// - Every spectrum block comes from allocateSpectrumBlock and belongs to the module's pool.
// - A record that may hold blocks or envelopes beyond one call is registered while it lives:
//   createInstance registers and destroyInstance unregisters; any other long-lived copy (a
//   panel's working copy) holds a RegisteredRecord for as long as it exists.
// - Whoever takes blocks out of a record (a load that replaces them, "Del Key", a panel that
//   is cancelled) hands them to releaseDroppedBlocks; whoever empties or replaces an envelope
//   slot hands the old envelope to releaseDroppedEnvelopes (record/record_parts.h).
//   Each is released at once when no registered record refers to it; one that a registered
//   record still holds stays, and goes when that record drops it in turn.
// - destroyInstance drops the record's blocks that way. Envelopes stay with the host's
//   envelope service when a record is destroyed, as the host expects of its own objects.
// - Module shutdown releases the pool's blocks that no registered record holds.
//
// A block counts as held when it is among the first spectrumCount elements of spectra; a
// record that grows spectrumCount must fill the new elements with new blocks.
#pragma once

#include <cstddef>

#include "record/mapper_instance.h"

namespace velluto {

// Registers `record` as a holder of blocks and envelopes; false when memory runs short.
bool registerRecord(const MapperInstance &record);
void unregisterRecord(const MapperInstance &record);

// Calls `visit(record)` for every registered record.
template <class Visit>
void forEachRegisteredRecord(Visit &&visit);

// Holds a record registered for the guard's lifetime.
class RegisteredRecord {
  public:
    explicit RegisteredRecord(const MapperInstance &record)
        : record_(&record), registered_(registerRecord(record)) {}
    ~RegisteredRecord() {
        if (registered_) unregisterRecord(*record_);
    }
    RegisteredRecord(const RegisteredRecord &) = delete;
    RegisteredRecord &operator=(const RegisteredRecord &) = delete;
    bool registered() const { return registered_; }

  private:
    const MapperInstance *record_;
    bool registered_;
};

// The blocks of `record` that it holds (the first spectrumCount, held to 1..1024).
int heldBlockCount(const MapperInstance &record);

// Releases each of `blocks` (nulls and blocks outside the pool are skipped) that no
// registered record holds.
void releaseDroppedBlocks(SpectrumBlock *const *blocks, std::size_t count);

// The number of blocks the pool holds.
std::size_t pooledBlockCount();

// Releases every pooled block no registered record holds, and the pool and the list of
// records themselves when nothing is left in them (module shutdown).
void releaseUnheldBlocks();

namespace record_ownership_detail {
const MapperInstance *const *registeredRecords(std::size_t &count);
}

template <class Visit>
void forEachRegisteredRecord(Visit &&visit) {
    std::size_t count = 0;
    const MapperInstance *const *records = record_ownership_detail::registeredRecords(count);
    for (std::size_t i = 0; i < count; ++i) visit(*records[i]);
}

}  // namespace velluto
