// The ten callbacks of the shader server, as the host calls them.
#pragma once

#include "host/shader_handler.h"
#include "record/mapper_instance.h"

namespace velluto {

// Which surface values the instance changes: bit c + 1 for channel c.
unsigned int channelFlags(const MapperInstance &instance);

// Fills the host's callback table in slot order.
void fillShaderCallbacks(host::ShaderHandler &table);

}  // namespace velluto
