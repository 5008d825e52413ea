/*
 * Defines the module's state object, constant-initialised before any dynamic initialiser runs.
 */
#include "module/module_state.h"

namespace velluto {

constinit ModuleState theModuleState;

}  // namespace velluto
