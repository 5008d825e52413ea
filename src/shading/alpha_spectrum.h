// Alpha spectrum: the shading pass's lookup of the tables frame preparation built
// (preparation/spectrum_tables.h).
#pragma once

#include <algorithm>
#include <cstdint>

#include "record/mapper_instance.h"
#include "shading/byte_scale.h"

namespace velluto {

// Spectrum factor 0..1 of the channel from the input `source` (0..5): a shared value in master
// mode, else an entry value. Shared values come from another plug-in and entry values may
// leave 0..1; both are held to the table's range.
inline double spectrumAt(const MapperInstance &instance, int channel, bool master, int source,
                         const double entryValues[6], const std::int32_t sharedValues[6]) {
    const int index = master ? std::clamp<std::int32_t>(sharedValues[source], 0, kLastTableIndex)
                             : tableIndex(entryValues[source]);
    return byteFraction(instance.spectrumTable[channel][index]);
}

}  // namespace velluto
