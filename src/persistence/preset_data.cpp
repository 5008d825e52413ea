// Parsing and writing the preset file "*.vlt" as plain values.
#include "persistence/preset_data.h"

#include <algorithm>
#include <cstring>

#include "persistence/byte_reader.h"
#include "persistence/byte_writer.h"
#include "persistence/stored_field_io.h"
#include "record/field_table.h"
#include "record/instance_lifecycle.h"

namespace velluto {

namespace {

// The fixed part before the blocks, and the tail after the envelope section.
constexpr std::size_t kPresetBlocksOffset = 5012;
// Both sizes only feed the reserve call in serializePreset, so a value that is off costs a
// reallocation and never changes the bytes written.
constexpr std::size_t kPresetTailBytes = 342;

std::string endsEarly(const MemorySource &source) {
    return "the file ends early (" + std::to_string(source.size) + " bytes)";
}

// Reads one envelope's body; the caller has already taken the flag word before it. The empty
// string means success, and the stream then stands at the next entry.
std::string readEnvelope(ByteReader &in, const MemorySource &source, int entry,
                         PresetEnvelope &envelope) {
    const std::string where = "envelope entry " + std::to_string(entry) + ": ";
    std::int32_t keyCount = 0;
    in.int32(keyCount);
    in.int32(envelope.headerWord);
    in.int32(envelope.valueCount);
    in.int32(envelope.trailerWord);
    if (!in.ok()) return endsEarly(source);
    // This must hold before the count is used: it sets the size of a key below and is the number
    // of doubles read into the fixed array of each key.
    if (envelope.valueCount < 1 || envelope.valueCount > host::kMaxEnvelopeValues) {
        return where + "value count " + std::to_string(envelope.valueCount) + " is outside 1..16";
    }
    // Checked before anything is allocated: a count the remaining bytes cannot hold is damage.
    const std::size_t keyBytes = presetKeyBytes(envelope.valueCount);
    if (keyCount < 0 || keyCount > kMaxPresetKeys) {
        return where + "key count " + std::to_string(keyCount) + " is impossible";
    }
    // Dividing the remaining bytes avoids a product that could overflow, and the count is known
    // not to be negative here. With one value a key takes 4 + 8 + 24 + 4 = 40 bytes, so 100
    // remaining bytes hold 100 / 40 = 2 keys and a count of 3 is refused.
    if (static_cast<std::size_t>(keyCount) > source.remaining() / keyBytes) {
        return endsEarly(source) + ": " + where + "key count " + std::to_string(keyCount) +
               " needs more bytes than remain";
    }
    envelope.keys.resize(static_cast<std::size_t>(keyCount));
    for (PresetKey &key : envelope.keys) {
        in.int32(key.frame);
        in.float64s(key.values, static_cast<std::size_t>(envelope.valueCount));
        in.float64(key.tension);
        in.float64(key.continuity);
        in.float64(key.bias);
        in.int32(key.linear);
    }
    return in.ok() ? std::string() : endsEarly(source);
}

// The order of words must mirror readEnvelope, and the key count is taken from the vector so that
// it matches the keys that follow.
void writeEnvelope(ByteWriter &out, const PresetEnvelope &envelope) {
    // A value count outside 1..16 cannot come from a parse; it is clamped so that the count
    // written always matches the values written.
    const int valueCount = std::clamp(envelope.valueCount, 0, host::kMaxEnvelopeValues);
    out.int32(static_cast<std::int32_t>(envelope.keys.size()));
    out.int32(envelope.headerWord);
    out.int32(valueCount);
    out.int32(envelope.trailerWord);
    for (const PresetKey &key : envelope.keys) {
        out.int32(key.frame);
        out.float64s(key.values, static_cast<std::size_t>(valueCount));
        out.float64(key.tension);
        out.float64(key.continuity);
        out.float64(key.bias);
        out.int32(key.linear);
    }
}

}  // namespace

std::string parsePreset(const unsigned char *bytes, std::size_t size, PresetData &out) {
    MemorySource source{bytes, size};
    ByteReader in = readerFor(source);
    // The raw reader keeps every byte of a text field, even after its terminator, for
    // serializePreset to write back. Texts may thus lack a terminator here; copyStoredFields adds
    // it on the way into a record.
    RawFieldReader fields{in};
    MapperInstance &m = *out.settings;

    char magic[sizeof kPresetMagic] = {};
    in.bytes(magic, sizeof magic);
    // A file shorter than the four magic bytes, an empty one included, gets this same answer.
    if (!in.ok() || std::memcmp(magic, kPresetMagic, sizeof magic) != 0) {
        return "not a preset file (it does not begin with \"VLTD\")";
    }
    in.int32(m.version);
    // Only the layout is clamped. The version word stays as stored, so a file marked 120 is read
    // as 210 and still written back with 120.
    const int layout = presetLayoutVersion(m.version);
    setDefaultsNotStoredIn(layout, m);
    visitLeadingFields(m, fields, layout);
    if (!in.ok()) return endsEarly(source);
    if (m.spectrumCount < 1 || m.spectrumCount > kSpectrumCapacity) {
        return "spectrum count " + std::to_string(m.spectrumCount) + " is outside 1..1024";
    }
    // Tested before the resize, so a damaged count cannot allocate more block storage than the
    // file has bytes for.
    if (static_cast<std::size_t>(m.spectrumCount) > source.remaining() / sizeof(SpectrumBlock)) {
        return endsEarly(source);
    }
    out.blocks.resize(static_cast<std::size_t>(m.spectrumCount));
    for (SpectrumBlock &block : out.blocks) in.bytes(&block, sizeof block);
    if (!in.ok()) return endsEarly(source);

    // Slots the layout does not hold stay empty.
    out.envelopes.fill(PresetEnvelope{});
    std::string error;
    visitStoredEnvelopes(layout, [&](int e, const EnvelopeField &, int) {
        PresetEnvelope &envelope = out.envelopes[static_cast<std::size_t>(e)];
        // A flag other than 1 has no body after it: a 7 means an empty slot, takes four bytes and
        // is written back as 7.
        in.int32(envelope.flag);
        if (!in.ok()) error = endsEarly(source);
        if (error.empty() && envelope.flag == kPresetEnvelopePresent)
            error = readEnvelope(in, source, e, envelope);
        // Entries vary in length and carry no total size, so after a failed one the start of the
        // next is unknown.
        return error.empty();
    });
    if (!error.empty()) return error;
    visitTrailingFields(m, fields, layout);
    if (!in.ok()) return endsEarly(source);
    // The source's position is now the end of the layout; a file that ends exactly there leaves
    // this empty.
    out.trailing.assign(bytes + source.position, bytes + size);
    return {};
}

std::vector<unsigned char> serializePreset(const PresetData &data) {
    std::vector<unsigned char> bytes;
    // Envelope slots are counted by their flag words alone, so a preset with envelope bodies can
    // outgrow this reservation.
    bytes.reserve(kPresetBlocksOffset + data.blocks.size() * sizeof(SpectrumBlock) +
                  kPresetTailBytes + 4 * kEnvelopeSlotCount + data.trailing.size());
    ByteWriter out = writerFor(bytes);
    FieldWriter fields{out};
    // The count written is the number of blocks held, so the file is always consistent.
    auto m = std::make_unique<MapperInstance>(*data.settings);
    m->spectrumCount = static_cast<std::int32_t>(data.blocks.size());

    out.bytes(kPresetMagic, sizeof kPresetMagic);
    out.int32(m->version);
    // Derived from the version word just as parsePreset does, so both visit the same fields and
    // slots. An envelope held in a slot outside this layout is not written.
    const int layout = presetLayoutVersion(m->version);
    visitLeadingFields(*m, fields, layout);
    for (const SpectrumBlock &block : data.blocks) out.bytes(&block, sizeof block);
    visitStoredEnvelopes(layout, [&](int e, const EnvelopeField &, int) {
        const PresetEnvelope &envelope = data.envelopes[static_cast<std::size_t>(e)];
        out.int32(envelope.flag);
        if (envelope.flag == kPresetEnvelopePresent) writeEnvelope(out, envelope);
        return true;
    });
    visitTrailingFields(*m, fields, layout);
    out.bytes(data.trailing.data(), data.trailing.size());
    return bytes;
}

}  // namespace velluto
