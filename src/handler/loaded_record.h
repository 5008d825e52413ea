// What every load of a record's settings ends with, whatever it read from.
#pragma once

#include "record/mapper_instance.h"

namespace velluto {

// Brings a record just loaded into step with the module: the current version, its images
// found again from their stored names, its colour adjustment tables rebuilt, and the settings
// panel's page back on Color.
void settleLoadedRecord(MapperInstance &record);

}  // namespace velluto
