// "Global Render Memory": named blocks that outlive a render, zero-filled when created.
#pragma once

#include <cstddef>

#include "host/slot_layout.h"

namespace host {

inline constexpr const char *kGlobalMemoryName = "Global Render Memory";

struct GlobalMemoryService {
    ReservedSlot reserved0;                       // 0
    ReservedSlot reserved1;                       // 1
    ReservedSlot reserved2;                       // 2
    ReservedSlot reserved3;                       // 3
    void *(*find)(const char *name);              // 4: the block, or null
    void *(*create)(const char *name, int size);  // 5: a new block, found again by name
};

HOST_ASSERT_SLOT(GlobalMemoryService, find, 4);
HOST_ASSERT_SLOT(GlobalMemoryService, create, 5);

}  // namespace host
