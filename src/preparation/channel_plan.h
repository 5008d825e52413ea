// The per-frame plan of each channel's shading (see ChannelPlan), built by frame preparation.
#pragma once

#include "record/mapper_instance.h"

namespace velluto {

// Rebuilds channelPlan of all six channels from the settings and the frame's values, and hands
// the plans the host's image list; frame preparation calls it last, after every value the
// plan is made from.
void prepareChannelPlans(MapperInstance &instance);

}  // namespace velluto
