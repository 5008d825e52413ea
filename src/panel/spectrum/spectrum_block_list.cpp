/*
 * Inserts and deletes entries of a record's spectrum list by copying contents between blocks,
 * while the remaining pointers keep their slots. Insertion takes its block from the caller's
 * allocator; deletion hands the dropped block back to the caller. Both expect `current` to be a
 * valid entry.
 */
#include "panel/spectrum/spectrum_block_list.h"

#include <algorithm>
#include <cstring>

namespace velluto {

namespace {

// A record read from a damaged source may hold a count outside the list's bounds.
int validCount(const MapperInstance &record) {
    return std::clamp(record.spectrumCount, 1, kSpectrumCapacity);
}

void copyContents(MapperInstance &record, int from, int to) {
    std::memcpy(record.spectra[to], record.spectra[from], sizeof(SpectrumBlock));
}

}  // namespace

AddBlockResult insertBlockCopy(MapperInstance &record, int current, BlockAllocator allocate) {
    const int count = validCount(record);
    if (count >= kSpectrumCapacity) return AddBlockResult::ListFull;
    SpectrumBlock *block = allocate();
    if (block == nullptr) return AddBlockResult::NoMemory;
    record.spectra[count] = block;
    // Runs from the end down so nothing is overwritten before it is copied. With 3 blocks and
    // current 1, it copies 2 to 3, then 1 to 2, leaving entries 1 and 2 alike.
    for (int i = count; i > current; --i) copyContents(record, i - 1, i);
    record.spectrumCount = count + 1;
    return AddBlockResult::Added;
}

SpectrumBlock *deleteBlock(MapperInstance &record, int current) {
    const int count = validCount(record);
    // The list keeps at least one block, so null here means nothing was deleted.
    if (count == 1) return nullptr;
    for (int i = current; i < count - 1; ++i) copyContents(record, i + 1, i);
    SpectrumBlock *dropped = record.spectra[count - 1];
    record.spectra[count - 1] = nullptr;
    record.spectrumCount = count - 1;
    return dropped;
}

}  // namespace velluto
