// Colour adjustment tables: brightness, contrast, hue, lightness and saturation as 256-entry
// lookup tables, so that shading adjusts a value with table reads alone.
#pragma once

#include "record/mapper_instance.h"

namespace velluto {

// Rewrites brightnessTable and contrastTable of (channel, target) from percentages.
void buildToneTables(MapperInstance &instance, int channel, int target, double brightness,
                     double contrast);

// Rewrites hueTable, lightnessTable and saturationTable (hue in degrees, the others percent).
void buildHlsTables(MapperInstance &instance, double hue, double lightness, double saturation);

// Rebuilds every table from the stored settings, channel by channel and target 0 then 1.
void rebuildColorTables(MapperInstance &instance);

}  // namespace velluto
