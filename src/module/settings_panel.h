// What the "ShaderInterface" entry opens once the host's services are found: the settings
// panel, defined with the panel's own code (which nothing below it includes).
#pragma once

#include "host/global_lookup.h"
#include "record/mapper_instance.h"

namespace velluto {

// Runs the modal main panel on `instance`. The instance changes only on OK (but for the
// envelopes and spectrum blocks it shares with the working copy).
void runMainPanel(host::GlobalLookup lookup, MapperInstance &instance);

}  // namespace velluto
