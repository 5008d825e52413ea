#include "module/services/module_state.h"

namespace velluto {

constinit ModuleState theModuleState;

}  // namespace velluto
