/*
 * Defines both shared state objects; constinit rejects initialisers needing run-time code.
 */
#include "services/module_state.h"
#include "services/panel_state.h"

namespace velluto {

constinit ModuleState theModuleState;
constinit PanelState thePanelState;

}  // namespace velluto
