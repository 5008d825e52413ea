// Alpha spectrum tables, built once per frame: keys to 256-entry ramps, the morph between
// spectrum blocks, and the key-colour morph.
#pragma once

#include <cstdint>

#include "record/mapper_instance.h"

namespace velluto {

// The ramp of one channel's six keys (each array holds the channel's six keys).
void buildKeyTable(const std::uint8_t position[6], const std::uint8_t alpha[6],
                   const std::uint8_t active[6], std::uint8_t table[kTableSize]);

// Fills spectrumTable of every channel for the frame at `time`.
void buildSpectrumTables(MapperInstance &instance, double time);

// Sets curKeyColor from the key colours and the "Color Morph" envelope at `time`.
void morphKeyColor(MapperInstance &instance, double time);

}  // namespace velluto
