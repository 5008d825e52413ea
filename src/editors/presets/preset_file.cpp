// Preset files for a record: plain values from and into the record, envelopes through the
// host's envelope service.
#include "editors/presets/preset_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

#include "editors/tables/colour_tables.h"
#include "instance/record/spectrum_block.h"
#include "instance/record/stored_fields.h"
#include "module/services/image_table.h"
#include "module/services/module_state.h"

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

// Copies each visited field of one record to the same place in another.
struct FieldCopier {
    const MapperInstance &from;
    MapperInstance &to;

    void place(const void *field, std::size_t length) {
        const auto offset =
            static_cast<const char *>(field) - reinterpret_cast<const char *>(&from);
        std::memcpy(reinterpret_cast<char *>(&to) + offset, field, length);
    }
    void int32s(const char *, const std::int32_t *v, std::size_t n) { place(v, n * sizeof *v); }
    void float64s(const char *, const double *v, std::size_t n) { place(v, n * sizeof *v); }
    void uint8s(const char *, const std::uint8_t *v, std::size_t n) { place(v, n); }
    // A name without its terminator is cut at the field's last byte.
    void texts(const char *, const char *first, std::size_t width, std::size_t count) {
        place(first, width * count);
        const auto offset = first - reinterpret_cast<const char *>(&from);
        char *target = reinterpret_cast<char *>(&to) + offset;
        for (std::size_t i = 0; i < count; ++i) target[i * width + width - 1] = '\0';
    }
};

struct CreatedParts {
    SpectrumBlock *blocks[kSpectrumCapacity] = {};
    host::EnvelopeHandle envelopes[kEnvelopeSlotCount] = {};

    void release() {
        for (SpectrumBlock *&block : blocks) {
            delete block;
            block = nullptr;
        }
        const host::EnvelopeService *service = hostServices().envelopes;
        for (host::EnvelopeHandle &envelope : envelopes) {
            if (envelope != nullptr && service != nullptr) service->destroy(envelope);
            envelope = nullptr;
        }
    }
};

bool createEnvelope(const PresetEnvelope &stored, host::EnvelopeHandle &out) {
    const host::EnvelopeService *service = hostServices().envelopes;
    if (service == nullptr) return false;
    int errorCode = 0;
    out = service->create(&errorCode);
    if (out == nullptr) return false;
    // The key count grows as keys are added; the header words are taken as stored.
    out->headerWord = stored.headerWord;
    out->valueCount = stored.valueCount;
    out->trailerWord = stored.trailerWord;
    for (const PresetKey &key : stored.keys) {
        auto *record = new (std::nothrow) host::EnvelopeKey{};
        if (record == nullptr) return false;
        std::memcpy(record->values, key.values, sizeof record->values);
        record->tension = key.tension;
        record->continuity = key.continuity;
        record->bias = key.bias;
        record->linear = key.linear;
        record->frame = key.frame;
        service->addKey(out, record);
    }
    return true;
}

// Allocates the blocks and creates the envelopes; false (with what was made in `parts`)
// when memory or the envelope service fails.
bool createParts(const PresetData &data, CreatedParts &parts) {
    for (std::size_t k = 0; k < data.blocks.size() && k < kSpectrumCapacity; ++k) {
        parts.blocks[k] = allocateSpectrumBlock();
        if (parts.blocks[k] == nullptr) return false;
        *parts.blocks[k] = data.blocks[k];
    }
    for (int e = 0; e < kEnvelopeSlotCount; ++e) {
        const PresetEnvelope &stored = data.envelopes[static_cast<std::size_t>(e)];
        if (stored.flag != kPresetEnvelopePresent) continue;
        if (!createEnvelope(stored, parts.envelopes[e])) return false;
    }
    return true;
}

void commit(const PresetData &data, const CreatedParts &parts, MapperInstance &record) {
    FieldCopier copier{*data.settings, record};
    visitLeadingFields(*data.settings, copier, kRecordVersion);
    visitTrailingFields(*data.settings, copier, kRecordVersion);
    record.spectrumCount = static_cast<std::int32_t>(data.blocks.size());
    for (int k = 0; k < record.spectrumCount; ++k) record.spectra[k] = parts.blocks[k];
    // Every slot is overwritten; the envelopes it held before stay with their other owners.
    for (int e = 0; e < kEnvelopeSlotCount; ++e) {
        storedEnvelopeSlot(record, e).envelope = parts.envelopes[e];
    }
    record.version = kRecordVersion;
    resolveImageNames(record);
    rebuildColourTables(record);
    selectChannelTarget(0, 0);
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

std::string loadPresetBytesOrThrow(MapperInstance &record, const unsigned char *bytes,
                                   std::size_t size) {
    PresetData data;
    std::string error = parsePreset(bytes, size, data);
    if (!error.empty()) return error;
    CreatedParts parts;
    if (!createParts(data, parts)) {
        parts.release();
        return "could not be loaded: no memory or no envelope service";
    }
    commit(data, parts, record);
    return {};
}

}  // namespace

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

std::string savePresetFile(MapperInstance &record, const char *path) {
    try {
        refreshImageNames(record);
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

std::string loadPresetBytes(MapperInstance &record, const unsigned char *bytes, std::size_t size,
                            const char *label) {
    // Nothing is committed before the last allocation, so running short of memory leaves the
    // record as it was.
    try {
        const std::string error = loadPresetBytesOrThrow(record, bytes, size);
        return error.empty() ? error : std::string(label) + ": " + error;
    } catch (const std::bad_alloc &) {
        return std::string(label) + ": out of memory";
    }
}

std::string loadPresetFile(MapperInstance &record, const char *path) {
    try {
        std::vector<unsigned char> bytes;
        const std::string error = readFile(path, bytes);
        if (!error.empty()) return std::string(path) + ": " + error;
        return loadPresetBytes(record, bytes.data(), bytes.size(), path);
    } catch (const std::bad_alloc &) {
        return std::string(path) + ": out of memory";
    }
}

}  // namespace velluto
