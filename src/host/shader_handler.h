// The shader server's callback table, filled by its entry.
#pragma once

#include <cstddef>

#include "host/handles.h"
#include "host/io_state.h"
#include "host/shading_record.h"
#include "host/slot_layout.h"

namespace host {

// Lays out the ten function pointers through which the host drives a shader, in an order the
// asserts pin slot by slot. The handle that create answers is what the other callbacks work on.
// Settings travel through load and save, the frame through newTime and one sample through
// evaluate, which hands its results back inside the record.
inline constexpr const char *kShaderHandlerClass = "ShaderHandler";
inline constexpr const char *kShaderInterfaceClass = "ShaderInterface";

// Bits of flags(): bit c + 1 for surface channel c.
inline constexpr unsigned int kShadeColorBit = 1u << 1;

// Callbacks that can fail answer an error text, null for none.
struct ShaderHandler {
    InstanceHandle (*create)(void *context);                                  // 0
    void (*destroy)(InstanceHandle instance);                                 // 1
    const char *(*copy)(InstanceHandle from, InstanceHandle to);              // 2
    const char *(*load)(InstanceHandle instance, const LoadState *state);     // 3
    const char *(*save)(InstanceHandle instance, const SaveState *state);     // 4
    const char *(*init)(InstanceHandle instance);                             // 5
    void (*cleanup)(InstanceHandle instance);                                 // 6
    const char *(*newTime)(InstanceHandle instance, int frame, double time);  // 7
    // Has no error text to answer, unlike init or newTime, so a problem with one sample cannot be
    // reported here.
    void (*evaluate)(InstanceHandle instance, ShadingRecord *record);         // 8
    unsigned int (*flags)(InstanceHandle instance);                           // 9
};

HOST_ASSERT_SLOT(ShaderHandler, create, 0);
HOST_ASSERT_SLOT(ShaderHandler, destroy, 1);
HOST_ASSERT_SLOT(ShaderHandler, copy, 2);
HOST_ASSERT_SLOT(ShaderHandler, load, 3);
HOST_ASSERT_SLOT(ShaderHandler, save, 4);
HOST_ASSERT_SLOT(ShaderHandler, init, 5);
HOST_ASSERT_SLOT(ShaderHandler, cleanup, 6);
HOST_ASSERT_SLOT(ShaderHandler, newTime, 7);
HOST_ASSERT_SLOT(ShaderHandler, evaluate, 8);
HOST_ASSERT_SLOT(ShaderHandler, flags, 9);
// Catches what the slot asserts cannot: a member added after flags would leave all ten offsets
// unchanged and only grow the table.
static_assert(sizeof(ShaderHandler) == 10 * sizeof(void *));

}  // namespace host
