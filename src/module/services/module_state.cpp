/*
 * Defines the two objects every instance shares, both initialised at compile time.
 */
#include "module/services/module_state.h"
#include "module/services/panel_state.h"

namespace velluto {

constinit ModuleState theModuleState;
constinit PanelState thePanelState;

}  // namespace velluto
