// What the "ShaderInterface" entry opens once the host's services are found: the settings
// panel (which only the module's entries, above it, include).
#pragma once

#include "host/global_lookup.h"
#include "record/mapper_instance.h"

namespace velluto {

// Runs the modal main panel on `instance`. The instance changes only on OK (but for the
// envelopes and spectrum blocks it shares with the working copy).
void runMainPanel(host::GlobalLookup lookup, MapperInstance &instance);

}  // namespace velluto
