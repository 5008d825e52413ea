// The module's pool of spectrum blocks and its list of registered records.
#include "record/record_ownership.h"

#include <algorithm>
#include <new>
#include <unordered_set>
#include <vector>

namespace velluto {

namespace {

// Built on first use, and freed by shutdown once they are empty. They are not static objects:
// records held in static objects may drop blocks while the program exits, after
// function-local statics are gone; and a module the host unloads must not leave them behind.
std::vector<const MapperInstance *> *registeredList = nullptr;
std::unordered_set<SpectrumBlock *> *blockPool = nullptr;

std::vector<const MapperInstance *> &registered() {
    if (registeredList == nullptr) registeredList = new std::vector<const MapperInstance *>;
    return *registeredList;
}

std::unordered_set<SpectrumBlock *> &pool() {
    if (blockPool == nullptr) blockPool = new std::unordered_set<SpectrumBlock *>;
    return *blockPool;
}

void freeEmptyBookkeeping() {
    if (blockPool != nullptr && blockPool->empty()) {
        delete blockPool;
        blockPool = nullptr;
    }
    if (registeredList != nullptr && registeredList->empty()) {
        delete registeredList;
        registeredList = nullptr;
    }
}

// Removes from `candidates` every block a registered record holds.
void keepHeld(std::unordered_set<SpectrumBlock *> &candidates) {
    for (const MapperInstance *record : registered()) {
        if (candidates.empty()) return;
        const int held = heldBlockCount(*record);
        for (int k = 0; k < held; ++k) candidates.erase(record->spectra[k]);
    }
}

void release(const std::unordered_set<SpectrumBlock *> &blocks) {
    for (SpectrumBlock *block : blocks) {
        pool().erase(block);
        delete block;
    }
}

}  // namespace

namespace record_ownership_detail {
const MapperInstance *const *registeredRecords(std::size_t &count) {
    count = registered().size();
    return registered().data();
}
}  // namespace record_ownership_detail

bool registerRecord(const MapperInstance &record) {
    try {
        registered().push_back(&record);
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

void unregisterRecord(const MapperInstance &record) {
    auto &records = registered();
    const auto found = std::find(records.begin(), records.end(), &record);
    if (found != records.end()) records.erase(found);
}

int heldBlockCount(const MapperInstance &record) {
    return std::clamp(record.spectrumCount, 1, kSpectrumCapacity);
}

SpectrumBlock *allocateSpectrumBlock() {
    auto *block = new (std::nothrow) SpectrumBlock{};
    if (block == nullptr) return nullptr;
    try {
        pool().insert(block);
    } catch (const std::bad_alloc &) {
        delete block;
        return nullptr;
    }
    return block;
}

void releaseDroppedBlocks(SpectrumBlock *const *blocks, std::size_t count) {
    try {
        std::unordered_set<SpectrumBlock *> candidates;
        for (std::size_t i = 0; i < count; ++i) {
            if (blocks[i] != nullptr && pool().contains(blocks[i])) candidates.insert(blocks[i]);
        }
        keepHeld(candidates);
        release(candidates);
    } catch (const std::bad_alloc &) {
        // Without memory to decide, the blocks stay pooled until shutdown.
    }
}

std::size_t pooledBlockCount() {
    return pool().size();
}

void releaseUnheldBlocks() {
    try {
        std::unordered_set<SpectrumBlock *> candidates = pool();
        keepHeld(candidates);
        release(candidates);
    } catch (const std::bad_alloc &) {
    }
    freeEmptyBookkeeping();
}

}  // namespace velluto
