// Visitors that move the stored fields between a record and a byte reader or writer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "persistence/byte_reader.h"
#include "persistence/byte_writer.h"

namespace velluto {

// Reads each field; texts get their last byte forced to 0 (see ByteReader::text).
struct FieldReader {
    ByteReader &in;

    void int32s(const char *, std::int32_t *values, std::size_t count) { in.int32s(values, count); }
    void float64s(const char *, double *values, std::size_t count) { in.float64s(values, count); }
    void uint8s(const char *, std::uint8_t *values, std::size_t count) { in.bytes(values, count); }
    void texts(const char *, char *first, std::size_t width, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) in.text(first + i * width, width);
    }
};

// Reads texts exactly as stored, so that writing them back reproduces every byte.
struct RawFieldReader {
    ByteReader &in;

    void int32s(const char *, std::int32_t *values, std::size_t count) { in.int32s(values, count); }
    void float64s(const char *, double *values, std::size_t count) { in.float64s(values, count); }
    void uint8s(const char *, std::uint8_t *values, std::size_t count) { in.bytes(values, count); }
    void texts(const char *, char *first, std::size_t width, std::size_t count) {
        in.bytes(first, width * count);
    }
};

struct FieldWriter {
    ByteWriter &out;

    void int32s(const char *, const std::int32_t *values, std::size_t count) {
        out.int32s(values, count);
    }
    void float64s(const char *, const double *values, std::size_t count) {
        out.float64s(values, count);
    }
    void uint8s(const char *, const std::uint8_t *values, std::size_t count) {
        out.bytes(values, count);
    }
    void texts(const char *, const char *first, std::size_t width, std::size_t count) {
        out.bytes(first, width * count);
    }
};

}  // namespace velluto
