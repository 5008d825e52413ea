// A visitor for the record's stored fields that gives each one a value unlike create's
// default and unlike its neighbours; names stay zero-terminated and keep a byte after their
// terminator, which travels with the field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace testing_records {

struct Scrambler {
    int counter = 1;

    void int32s(const char *, std::int32_t *v, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) v[i] = 1000 + counter++;
    }
    void float64s(const char *, double *v, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) v[i] = 0.5 + counter++;
    }
    void uint8s(const char *, std::uint8_t *v, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(counter++ % 200 + 1);
    }
    void texts(const char *, char *first, std::size_t width, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            char *field = first + i * width;
            std::memset(field, 0, width);
            field[0] = static_cast<char>('A' + counter++ % 26);
            field[1] = static_cast<char>('a' + i);
            field[width - 2] = 'z';
        }
    }
};

}  // namespace testing_records
