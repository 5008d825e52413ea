// The fuzz targets' stand-in host: images, and envelopes stored as marker, header words and
// keys; a load that finds anything out of bounds answers 0.
#include "fuzz_host.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "persistence/byte_reader.h"
#include "persistence/byte_writer.h"
#include "record/field_table.h"
#include "record/instance_lifecycle.h"
#include "services/module_state.h"

namespace fuzzhost {

namespace {

// First word of a stored envelope; loadEnvelope refuses data that begins with another.
constexpr std::int32_t kMarker = 0x46555a5a;
// Bounds what loadEnvelope allocates from a count in its input. save does not check it, so an
// envelope meant to be read back must stay within it.
constexpr std::int32_t kMaxKeys = 32;

struct FakeImage {
    const char *name;
    const char *fileName;
};

// Two images share a file name, so resolution has to choose the later one.
constexpr FakeImage kImages[] = {{"wood", "wood.iff"},
                                 {"rust", "rust.iff"},
                                 {"wood again", "wood.iff"},
                                 {"loaded", "extra.iff"}};
constexpr std::size_t kListed = 3;  // the last image appears only when "extra.iff" is loaded
// Makes the last image visible to next; it stays set until install clears it.
bool extraLoaded = false;

// Envelopes created and not yet destroyed, so that a double destroy or a foreign pointer is caught
// by address alone.
std::set<host::Envelope *> live;

host::ImageHandle handleOf(std::size_t index) {
    // Handles are the index plus one, because index 0 would otherwise be a null handle, which ends
    // the list.
    return reinterpret_cast<host::ImageHandle>(index + 1);
}
std::size_t indexOf(host::ImageHandle image) {
    // A null handle wraps round to the largest value here and so fails the range check as well.
    const auto index = reinterpret_cast<std::uintptr_t>(image) - 1;
    if (index >= std::size(kImages)) broken("unknown image handle");
    return index;
}
std::size_t listed() {
    return extraLoaded ? kListed + 1 : kListed;
}

host::ImageHandle first() {
    return handleOf(0);
}
host::ImageHandle next(host::ImageHandle image) {
    const std::size_t n = indexOf(image) + 1;
    // After "wood again" (index 2), n is 3: the list ends there while three images are listed, and
    // goes on to index 3 once the extra one is loaded.
    return n < listed() ? handleOf(n) : nullptr;
}
host::ImageHandle load(const char *fileName) {
    if (std::strcmp(fileName, "extra.iff") != 0) return nullptr;
    // Loading again changes nothing and returns the same handle, so the list never holds the image
    // twice.
    extraLoaded = true;
    return handleOf(kListed);
}
const char *name(host::ImageHandle image) {
    return kImages[indexOf(image)].name;
}
const char *fileName(host::ImageHandle image, int) {
    return kImages[indexOf(image)].fileName;
}

host::EnvelopeHandle create(int *errorCode) {
    *errorCode = 0;
    auto *envelope = new host::Envelope{};
    live.insert(envelope);
    return envelope;
}

void destroy(host::EnvelopeHandle envelope) {
    // The check comes before the envelope is dereferenced, since a pointer that is not in the set
    // may lead to freed memory.
    if (live.erase(envelope) != 1) broken("destroyed an envelope twice or one never created");
    for (host::EnvelopeKey *key = envelope->firstKey; key != nullptr;) {
        host::EnvelopeKey *after = key->next;
        delete key;
        key = after;
    }
    delete envelope;
}

// Takes ownership of the key, which must come from new because destroy deletes it. Keys stay in
// the order they were added and are not sorted by frame.
void addKey(host::EnvelopeHandle envelope, host::EnvelopeKey *key) {
    if (live.count(envelope) == 0) broken("key added to an unknown envelope");
    key->next = nullptr;
    host::EnvelopeKey **end = &envelope->firstKey;
    while (*end != nullptr) end = &(*end)->next;
    *end = key;
    ++envelope->keyCount;
}

// Writes three header words, then a frame and valueCount doubles per key: two keys of three values
// make five integers and six doubles. Tension, the linear flag and the envelope's header and
// trailer words are not stored.
void save(host::EnvelopeHandle envelope, const host::SaveState *state) {
    velluto::ByteWriter out = velluto::writerFor(*state);
    out.int32(kMarker);
    out.int32(envelope->keyCount);
    out.int32(envelope->valueCount);
    for (const host::EnvelopeKey *key = envelope->firstKey; key != nullptr; key = key->next) {
        out.int32(key->frame);
        out.float64s(key->values, static_cast<std::size_t>(envelope->valueCount));
    }
}

int loadEnvelope(host::EnvelopeHandle envelope, const host::LoadState *state) {
    velluto::ByteReader in = velluto::readerFor(*state);
    std::int32_t marker = 0, keys = 0, values = 0;
    in.int32(marker);
    in.int32(keys);
    in.int32(values);
    // All counts are checked before anything is allocated or changed. The upper limit on values
    // also keeps the reads below inside each key's array.
    if (!in.ok() || marker != kMarker || keys < 0 || keys > kMaxKeys || values < 1 ||
        values > host::kMaxEnvelopeValues) {
        return 0;
    }
    envelope->valueCount = values;
    for (int k = 0; k < keys; ++k) {
        auto *key = new host::EnvelopeKey{};
        in.int32(key->frame);
        in.float64s(key->values, static_cast<std::size_t>(values));
        // Each key is attached as soon as it is read, so after a failure part-way the envelope
        // still owns it and destroy frees it.
        addKey(envelope, key);
    }
    return in.ok() ? 1 : 0;
}

const host::ImageListService kImageList = [] {
    host::ImageListService s{};
    s.first = first;
    s.next = next;
    s.load = load;
    s.name = name;
    s.fileName = fileName;
    return s;
}();

const host::EnvelopeService kEnvelopes = [] {
    host::EnvelopeService s{};
    s.create = create;
    s.destroy = destroy;
    s.load = loadEnvelope;
    s.save = save;
    s.addKey = addKey;
    return s;
}();

}  // namespace

void install() {
    velluto::moduleState().services.imageList = &kImageList;
    velluto::moduleState().services.envelopes = &kEnvelopes;
    // Starts again with three listed images, so a load from an earlier run cannot change how names
    // resolve. The set of live envelopes is left as it is.
    extraLoaded = false;
}

std::size_t liveEnvelopes() {
    return live.size();
}

host::EnvelopeHandle makeEnvelope(int keys, int values, double seed) {
    int error = 0;
    host::EnvelopeHandle envelope = create(&error);
    envelope->valueCount = values;
    envelope->headerWord = 3;
    envelope->trailerWord = -4;
    for (int k = 0; k < keys; ++k) {
        auto *key = new host::EnvelopeKey{};
        // With seed 1, value 1 of key 2 is 1 + 2 + 0.5 = 3.5, at frame 24. Nothing checks the
        // count, so values must not exceed kMaxEnvelopeValues.
        for (int v = 0; v < values; ++v) key->values[v] = seed + k + 0.5 * v;
        key->tension = 0.25;
        key->linear = k & 1;
        key->frame = 12 * k;
        addKey(envelope, key);
    }
    return envelope;
}

// Frees the envelopes before the record that points to them, and clears each slot so that
// destroyInstance sees no dangling handle. An envelope shared by two slots would be reported as
// destroyed twice.
void release(velluto::MapperInstance *record) {
    for (int e = 0; e < velluto::kEnvelopeSlotCount; ++e) {
        host::EnvelopeHandle &envelope = velluto::storedEnvelopeSlot(*record, e).envelope;
        if (envelope != nullptr) destroy(envelope);
        envelope = nullptr;
    }
    velluto::destroyInstance(record);
}

void broken(const char *what) {
    std::fprintf(stderr, "broken invariant: %s\n", what);
    // Aborting makes the fuzzer register a crash for this input; callers such as indexOf also rely
    // on this function not returning.
    std::abort();
}

}  // namespace fuzzhost
