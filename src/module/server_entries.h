// The entries of the two servers the module registers.
#pragma once

#include "host/global_lookup.h"

namespace velluto {

// "ShaderHandler": looks up the host's services and fills the callback table (`local`).
int activateShader(int version, host::GlobalLookup lookup, void *local, void *serverData);

// "ShaderInterface": opens the settings of the instance `local`.
int activateInterface(int version, host::GlobalLookup lookup, void *local, void *serverData);

}  // namespace velluto
