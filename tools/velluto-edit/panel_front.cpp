// The interface server's result says only whether it could run; OK or Cancel comes from the
// user of the main panel.
#include "panel_front.h"

namespace edit {

PanelOutcome runPanels(render::PluginHost &plugin, host::InstanceHandle instance,
                       const FrontEndChoice &choice) {
    (void)choice;
    PanelOutcome outcome;
    const std::optional<int> result = plugin.openInterface(instance);
    if (!result) {
        outcome.error = "the module has no \"ShaderInterface\" server named \"Velluto\"";
    } else if (*result != 0) {
        outcome.error = "the settings panel could not be opened (result " +
                        std::to_string(*result) + ")";
    }
    return outcome;
}

}  // namespace edit
