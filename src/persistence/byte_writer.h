// Writes little-endian fields to a byte sink (the host's save state, a file, memory) and
// remembers whether every write was accepted whole.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

#include "host/io_state.h"

namespace velluto {

// Every field method ends in bytes(), the one place that calls the sink and records a failure, so
// a caller can write a whole record and ask ok() once at the end. The context is kept as a bare
// pointer and must outlive the writer.
class ByteWriter {
  public:
    // Answers how many of `length` bytes were accepted.
    using WriteFunction = int (*)(void *context, const char *bytes, int length);

    ByteWriter(WriteFunction write, void *context) : write_(write), context_(context) {}

    bool ok() const { return !failed_; }

    // Long data goes out in pieces: 2.5 MiB becomes two of 1 MiB and one of 0.5 MiB. A piece not
    // accepted whole sets the failure flag for good, but the remaining pieces and later fields are
    // still offered to the sink. A length of 0 never calls it.
    void bytes(const void *source, std::size_t length) {
        auto *in = static_cast<const char *>(source);
        while (length > 0) {
            const int chunk = length > kMaxChunk ? kMaxChunk : static_cast<int>(length);
            if (write_(context_, in, chunk) != chunk) failed_ = true;
            in += chunk;
            length -= static_cast<std::size_t>(chunk);
        }
    }

    // Shifting an unsigned value gives the same bytes on every machine: 258 is written as 02 01 00
    // 00 and -2 as FE FF FF FF.
    void int32(std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        const unsigned char b[4] = {
            static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
            static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
        bytes(b, sizeof b);
    }

    // Sends the double's 64 bits lowest byte first, so 1.0 becomes six zero bytes, then F0 and 3F.
    void float64(double value) {
        auto bits = std::bit_cast<std::uint64_t>(value);
        unsigned char b[8];
        for (auto &byte : b) {
            byte = static_cast<unsigned char>(bits);
            bits >>= 8;
        }
        bytes(b, sizeof b);
    }

    void int32s(const std::int32_t *values, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) int32(values[i]);
    }

    void float64s(const double *values, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) float64(values[i]);
    }

    // A fixed-width text at its full width, terminator and the bytes after it included.
    void text(const char *field, std::size_t width) { bytes(field, width); }

  private:
    // Keeps each piece within the int length the sink takes, even when the size_t total would not
    // fit.
    static constexpr std::size_t kMaxChunk = 1 << 20;

    WriteFunction write_;
    void *context_;
    bool failed_ = false;
};

inline ByteWriter writerFor(const host::SaveState &state) {
    return ByteWriter(state.write, state.context);
}

// Adds after whatever the vector already holds and always answers the full length; running out of
// memory appears as the vector's exception, not through ok().
inline int appendToVector(void *context, const char *bytes, int length) {
    auto &out = *static_cast<std::vector<unsigned char> *>(context);
    out.insert(out.end(), bytes, bytes + length);
    return length;
}

inline ByteWriter writerFor(std::vector<unsigned char> &out) {
    return ByteWriter(appendToVector, &out);
}

// The stream does not tell how much of a failed write went through, so its state decides: the
// whole length or 0. A stream that has failed keeps answering 0 until its state is cleared.
inline int writeToStream(void *context, const char *bytes, int length) {
    auto &stream = *static_cast<std::ostream *>(context);
    stream.write(bytes, length);
    return stream ? length : 0;
}

inline ByteWriter writerFor(std::ostream &stream) {
    return ByteWriter(writeToStream, &stream);
}

}  // namespace velluto
