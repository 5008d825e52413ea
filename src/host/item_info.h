// "LW Item Info 2": the scene's items, their names and animated parameters.
#pragma once

#include <cstddef>

#include "host/handles.h"
#include "host/slot_layout.h"

namespace host {

// The lookup goes by this exact string, so the trailing 2 is part of the name.
inline constexpr const char *kItemInfoName = "LW Item Info 2";

inline constexpr int kItemTypeObject = 0;

// Parameter codes of `parameter`.
inline constexpr int kParameterPosition = 1;
// A quarter turn is about 1.5708 here, so code working in degrees must convert.
inline constexpr int kParameterRotation = 5;  // heading, pitch, bank in radians
inline constexpr int kParameterScaling = 6;

struct ItemInfoService {
    ItemHandle (*first)(int itemType, ItemHandle parent);                      // 0
    ItemHandle (*next)(ItemHandle item);                                       // 1
    // Slots 2 to 7 are placeholders that keep name at slot 8, byte offset 32 with 4-byte pointers
    // and 64 with 8-byte ones.
    ReservedSlot reserved2;                                                    // 2
    ReservedSlot reserved3;                                                    // 3
    ReservedSlot reserved4;                                                    // 4
    ReservedSlot reserved5;                                                    // 5
    ReservedSlot reserved6;                                                    // 6
    ReservedSlot reserved7;                                                    // 7
    const char *(*name)(ItemHandle item);                                      // 8
    // The code decides what the three doubles mean: for rotation, out[0] is heading, out[1] pitch
    // and out[2] bank. The caller owns the array.
    void (*parameter)(ItemHandle item, int code, double time, double out[3]);  // 9
};

HOST_ASSERT_SLOT(ItemInfoService, first, 0);
HOST_ASSERT_SLOT(ItemInfoService, next, 1);
HOST_ASSERT_SLOT(ItemInfoService, name, 8);
HOST_ASSERT_SLOT(ItemInfoService, parameter, 9);

}  // namespace host
