// Which channels an instance changes: one definition for the handler's flags and the
// shading pass's plan, so that the host is told of every channel the pass writes.
#pragma once

#include "record/mapper_instance.h"

namespace velluto {

// Any value but 0 counts, as a stream may carry a damaged one.
inline bool ignoresImage(const MapperInstance &m, int channel) {
    return m.ignoreImage[channel] != 0;
}

// The channel has a texture image or takes a fixed value or key colour instead.
inline bool changesChannel(const MapperInstance &m, int channel) {
    return m.textureImage[channel] != nullptr || ignoresImage(m, channel);
}

}  // namespace velluto
