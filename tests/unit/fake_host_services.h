// Small stand-ins for the host's image list and envelope service, installed into the module
// state by a fixture that puts the previous services back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "host/envelope.h"
#include "host/image_list.h"
#include "host/item_info.h"
#include "persistence/byte_reader.h"
#include "persistence/byte_writer.h"
#include "services/module_state.h"

namespace fake {

// Plays the host for the unit tests with plain functions that find their data through the one
// pointer theHost. Image and item handles are vector positions plus one, cast to pointers, so null
// stays free to mean none. Envelopes are heap records, tracked from create to destroy, and travel
// through Stream in a format that envelopeSave and envelopeLoad must walk in the same order.
// FakeHostTest points theHost at its own Host and installs three service tables in SetUp, so the
// functions that use theHost work only between SetUp and TearDown.
struct Image {
    std::string name;
    std::string fileName;
};

struct Host {
    std::vector<Image> images;            // the host's list, in order
    std::set<std::string> loadableFiles;  // files that load() can open
    // File names passed to imageLoad in call order, failed loads included.
    std::vector<std::string> loadRequests;
    std::set<host::Envelope *> liveEnvelopes;
    std::vector<std::string> itemNames;  // item handle k + 1 is itemNames[k]
};

inline Host *theHost = nullptr;

// The offset keeps index 0 apart from null: the first image gets handle 1, and null can end a walk
// of the list.
inline host::ImageHandle handleOf(std::size_t index) {
    return reinterpret_cast<host::ImageHandle>(index + 1);
}
inline std::size_t indexOf(host::ImageHandle image) {
    return reinterpret_cast<std::uintptr_t>(image) - 1;
}

inline host::ImageHandle imageFirst() {
    return theHost->images.empty() ? nullptr : handleOf(0);
}
inline host::ImageHandle imageNext(host::ImageHandle image) {
    const std::size_t next = indexOf(image) + 1;
    return next < theHost->images.size() ? handleOf(next) : nullptr;
}
// Each successful load appends without looking for an earlier entry, so loading one file twice
// gives two images with different handles. The request is recorded before the check, so failures
// show up as well.
inline host::ImageHandle imageLoad(const char *fileName) {
    theHost->loadRequests.emplace_back(fileName);
    if (theHost->loadableFiles.count(fileName) == 0) return nullptr;
    theHost->images.push_back({std::string("loaded ") + fileName, fileName});
    return handleOf(theHost->images.size() - 1);
}
// The pointer leads into the stored string. A later imageLoad may grow the vector and move its
// strings, so don't keep the result past a load.
inline const char *imageName(host::ImageHandle image) {
    return theHost->images[indexOf(image)].name.c_str();
}
inline const char *imageFileName(host::ImageHandle image, int /*frame*/) {
    return theHost->images[indexOf(image)].fileName.c_str();
}

inline const host::ImageListService kImageList = [] {
    host::ImageListService s{};
    s.first = imageFirst;
    s.next = imageNext;
    s.load = imageLoad;
    s.name = imageName;
    s.fileName = imageFileName;
    return s;
}();

inline const char *itemName(host::ItemHandle item) {
    return theHost->itemNames[reinterpret_cast<std::uintptr_t>(item) - 1].c_str();
}

inline const host::ItemInfoService kItemInfo = [] {
    host::ItemInfoService s{};
    s.name = itemName;
    return s;
}();

inline host::ItemHandle itemHandle(std::size_t index) {
    return reinterpret_cast<host::ItemHandle>(index + 1);
}

inline host::EnvelopeHandle envelopeCreate(int *errorCode) {
    *errorCode = 0;
    auto *envelope = new host::Envelope{};
    envelope->valueCount = 1;
    theHost->liveEnvelopes.insert(envelope);
    return envelope;
}
// Frees the envelope and its keys, so each key must come from new and belong to one envelope only.
inline void envelopeDestroy(host::EnvelopeHandle envelope) {
    EXPECT_EQ(theHost->liveEnvelopes.erase(envelope), 1u) << "destroyed an unknown envelope";
    for (host::EnvelopeKey *key = envelope->firstKey; key != nullptr;) {
        // The link is read before the delete because it is part of the key being freed.
        host::EnvelopeKey *next = key->next;
        delete key;
        key = next;
    }
    delete envelope;
}
inline void envelopeAddKey(host::EnvelopeHandle envelope, host::EnvelopeKey *key) {
    key->next = nullptr;
    // This points at a link, not at a key, so an empty list needs no case of its own: firstKey is
    // then the link that gets filled. Keys stay in the order added and are not sorted by frame.
    host::EnvelopeKey **end = &envelope->firstKey;
    while (*end != nullptr) end = &(*end)->next;
    *end = key;
    ++envelope->keyCount;
}

// The fake's own stream format: a marker, the header words, then every key field.
inline constexpr std::int32_t kEnvelopeMarker = 0x454e5646;
inline constexpr std::int32_t kMaxStreamKeys = 64;

inline void envelopeSave(host::EnvelopeHandle envelope, const host::SaveState *state) {
    velluto::ByteWriter out = velluto::writerFor(*state);
    out.int32(kEnvelopeMarker);
    out.int32(envelope->keyCount);
    out.int32(envelope->headerWord);
    out.int32(envelope->valueCount);
    out.int32(envelope->trailerWord);
    for (host::EnvelopeKey *key = envelope->firstKey; key != nullptr; key = key->next) {
        // The full array is written whatever valueCount says, so the reader needs no count to find
        // the next field.
        out.float64s(key->values, host::kMaxEnvelopeValues);
        out.float64(key->tension);
        out.float64(key->continuity);
        out.float64(key->bias);
        out.int32(key->linear);
        out.int32(key->frame);
    }
}
// Returns 1 or 0. A bad header leaves the envelope as it was, since the words are held in locals
// until the check passes. A stream that ends among the keys also gives 0, but the keys added by
// then stay with the envelope and go when it is destroyed.
inline int envelopeLoad(host::EnvelopeHandle envelope, const host::LoadState *state) {
    velluto::ByteReader in = velluto::readerFor(*state);
    std::int32_t marker = 0, keyCount = 0, headerWord = 0, valueCount = 0, trailerWord = 0;
    in.int32(marker);
    in.int32(keyCount);
    in.int32(headerWord);
    in.int32(valueCount);
    in.int32(trailerWord);
    if (!in.ok() || marker != kEnvelopeMarker || keyCount < 0 || keyCount > kMaxStreamKeys) {
        return 0;
    }
    envelope->headerWord = headerWord;
    envelope->valueCount = valueCount;
    envelope->trailerWord = trailerWord;
    // The key count is not copied from the header, because envelopeAddKey counts each key as it
    // links it.
    for (int k = 0; k < keyCount; ++k) {
        auto *key = new host::EnvelopeKey{};
        in.float64s(key->values, host::kMaxEnvelopeValues);
        in.float64(key->tension);
        in.float64(key->continuity);
        in.float64(key->bias);
        in.int32(key->linear);
        in.int32(key->frame);
        envelopeAddKey(envelope, key);
    }
    return in.ok() ? 1 : 0;
}

inline const host::EnvelopeService kEnvelopes = [] {
    host::EnvelopeService s{};
    s.create = envelopeCreate;
    s.destroy = envelopeDestroy;
    s.load = envelopeLoad;
    s.save = envelopeSave;
    s.addKey = envelopeAddKey;
    return s;
}();

// An envelope with `keys` keys of `values` values each, every field set from `seed`.
inline host::EnvelopeHandle makeEnvelope(int keys, int values, double seed) {
    int error = 0;
    host::EnvelopeHandle envelope = envelopeCreate(&error);
    envelope->headerWord = static_cast<int>(seed) + 7;
    envelope->valueCount = values;
    envelope->trailerWord = -static_cast<int>(seed) - 3;
    for (int k = 0; k < keys; ++k) {
        auto *key = new host::EnvelopeKey{};
        // With seed 2, value 2 of key 1 is 2 + 1 + 0.25 = 3.25. The caller keeps `values` within
        // host::kMaxEnvelopeValues.
        for (int v = 0; v < values; ++v) key->values[v] = seed + k + 0.125 * v;
        key->tension = 0.25 + k;
        key->continuity = -0.5 - k;
        key->bias = 0.75 * seed;
        key->linear = k % 2;
        key->frame = 10 * k + 1;
        envelopeAddKey(envelope, key);
    }
    return envelope;
}

// Byte streams for the host's save and load states.
struct Stream {
    std::vector<unsigned char> bytes;
    std::size_t position = 0;

    static int write(void *context, const char *data, int length) {
        auto &s = *static_cast<Stream *>(context);
        s.bytes.insert(s.bytes.end(), data, data + length);
        return length;
    }
    static int read(void *context, char *data, int length) {
        auto &s = *static_cast<Stream *>(context);
        const std::size_t left = s.bytes.size() - s.position;
        // With 10 bytes left and 16 asked for, 10 are copied and 10 is returned; at the end the
        // answer is 0.
        const std::size_t n = std::min(left, static_cast<std::size_t>(length));
        if (n > 0) std::memcpy(data, s.bytes.data() + s.position, n);
        s.position += n;
        return static_cast<int>(n);
    }
    // The state holds a bare pointer to this stream, which must stay in place while the state is
    // used.
    host::SaveState saveState(int mode = host::kObjectDataMode) { return {mode, this, write}; }
    host::LoadState loadState(int mode = host::kObjectDataMode) { return {mode, this, read}; }
};

}  // namespace fake

// Installs the fakes for the length of one test.
class FakeHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = velluto::moduleState().services;
        fake::theHost = &host_;
        auto &services = velluto::moduleState().services;
        services.imageList = &fake::kImageList;
        services.envelopes = &fake::kEnvelopes;
        services.itemInfo = &fake::kItemInfo;
    }
    // Envelopes go first, because envelopeDestroy still needs theHost; begin() is fetched anew
    // each round since the erase ends the old iterator.
    void TearDown() override {
        // Envelopes a test left behind (those a record still holds) are released here.
        while (!host_.liveEnvelopes.empty()) fake::envelopeDestroy(*host_.liveEnvelopes.begin());
        velluto::moduleState().services = saved_;
        fake::theHost = nullptr;
    }

    fake::Host host_;

  private:
    velluto::HostServices saved_;
};
