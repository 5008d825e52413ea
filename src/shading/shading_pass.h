// The per-sample shading pass: lays each active channel's texture over the shading record.
#pragma once

#include "host/shading_record.h"
#include "record/mapper_instance.h"

namespace velluto {

// Reads the instance (prepared for the frame) and writes channel values into the record.
void evaluate(const MapperInstance &instance, host::ShadingRecord &record);

}  // namespace velluto
