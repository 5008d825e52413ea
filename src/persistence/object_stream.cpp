// The instance's stream inside object files: version 210 written; 120, 150 and 200 read.
#include "persistence/object_stream.h"

#include <cstring>
#include <new>

#include "persistence/byte_reader.h"
#include "persistence/byte_writer.h"
#include "persistence/stored_field_io.h"
#include "record/field_table.h"
#include "record/instance_lifecycle.h"
#include "record/record_ownership.h"
#include "record/record_parts.h"

namespace velluto {

namespace {

constexpr std::uint8_t kEnvelopePresent = 1;
constexpr std::uint8_t kEnvelopeAbsent = 0;

void writeEnvelopeEntries(const MapperInstance &m, ByteWriter &out, const host::SaveState &state,
                          const host::EnvelopeService *envelopes) {
    visitStoredEnvelopes(m.version, [&](int slot, const EnvelopeField &, int) {
        const host::EnvelopeHandle envelope = storedEnvelopeSlot(m, slot).envelope;
        // Without the service an envelope cannot be written, so it is stored as absent.
        if (envelope == nullptr || envelopes == nullptr) {
            out.bytes(&kEnvelopeAbsent, 1);
            return true;
        }
        out.bytes(&kEnvelopePresent, 1);
        envelopes->save(envelope, &state);
        return true;
    });
}

// What a read allocated or created, so that a failed read can give it all back.
struct ReadEffects {
    int blocksAllocated = 0;
    host::EnvelopeHandle created[kEnvelopeSlotCount] = {};
};

bool readBlocks(MapperInstance &scratch, ByteReader &in, ReadEffects &effects) {
    // A saved stream always holds 1..1024 blocks; any other count cannot be stored in spectra.
    if (scratch.spectrumCount < 1 || scratch.spectrumCount > kSpectrumCapacity) return false;
    for (int k = 0; k < scratch.spectrumCount; ++k) {
        SpectrumBlock *block = allocateSpectrumBlock();
        if (block == nullptr) return false;
        scratch.spectra[k] = block;
        effects.blocksAllocated = k + 1;
        in.bytes(block, sizeof(SpectrumBlock));
        if (!in.ok()) return false;
    }
    return true;
}

// Slots the stream's version does not hold keep what create gave them: no envelope.
bool readEnvelopeEntries(MapperInstance &scratch, ByteReader &in, const host::LoadState &state,
                         const host::EnvelopeService *envelopes, ReadEffects &effects) {
    return visitStoredEnvelopes(scratch.version, [&](int e, const EnvelopeField &, int) {
        std::uint8_t presence = 0;
        in.bytes(&presence, 1);
        if (!in.ok()) return false;
        EnvelopeSlot &slot = storedEnvelopeSlot(scratch, e);
        if (presence != kEnvelopePresent) {
            slot.envelope = nullptr;
            return true;
        }
        // Without an envelope to load into, the envelope's data cannot be skipped, so the rest
        // of the stream cannot be read in step: the read fails.
        if (envelopes == nullptr) return false;
        int errorCode = 0;
        const host::EnvelopeHandle envelope = envelopes->create(&errorCode);
        if (envelope == nullptr) return false;
        effects.created[e] = envelope;
        slot.envelope = envelope;
        return envelopes->load(envelope, &state) == 1;
    });
}

// The whole stream into the scratch record; false when the stream is short or cannot be stored.
bool readStream(MapperInstance &scratch, const host::LoadState &state,
                const host::EnvelopeService *envelopes, ReadEffects &effects) {
    ByteReader in = readerFor(state);
    FieldReader fields{in};
    in.int32(scratch.version);
    const int version = scratch.version;
    visitLeadingFields(scratch, fields, version);
    if (!in.ok()) return false;
    if (version >= kVersionBlocksAndEnvelopes) {
        if (!readBlocks(scratch, in, effects)) return false;
        if (!readEnvelopeEntries(scratch, in, state, envelopes, effects)) return false;
    }
    visitTrailingFields(scratch, fields, version);
    return in.ok();
}

// The scratch record is registered nowhere, so what the read made is released at once.
void undoRead(const ReadEffects &effects, MapperInstance &scratch,
              const host::EnvelopeService *envelopes) {
    releaseDroppedBlocks(scratch.spectra, static_cast<std::size_t>(effects.blocksAllocated));
    releaseDroppedEnvelopes(envelopes, effects.created, kEnvelopeSlotCount);
}

// Streams before 200 carry one spectrum in the three arrays; it becomes block 0.
void convertOldSpectrum(MapperInstance &scratch) {
    const int version = scratch.version;
    if (version >= kVersionSpectrumAndAdjust && version < kVersionBlocksAndEnvelopes &&
        scratch.spectra[0] != nullptr) {
        SpectrumBlock &block = *scratch.spectra[0];
        std::memcpy(block.position, scratch.curSpectrumPos, sizeof block.position);
        std::memcpy(block.alpha, scratch.curSpectrumAlpha, sizeof block.alpha);
        std::memcpy(block.active, scratch.curSpectrumActive, sizeof block.active);
    }
}

// The stream goes into a scratch copy first; the instance takes it only when the whole read
// succeeded, so a short or malformed stream leaves the instance as create made it. The
// blocks and envelopes the stream replaces are dropped then. Answers whether it was taken.
bool readIntoInstance(MapperInstance &instance, const host::LoadState &state,
                      const host::EnvelopeService *envelopes) {
    auto *scratch = new (std::nothrow) MapperInstance;
    auto *replaced = new (std::nothrow) HeldParts(instance);
    bool taken = false;
    if (scratch != nullptr && replaced != nullptr) {
        copyInstance(instance, *scratch);
        ReadEffects effects;
        taken = readStream(*scratch, state, envelopes, effects);
        if (taken) {
            convertOldSpectrum(*scratch);
            copyInstance(*scratch, instance);
            replaced->drop(envelopes);
        } else {
            undoRead(effects, *scratch, envelopes);
        }
    }
    delete replaced;
    delete scratch;
    return taken;
}

}  // namespace

void writeInstanceStream(const MapperInstance &instance, const host::SaveState &state,
                         const host::EnvelopeService *envelopes) {
    if (state.mode != host::kObjectDataMode) return;
    const int version = instance.version;
    ByteWriter out = writerFor(state);
    FieldWriter fields{out};
    out.int32(version);
    visitLeadingFields(instance, fields, version);
    if (version >= kVersionBlocksAndEnvelopes) {
        for (int k = 0; k < instance.spectrumCount; ++k) {
            const SpectrumBlock empty{};
            const SpectrumBlock *block =
                instance.spectra[k] != nullptr ? instance.spectra[k] : &empty;
            out.bytes(block, sizeof(SpectrumBlock));
        }
        writeEnvelopeEntries(instance, out, state, envelopes);
    }
    visitTrailingFields(instance, fields, version);
}

bool readInstanceStream(MapperInstance &record, const host::LoadState &state,
                        const host::EnvelopeService *envelopes) {
    return state.mode == host::kObjectDataMode && readIntoInstance(record, state, envelopes);
}

}  // namespace velluto
