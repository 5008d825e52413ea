// The working copy: the instance copied when the panel opens, brought up to date with the
// host's images and objects, and given the envelope editor's descriptors.
#pragma once

#include "record/mapper_instance.h"

namespace velluto {

// A heap copy of `instance`, prepared for the panel and registered as a holder of blocks and
// envelopes; null when memory is short.
MapperInstance *makeWorkingCopy(const MapperInstance &instance);
// Unregisters and releases the copy (null is allowed); the envelope descriptors stop naming
// the panel services, which only the open panel's envelope editors need.
void releaseWorkingCopy(MapperInstance *workingCopy);

}  // namespace velluto
