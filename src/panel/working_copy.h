// The working copy: the instance copied when the panel opens, brought up to date with the
// host's images and objects, and given the envelope editor's descriptors.
#pragma once

#include "instance/record/mapper_instance.h"

namespace velluto {

// A heap copy of `instance`, prepared for the panel; null when memory is short.
MapperInstance *makeWorkingCopy(const MapperInstance &instance);
// Releases the copy; the envelope descriptors stop naming the panel services, which only
// the open panel's envelope editors need.
void releaseWorkingCopy(MapperInstance *workingCopy);

}  // namespace velluto
