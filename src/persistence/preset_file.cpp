// Preset files for a record: plain values from and into the record, envelopes through the
// host's envelope service.
#include "persistence/preset_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>

#include "record/field_table.h"
#include "record/record_ownership.h"
#include "record/record_parts.h"
#include "record/spectrum_block.h"

namespace velluto {

namespace {

// No preset comes near this; a larger file is refused before it is read into memory.
constexpr std::streamoff kMaxPresetFileBytes = std::streamoff{64} << 20;

void envelopeToPreset(const host::Envelope &envelope, PresetEnvelope &out) {
    out.flag = kPresetEnvelopePresent;
    out.headerWord = envelope.headerWord;
    out.valueCount = envelope.valueCount;
    out.trailerWord = envelope.trailerWord;
    // Values beyond the key's sixteen places cannot be written; the count is kept in 1..16.
    if (out.valueCount < 1) out.valueCount = 1;
    if (out.valueCount > host::kMaxEnvelopeValues) out.valueCount = host::kMaxEnvelopeValues;
    // The walk follows the links at most key-count times and stops at a missing link, so the
    // count written is the number of keys actually written.
    const host::EnvelopeKey *key = envelope.firstKey;
    for (int k = 0; k < envelope.keyCount && key != nullptr; ++k, key = key->next) {
        PresetKey stored;
        stored.frame = key->frame;
        std::memcpy(stored.values, key->values, sizeof stored.values);
        stored.tension = key->tension;
        stored.continuity = key->continuity;
        stored.bias = key->bias;
        stored.linear = key->linear;
        out.keys.push_back(stored);
    }
}

// Copies every stored field (version aside) from one record to the other; a name without
// its terminator is cut at the field's last byte.
void copyStoredFields(const MapperInstance &from, MapperInstance &to) {
    for (const RecordField &f : kRecordFields) {
        if (f.part != StreamPart::Leading && f.part != StreamPart::Trailing) continue;
        for (int c = 0; c < f.elementCount(); ++c) {
            auto *target = static_cast<char *>(f.at(to, c));
            std::memcpy(target, &fieldElement<char>(f, from, c), f.elementBytes);
            if (f.kind == FieldKind::Text) target[f.elementBytes - 1] = '\0';
        }
    }
}

struct CreatedParts {
    SpectrumBlock *blocks[kSpectrumCapacity] = {};
    host::EnvelopeHandle envelopes[kEnvelopeSlotCount] = {};

    // No record holds them yet, so they are released at once.
    void release(const host::EnvelopeService *service) {
        releaseDroppedBlocks(blocks, kSpectrumCapacity);
        releaseDroppedEnvelopes(service, envelopes, kEnvelopeSlotCount);
    }
};

// Allocates the blocks and creates the envelopes; false (with what was made in `parts`)
// when memory or the envelope service fails.
bool createParts(const PresetData &data, const host::EnvelopeService *service,
                 CreatedParts &parts) {
    for (std::size_t k = 0; k < data.blocks.size() && k < kSpectrumCapacity; ++k) {
        parts.blocks[k] = allocateSpectrumBlock();
        if (parts.blocks[k] == nullptr) return false;
        *parts.blocks[k] = data.blocks[k];
    }
    for (int e = 0; e < kEnvelopeSlotCount; ++e) {
        const PresetEnvelope &stored = data.envelopes[static_cast<std::size_t>(e)];
        if (stored.flag != kPresetEnvelopePresent) continue;
        if (service == nullptr) return false;
        parts.envelopes[e] = envelopeFromPreset(stored, *service);
        if (parts.envelopes[e] == nullptr) return false;
    }
    return true;
}

// The blocks and envelopes the record held before are dropped: the ones that a registered
// record (the instance a panel edits) still holds stay.
void commit(const PresetData &data, const CreatedParts &parts, const HeldParts &replaced,
            const host::EnvelopeService *service, MapperInstance &record) {
    copyStoredFields(*data.settings, record);
    record.spectrumCount = static_cast<std::int32_t>(data.blocks.size());
    for (int k = 0; k < record.spectrumCount; ++k) record.spectra[k] = parts.blocks[k];
    for (int e = 0; e < kEnvelopeSlotCount; ++e) {
        storedEnvelopeSlot(record, e).envelope = parts.envelopes[e];
    }
    replaced.drop(service);
}

std::string readFile(const char *path, std::vector<unsigned char> &bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return "cannot be opened";
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < 0) return "cannot be read";
    if (size > kMaxPresetFileBytes) return "is too large for a preset";
    file.seekg(0, std::ios::beg);
    bytes.resize(static_cast<std::size_t>(size));
    file.read(reinterpret_cast<char *>(bytes.data()), size);
    if (file.gcount() != size) return "cannot be read";
    return {};
}

std::string readPresetBytesOrThrow(MapperInstance &record, const unsigned char *bytes,
                                   std::size_t size, const host::EnvelopeService *service) {
    PresetData data;
    std::string error = parsePreset(bytes, size, data);
    if (!error.empty()) return error;
    const auto replaced = std::make_unique<HeldParts>(record);
    CreatedParts parts;
    if (!createParts(data, service, parts)) {
        parts.release(service);
        return "could not be loaded: no memory or no envelope service";
    }
    commit(data, parts, *replaced, service, record);
    return {};
}

}  // namespace

host::EnvelopeHandle envelopeFromPreset(const PresetEnvelope &stored,
                                        const host::EnvelopeService &service) {
    int errorCode = 0;
    const host::EnvelopeHandle envelope = service.create(&errorCode);
    if (envelope == nullptr) return nullptr;
    // The key count grows as keys are added; the header words are taken as stored.
    envelope->headerWord = stored.headerWord;
    envelope->valueCount = stored.valueCount;
    envelope->trailerWord = stored.trailerWord;
    for (const PresetKey &key : stored.keys) {
        auto *record = new (std::nothrow) host::EnvelopeKey{};
        if (record == nullptr) {
            service.destroy(envelope);
            return nullptr;
        }
        std::memcpy(record->values, key.values, sizeof record->values);
        record->tension = key.tension;
        record->continuity = key.continuity;
        record->bias = key.bias;
        record->linear = key.linear;
        record->frame = key.frame;
        service.addKey(envelope, record);
    }
    return envelope;
}

void presetFromRecord(const MapperInstance &record, PresetData &out) {
    *out.settings = record;
    // A count outside 1..1024 cannot index spectra; it is clamped, missing blocks left zero.
    const int count = std::clamp(record.spectrumCount, 1, kSpectrumCapacity);
    out.blocks.assign(static_cast<std::size_t>(count), SpectrumBlock{});
    for (int k = 0; k < count; ++k) {
        if (record.spectra[k] != nullptr)
            out.blocks[static_cast<std::size_t>(k)] = *record.spectra[k];
    }
    for (int e = 0; e < kEnvelopeSlotCount; ++e) {
        PresetEnvelope &stored = out.envelopes[static_cast<std::size_t>(e)];
        stored = PresetEnvelope{};
        const host::EnvelopeHandle envelope = storedEnvelopeSlot(record, e).envelope;
        if (envelope != nullptr) envelopeToPreset(*envelope, stored);
    }
    out.trailing.clear();
}

std::string writePresetFile(const MapperInstance &record, const char *path) {
    try {
        PresetData data;
        presetFromRecord(record, data);
        const std::vector<unsigned char> bytes = serializePreset(data);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        if (!file) return std::string(path) + ": cannot be created";
        file.write(reinterpret_cast<const char *>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        if (!file.flush()) return std::string(path) + ": could not be written whole";
        return {};
    } catch (const std::bad_alloc &) {
        return std::string(path) + ": out of memory";
    }
}

std::string readPresetBytes(MapperInstance &record, const unsigned char *bytes, std::size_t size,
                            const char *label, const host::EnvelopeService *envelopes) {
    // Nothing is committed before the last allocation, so running short of memory leaves the
    // record as it was.
    try {
        const std::string error = readPresetBytesOrThrow(record, bytes, size, envelopes);
        return error.empty() ? error : std::string(label) + ": " + error;
    } catch (const std::bad_alloc &) {
        return std::string(label) + ": out of memory";
    }
}

std::string readPresetFile(MapperInstance &record, const char *path,
                           const host::EnvelopeService *envelopes) {
    try {
        std::vector<unsigned char> bytes;
        const std::string error = readFile(path, bytes);
        if (!error.empty()) return std::string(path) + ": " + error;
        return readPresetBytes(record, bytes.data(), bytes.size(), path, envelopes);
    } catch (const std::bad_alloc &) {
        return std::string(path) + ": out of memory";
    }
}

}  // namespace velluto
