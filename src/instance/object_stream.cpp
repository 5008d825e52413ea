#include "instance/object_stream.h"

namespace velluto {

void saveInstance(MapperInstance & /*instance*/, const host::SaveState & /*state*/) {}

void loadInstance(MapperInstance & /*instance*/, const host::LoadState & /*state*/) {}

}  // namespace velluto
