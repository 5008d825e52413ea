// Frame preparation: binds an instance to the scene before a render and turns its settings
// into per-frame values and tables before each frame. The shading pass only reads the result.
#pragma once

#include "record/mapper_instance.h"

namespace velluto {

// Once before a render: shared block, image sizes, antialiasing, reference objects, motion.
void initRender(MapperInstance &instance);

// After a render. Nothing to release: the shared block outlives the render.
void cleanupRender(MapperInstance &instance);

// Before each frame: envelopes, reference transforms, motion, tables and fixed values at `time`.
void prepareFrame(MapperInstance &instance, int frame, double time);

}  // namespace velluto
