// The settings panel of one instance: opened by the "ShaderInterface" entry once the host's
// services are found, it edits a working copy and writes it over the instance on OK.
#pragma once

#include "host/global_lookup.h"
#include "instance/mapper_instance.h"

namespace velluto {

// Runs the modal main panel on `instance`. The instance changes only on OK (but for the
// envelopes and spectrum blocks it shares with the working copy).
void runMainPanel(host::GlobalLookup lookup, MapperInstance &instance);

}  // namespace velluto
