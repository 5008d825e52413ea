/*
 * Defines the three table builders with empty bodies; calling them leaves the record unchanged.
 */
#include "editors/colour_tables.h"

namespace velluto {

void buildToneTables(MapperInstance &, int, int, double, double) {}

void buildHlsTables(MapperInstance &, double, double, double) {}

void rebuildColourTables(MapperInstance &) {}

}  // namespace velluto
