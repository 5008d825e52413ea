// An instance record owned by a test: destroyed through the plug-in's own destroy.
#pragma once

#include <memory>

#include "record/instance_lifecycle.h"

namespace velluto {

struct InstanceDeleter {
    void operator()(MapperInstance *m) const { destroyInstance(m); }
};

using InstancePtr = std::unique_ptr<MapperInstance, InstanceDeleter>;

inline InstancePtr makeInstance() {
    return InstancePtr(createInstance());
}

}  // namespace velluto
