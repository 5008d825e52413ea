// Creating, destroying and copying instance records.
#pragma once

#include "record/mapper_instance.h"

namespace velluto {

// A registered record with every default and one new default spectrum block; null when memory
// is short.
MapperInstance *createInstance();

// Releases the record and drops its blocks (record_ownership.h): blocks that a copy still
// holds stay. Envelopes are left to the host's envelope service.
void destroyInstance(MapperInstance *instance);

// Overwrites the whole of `to`, derived part included, with `from`.
void copyInstance(const MapperInstance &from, MapperInstance &to);

// Gives each stored field that a stream or preset of `version` does not hold its default.
void setDefaultsNotStoredIn(int version, MapperInstance &record);

// Fills the tables with the identity: entry i is i.
void setIdentity(std::uint8_t (&table)[kTableSize]);

}  // namespace velluto
