// The short human summary printed by `velluto-preset info`.
#pragma once

#include <cstddef>
#include <string>

#include "persistence/preset_data.h"

namespace preset_tool {

// Which channels are in use and with what images and modes, the spectrum blocks, the colour
// adjustment, the envelopes and any bytes after the layout; one topic a line.
std::string presetSummary(const velluto::PresetData &preset, const std::string &fileName,
                          std::size_t fileBytes);

}  // namespace preset_tool
