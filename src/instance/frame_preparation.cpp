#include "instance/frame_preparation.h"

namespace velluto {

void initRender(MapperInstance & /*instance*/) {}

void cleanupRender(MapperInstance & /*instance*/) {}

void prepareFrame(MapperInstance & /*instance*/, int /*frame*/, double /*time*/) {}

}  // namespace velluto
