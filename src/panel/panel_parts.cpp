// The panel's envelopes and spectrum blocks: which it may release, and when.
#include "panel/panel_parts.h"

#include <algorithm>

#include "instance/record/stored_fields.h"
#include "module/services/module_state.h"
#include "panel/panel_session.h"

namespace velluto {

namespace {

// Taken by rememberInstanceParts as the panel opens. While it is empty, with null envelopes and a
// block count of 0, it protects nothing from release.
RecordParts theInstanceParts{};

// Looks at the first `count` items alone and compares pointers, not contents. A count of 0 gives
// false, so a loop can pass its own index to ask whether an item occurred earlier.
template <typename T, std::size_t N>
bool holds(T *const (&items)[N], int count, const T *item) {
    return std::find(items, items + count, item) != items + count;
}

bool instanceHeld(host::EnvelopeHandle envelope) {
    return holds(theInstanceParts.envelopes, kEnvelopeSlotCount, envelope);
}
bool instanceHeld(const SpectrumBlock *block) {
    return holds(theInstanceParts.blocks, theInstanceParts.blockCount, block);
}

bool workingCopyHolds(host::EnvelopeHandle envelope) {
    const MapperInstance *m = panelSession().workingCopy;
    if (m == nullptr) return false;
    for (int e = 0; e < kEnvelopeSlotCount; ++e) {
        if (storedEnvelopeSlot(*m, e).envelope == envelope) return true;
    }
    return false;
}

// Keeps walks over `spectra` inside the array whatever count is stored: -3 is taken as 0, and a
// count above the capacity as the capacity.
int usedBlocks(const MapperInstance &m) {
    return std::clamp(m.spectrumCount, 0, kSpectrumCapacity);
}

bool workingCopyHolds(const SpectrumBlock *block) {
    const MapperInstance *m = panelSession().workingCopy;
    return m != nullptr &&
           std::find(m->spectra, m->spectra + usedBlocks(*m), block) != m->spectra + usedBlocks(*m);
}

}  // namespace

void collectParts(const MapperInstance &record, RecordParts &parts) {
    for (int e = 0; e < kEnvelopeSlotCount; ++e) {
        parts.envelopes[e] = storedEnvelopeSlot(record, e).envelope;
    }
    parts.blockCount = usedBlocks(record);
    std::copy(record.spectra, record.spectra + parts.blockCount, parts.blocks);
}

void rememberInstanceParts(const MapperInstance &instance) {
    collectParts(instance, theInstanceParts);
}

void forgetInstanceParts() {
    theInstanceParts = RecordParts{};
}

// Take the envelope out of its working copy slot before calling this, or the search finds it there
// and keeps it.
void releaseLeftEnvelope(host::EnvelopeHandle envelope) {
    if (envelope == nullptr || instanceHeld(envelope) || workingCopyHolds(envelope)) return;
    if (const host::EnvelopeService *service = hostServices().envelopes) service->destroy(envelope);
}

void releaseLeftBlock(SpectrumBlock *block) {
    if (block == nullptr || instanceHeld(block) || workingCopyHolds(block)) return;
    delete block;
}

void releasePartsThatLeft(const RecordParts &before) {
    // Each is released at most once: a handle found twice is still held the second time
    // only if the working copy holds it, and then it is kept both times.
    for (int e = 0; e < kEnvelopeSlotCount; ++e) {
        const host::EnvelopeHandle envelope = before.envelopes[e];
        // Searches the entries before this one, so for A, B, A the second A is skipped. That
        // matters because the first may already have been destroyed.
        if (holds(before.envelopes, e, envelope)) continue;
        releaseLeftEnvelope(envelope);
    }
    for (int k = 0; k < before.blockCount; ++k) {
        SpectrumBlock *block = before.blocks[k];
        if (holds(before.blocks, k, block)) continue;
        releaseLeftBlock(block);
    }
}

// The snapshot of the instance's parts is what spares the shared ones here, so call this before
// forgetInstanceParts and while the session still has its working copy.
void releasePanelMadeParts() {
    MapperInstance *m = panelSession().workingCopy;
    if (m == nullptr) return;
    RecordParts parts;
    collectParts(*m, parts);
    // Emptying the working copy first lets releasePartsThatLeft treat every part as gone.
    m->spectrumCount = 0;
    // The handles are already saved in `parts`; clearing the slots loses nothing.
    for (int e = 0; e < kEnvelopeSlotCount; ++e) storedEnvelopeSlot(*m, e).envelope = nullptr;
    releasePartsThatLeft(parts);
}

}  // namespace velluto
