// "Info Messages" and "File Request": the host's ways of talking to the user.
#pragma once

#include <cstddef>

#include "host/slot_layout.h"

namespace host {

inline constexpr const char *kMessagesName = "Info Messages";
inline constexpr const char *kFileRequestName = "File Request";

struct MessageService {
    ReservedSlot reserved0;                                        // 0
    void (*error)(const char *firstLine, const char *secondLine);  // 1
};

HOST_ASSERT_SLOT(MessageService, error, 1);

// The lookup answers this function itself. `name` and `directory` are edited in place,
// `fullPath` receives the chosen file; all three hold `length` bytes. Nonzero: chosen.
using FileRequestFunction = int (*)(const char *title, char *name, char *directory, char *fullPath,
                                    int length);

inline constexpr int kFileRequestLength = 256;

}  // namespace host
