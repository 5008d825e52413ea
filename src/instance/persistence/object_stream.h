// The instance's stream inside object files (version 210; 120, 150 and 200 still read).
#pragma once

#include "host/io_state.h"
#include "instance/record/mapper_instance.h"

namespace velluto {

void saveInstance(MapperInstance &instance, const host::SaveState &state);

// Answers whether the stream was taken; a short or malformed one leaves the settings as they
// were (the host's callback reports nothing either way, the tools do).
bool loadInstance(MapperInstance &instance, const host::LoadState &state);

}  // namespace velluto
