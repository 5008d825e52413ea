// Alpha spectrum: the per-sample lookup of the frame's tables.
#include "shading/alpha_spectrum.h"

#include <algorithm>

namespace velluto {

double spectrumLookup(const MapperInstance &instance, int channel, const double entryValues[6],
                      const std::int32_t sharedValues[6]) {
    // The source channel is a stored byte; keep it among the six inputs.
    const int source = std::min<int>(instance.spectrumSourceChannel[channel], kChannelCount - 1);
    return spectrumAt(instance, channel, instance.spectrumSource == kSharedMasterMode, source,
                      entryValues, sharedValues);
}

}  // namespace velluto
