// The envelope service's own stream format.
#include "hostsim/envelope_stream.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "hostsim/envelope_keys.h"

namespace hostsim {

namespace {

// Turns an envelope into a flat byte stream and rebuilds an envelope from one. Saving walks the
// linked keys twice, first to count them and then to write them, because the count stands ahead of
// the keys. Loading checks the header, collects the keys in a local vector and only then swaps
// them into the envelope. Nothing in the stream names its fields, so the order of the writes in
// saveEnvelope and of the reads in readHeader and readKey must stay the same.
constexpr std::array<char, 4> kMagic = {'H', 'E', 'N', 'V'};

class StreamWriter {
  public:
    explicit StreamWriter(const host::SaveState &state) : state_(state) {}

    void bytes(const char *data, int length) {
        // Without a write callback the bytes are dropped silently, and saveEnvelope has no result
        // that would tell its caller.
        if (state_.write != nullptr) state_.write(state_.context, data, length);
    }
    void u64(std::uint64_t value) {
        std::array<char, 8> out{};
        // Shifting fixes the byte order whatever the machine's own: 0x0102 goes out as 02 01 and
        // six zero bytes.
        for (std::size_t k = 0; k < out.size(); ++k) out[k] = static_cast<char>(value >> (8 * k));
        bytes(out.data(), static_cast<int>(out.size()));
    }
    void i32(int value) {
        // As unsigned bits a negative number shifts down without sign trouble; -1 goes out as four
        // FF bytes.
        const auto bits = static_cast<std::uint32_t>(value);
        std::array<char, 4> out{};
        for (std::size_t k = 0; k < out.size(); ++k) out[k] = static_cast<char>(bits >> (8 * k));
        bytes(out.data(), static_cast<int>(out.size()));
    }
    void f64(double value) {
        std::uint64_t bits = 0;
        // Copies the bit pattern, so a double comes back bit for bit, with no rounding through
        // text.
        std::memcpy(&bits, &value, sizeof bits);
        u64(bits);
    }

  private:
    const host::SaveState &state_;
};

// Every read reports whether the stream delivered all it was asked for.
class StreamReader {
  public:
    explicit StreamReader(const host::LoadState &state) : state_(state) {}

    bool bytes(char *data, int length) {
        if (state_.read == nullptr) return false;
        // A partial delivery counts as failure; the rest is not asked for again.
        return state_.read(state_.context, data, length) == length;
    }
    bool u64(std::uint64_t &value) {
        // Unsigned bytes matter here: a signed FF would widen to all ones and overwrite the other
        // bytes in the OR below.
        std::array<unsigned char, 8> in{};
        if (!bytes(reinterpret_cast<char *>(in.data()), static_cast<int>(in.size()))) return false;
        value = 0;
        for (std::size_t k = 0; k < in.size(); ++k) value |= std::uint64_t{in[k]} << (8 * k);
        return true;
    }
    bool i32(int &value) {
        std::array<unsigned char, 4> in{};
        if (!bytes(reinterpret_cast<char *>(in.data()), static_cast<int>(in.size()))) return false;
        std::uint32_t bits = 0;
        for (std::size_t k = 0; k < in.size(); ++k) bits |= std::uint32_t{in[k]} << (8 * k);
        value = static_cast<int>(bits);
        return true;
    }
    bool f64(double &value) {
        std::uint64_t bits = 0;
        if (!u64(bits)) return false;
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }

  private:
    const host::LoadState &state_;
};

struct StreamHeader {
    int keyCount = 0;
    int headerWord = 0;
    int valueCount = 1;
    int trailerWord = 0;
};

bool readHeader(StreamReader &in, StreamHeader &header) {
    std::array<char, 4> magic{};
    int version = 0;
    // Magic and version are tested before the counts are read, so foreign data is turned away
    // before its numbers mean anything.
    if (!in.bytes(magic.data(), static_cast<int>(magic.size())) || magic != kMagic) return false;
    if (!in.i32(version) || version != kEnvelopeFormatVersion) return false;
    if (!in.i32(header.keyCount) || !in.i32(header.headerWord) || !in.i32(header.valueCount) ||
        !in.i32(header.trailerWord)) {
        return false;
    }
    // readKey writes one element of key.values per value and loadEnvelope loops over the key
    // count, so both are bounded before use. Zero keys is a valid envelope, zero values per key is
    // not.
    return header.keyCount >= 0 && header.keyCount <= kMaxStreamedKeys && header.valueCount >= 1 &&
           header.valueCount <= host::kMaxEnvelopeValues;
}

bool readKey(StreamReader &in, int valueCount, host::EnvelopeKey &key) {
    std::uint64_t link = 0;
    if (!in.i32(key.frame) || !in.i32(key.linear) || !in.f64(key.tension) ||
        !in.f64(key.continuity) || !in.f64(key.bias) || !in.u64(link)) {
        return false;
    }
    // Restores the pointer's number only; whatever it pointed to is not in the stream.
    key.link = reinterpret_cast<void *>(static_cast<std::uintptr_t>(link));
    for (int v = 0; v < valueCount; ++v) {
        if (!in.f64(key.values[v])) return false;
    }
    return true;
}

void makeEmpty(host::Envelope &envelope) {
    releaseKeys(envelope);
    envelope.headerWord = 0;
    envelope.valueCount = 1;
    envelope.trailerWord = 0;
}

}  // namespace

void saveEnvelope(const host::Envelope &envelope, const host::SaveState &state) {
    if (state.mode != host::kObjectDataMode) return;
    int keyCount = 0;
    for (const host::EnvelopeKey *key = envelope.firstKey; key != nullptr; key = key->next) {
        ++keyCount;
    }
    // This one count goes into the header and also bounds the value loop below, so the reader
    // expects just the doubles that follow.
    const int valueCount = boundedValueCount(envelope);
    StreamWriter out(state);
    // The magic and five words make 24 bytes and a key of one value adds 48, so two such keys give
    // a 120-byte stream.
    out.bytes(kMagic.data(), static_cast<int>(kMagic.size()));
    out.i32(kEnvelopeFormatVersion);
    out.i32(keyCount);
    out.i32(envelope.headerWord);
    out.i32(valueCount);
    out.i32(envelope.trailerWord);
    for (const host::EnvelopeKey *key = envelope.firstKey; key != nullptr; key = key->next) {
        out.i32(key->frame);
        out.i32(key->linear);
        out.f64(key->tension);
        out.f64(key->continuity);
        out.f64(key->bias);
        out.u64(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key->link)));
        for (int v = 0; v < valueCount; ++v) out.f64(key->values[v]);
    }
}

int loadEnvelope(host::Envelope &envelope, const host::LoadState &state) {
    if (state.mode != host::kObjectDataMode) return 0;
    StreamReader in(state);
    StreamHeader header;
    if (!readHeader(in, header)) {
        makeEmpty(envelope);
        return 0;
    }
    // Keys are read whole before the envelope changes, so a short stream loses nothing half-built.
    std::vector<std::unique_ptr<host::EnvelopeKey>> keys;
    for (int k = 0; k < header.keyCount; ++k) {
        // Owned by a unique_ptr until insertion, so the early return below frees this key and
        // those already collected.
        auto key = std::make_unique<host::EnvelopeKey>();
        if (!readKey(in, header.valueCount, *key)) {
            makeEmpty(envelope);
            return 0;
        }
        keys.push_back(std::move(key));
    }
    // No read is left that could fail, so the old keys can go now.
    releaseKeys(envelope);
    envelope.headerWord = header.headerWord;
    envelope.valueCount = header.valueCount;
    envelope.trailerWord = header.trailerWord;
    // Ownership passes to the envelope's list key by key, in stream order.
    for (auto &key : keys) insertKey(envelope, key.release());
    return 1;
}

}  // namespace hostsim
