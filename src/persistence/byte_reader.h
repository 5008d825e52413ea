// Reads little-endian fields from a byte source (the host's load state, a file, memory) and
// remembers whether every read delivered all its bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>

#include "host/io_state.h"

namespace velluto {

class ByteReader {
  public:
    // Answers how many of `length` bytes were copied into `bytes`.
    using ReadFunction = int (*)(void *context, char *bytes, int length);

    ByteReader(ReadFunction read, void *context) : read_(read), context_(context) {}

    bool ok() const { return !failed_; }
    void fail() { failed_ = true; }

    // After a short read every later read does nothing and leaves its target untouched.
    void bytes(void *target, std::size_t length) {
        if (failed_) return;
        auto *out = static_cast<char *>(target);
        while (length > 0) {
            const int chunk = length > kMaxChunk ? kMaxChunk : static_cast<int>(length);
            const int got = read_(context_, out, chunk);
            if (got != chunk) {
                failed_ = true;
                return;
            }
            out += chunk;
            length -= static_cast<std::size_t>(chunk);
        }
    }

    void int32(std::int32_t &value) {
        unsigned char b[4];
        bytes(b, sizeof b);
        if (failed_) return;
        value = static_cast<std::int32_t>(std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 |
                                          std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24);
    }

    void float64(double &value) {
        unsigned char b[8];
        bytes(b, sizeof b);
        if (failed_) return;
        std::uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) bits = bits << 8 | b[i];
        value = std::bit_cast<double>(bits);
    }

    void int32s(std::int32_t *values, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) int32(values[i]);
    }

    void float64s(double *values, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) float64(values[i]);
    }

    // A fixed-width text: all `width` bytes as they were written, then the last byte forced
    // to 0 so that a name without its terminator is cut rather than read past its field.
    void text(char *field, std::size_t width) {
        bytes(field, width);
        if (!failed_ && width > 0) field[width - 1] = '\0';
    }

  private:
    static constexpr std::size_t kMaxChunk = 1 << 20;

    ReadFunction read_;
    void *context_;
    bool failed_ = false;
};

// The host's load state as a byte source.
inline ByteReader readerFor(const host::LoadState &state) {
    return ByteReader(state.read, state.context);
}

// A block of memory as a byte source; `remaining` lets a parser bound counts it reads.
struct MemorySource {
    const unsigned char *data;
    std::size_t size;
    std::size_t position = 0;

    std::size_t remaining() const { return size - position; }

    static int read(void *context, char *bytes, int length) {
        auto &source = *static_cast<MemorySource *>(context);
        const std::size_t wanted = length < 0 ? 0 : static_cast<std::size_t>(length);
        const std::size_t n = wanted < source.remaining() ? wanted : source.remaining();
        if (n > 0) std::memcpy(bytes, source.data + source.position, n);
        source.position += n;
        return static_cast<int>(n);
    }
};

inline ByteReader readerFor(MemorySource &source) {
    return ByteReader(MemorySource::read, &source);
}

// A binary input stream as a byte source.
inline int readFromStream(void *context, char *bytes, int length) {
    auto &stream = *static_cast<std::istream *>(context);
    stream.read(bytes, length);
    return static_cast<int>(stream.gcount());
}

inline ByteReader readerFor(std::istream &stream) {
    return ByteReader(readFromStream, &stream);
}

}  // namespace velluto
