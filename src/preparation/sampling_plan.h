// The sampling part of a channel's per-frame plan.
#pragma once

#include "record/mapper_instance.h"

namespace velluto {

// Fills the sampling decisions of the plan (image sizes, filter terms, flips, negatives,
// adjust switches) from the channel's settings.
void planSampling(const MapperInstance &instance, int channel, ChannelPlan &plan);

}  // namespace velluto
