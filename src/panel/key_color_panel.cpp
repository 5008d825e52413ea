// " Edit Key Color": the ten key colours the Color channel morphs through, one RGB control
// each, laid out by the host. They belong to the instance, not to a channel.
#include <cstdio>

#include "panel/control_values.h"
#include "panel/panel_calls.h"
#include "panel/panel_session.h"
#include "panel/sub_panels.h"
#include "services/module_state.h"

namespace velluto {

namespace {

constexpr const char *kKeyColorTitle = " Edit Key Color";
constexpr int kLabelSize = 80;

// The host may keep the label pointers while the sub-panel lives.
char keyLabels[kKeyColorCount][kLabelSize];

}  // namespace

void openKeyColorPanel(host::ControlHandle, void *) {
    MapperInstance *m = panelSession().workingCopy;
    host::PanelServices *services = hostServices().panels;
    if (m == nullptr || services == nullptr) return;
    host::PanelHandle &panel = panelSession().subPanel;
    panel = services->create(kKeyColorTitle, services);
    if (panel == nullptr) return;
    beginSubPanelControls();
    host::ControlHandle keys[kKeyColorCount] = {};
    for (int i = 0; i < kKeyColorCount; ++i) {
        std::snprintf(keyLabels[i], kLabelSize, "   Key #%d   ", i);
        keys[i] = addControl(panel, "MiniRGBControl", kindDescriptor(host::kDescribeIntegerTriple),
                             keyLabels[i]);
        const int rgb[3] = {m->keyColors[i][0], m->keyColors[i][1], m->keyColors[i][2]};
        setIntegers(keys[i], rgb);
    }
    if (services->open(panel, host::kPanelOpenModal) != 0) {
        for (int i = 0; i < kKeyColorCount; ++i) {
            if (keys[i] == nullptr) continue;
            int rgb[3];
            getIntegers(keys[i], rgb);
            for (int k = 0; k < 3; ++k) m->keyColors[i][k] = static_cast<std::uint8_t>(rgb[k]);
        }
    }
    services->destroy(panel);
    panel = nullptr;
}

}  // namespace velluto
