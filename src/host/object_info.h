// "LW Object Info": required by the shader, which calls none of its operations.
#pragma once

#include "host/slot_layout.h"

namespace host {

inline constexpr const char *kObjectInfoName = "LW Object Info";

struct ObjectInfoService {
    ReservedSlot reserved[8];
};

}  // namespace host
