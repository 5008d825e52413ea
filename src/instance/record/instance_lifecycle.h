// Creating, destroying and copying instance records.
#pragma once

#include "instance/record/mapper_instance.h"

namespace velluto {

// A record with every default, owning one default spectrum block; null when memory is short.
MapperInstance *createInstance();

// Releases the record alone: its spectrum blocks and envelopes may be shared by copies.
void destroyInstance(MapperInstance *instance);

// Overwrites the whole of `to`, derived part included, with `from`.
void copyInstance(const MapperInstance &from, MapperInstance &to);

// Fills the tables with the identity: entry i is i.
void setIdentity(std::uint8_t (&table)[kTableSize]);

}  // namespace velluto
