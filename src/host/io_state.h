// Object I/O states: how the host streams an instance's data in and out of an object file.
#pragma once

namespace host {

// Only this mode moves bytes; in every other mode the callbacks move nothing.
inline constexpr int kObjectDataMode = 0;

struct LoadState {
    int mode;
    void *context;
    // Copies up to `length` bytes into `bytes`; answers how many were delivered.
    int (*read)(void *context, char *bytes, int length);
};

struct SaveState {
    int mode;
    void *context;
    // Writes `length` bytes; answers how many were accepted.
    int (*write)(void *context, const char *bytes, int length);
};

}  // namespace host
