// Alpha spectrum: keys to 256-entry ramps, morphing between spectrum blocks, the lookup of the
// shading pass, and the key-colour morph.
#pragma once

#include <algorithm>
#include <cstdint>

#include "instance/record/mapper_instance.h"
#include "shading/byte_scale.h"

namespace velluto {

// The ramp of one channel's six keys (each array holds the channel's six keys).
void buildKeyTable(const std::uint8_t position[6], const std::uint8_t alpha[6],
                   const std::uint8_t active[6], std::uint8_t table[kTableSize]);

// Fills spectrumTable of every channel for the frame at `time`.
void buildSpectrumTables(MapperInstance &instance, double time);

// Spectrum factor 0..1 of the channel from the input `source` (0..5): a shared value in master
// mode, else an entry value. Shared values come from another plug-in and entry values may
// leave 0..1; both are held to the table's range.
inline double spectrumAt(const MapperInstance &instance, int channel, bool master, int source,
                         const double entryValues[6], const std::int32_t sharedValues[6]) {
    const int index = master ? std::clamp<std::int32_t>(sharedValues[source], 0, kLastTableIndex)
                             : tableIndex(entryValues[source]);
    return instance.spectrumTable[channel][index] / kByteScale;
}

// Spectrum factor 0..1 of the channel for one sample.
double spectrumLookup(const MapperInstance &instance, int channel, const double entryValues[6],
                      const std::int32_t sharedValues[6]);

// Sets curKeyColor from the key colours and the "Color Morph" envelope at `time`.
void morphKeyColour(MapperInstance &instance, double time);

}  // namespace velluto
