// " Alpha Image Size": whether the current channel's alpha image has a size and centre of its
// own, and what they are. The values reach the working copy only on OK.
#include "panel/control_values.h"
#include "panel/panel_calls.h"
#include "panel/panel_session.h"
#include "panel/sub_panels.h"
#include "services/module_state.h"
#include "services/panel_state.h"

namespace velluto {

namespace {

constexpr const char *kAlphaSizeTitle = " Alpha Image Size";
constexpr int kFieldX = 160;

// Creates a control and places it in one step, returning the handle that the caller needs to set
// and read its value.
host::ControlHandle add(host::PanelHandle panel, int kind, const char *typeName, const char *label,
                        int x, int y, bool starred) {
    const host::ControlHandle control = addControl(panel, typeName, kindDescriptor(kind), label);
    placeControl(control, x, y, starred);
    return control;
}

}  // namespace

// Loads the current channel's three settings into a modal panel and writes them back only when
// open() returns nonzero. If the panel cannot be created, the settings stay as they are and only
// the main panel's control is refreshed.
void openAlphaSizePanel(host::ControlHandle, void *) {
    MapperInstance *m = panelSession().workingCopy;
    host::PanelServices *services = hostServices().panels;
    if (m == nullptr || services == nullptr) return;
    const int c = panelState().currentChannel;
    // A reference into the session, so creating and clearing the panel below also updates the
    // handle kept there.
    host::PanelHandle &panel = panelSession().subPanel;
    panel = services->create(kAlphaSizeTitle, services);
    if (panel != nullptr) {
        beginSubPanelControls();
        const host::ControlHandle enable = add(panel, host::kDescribeBoolean, "BoolControl",
                                               "Enable Alpha Image Size", 10, 10, false);
        const host::ControlHandle size = add(panel, host::kDescribeDistanceTriple, "FVecControl",
                                             "Alpha Texture Size (m)", kFieldX, 30, true);
        const host::ControlHandle centre = add(panel, host::kDescribeDistanceTriple, "FVecControl",
                                               "Alpha Texture Center (m)", kFieldX, 50, true);
        setInteger(enable, m->alphaSizeEnable[c]);
        setDoubles(size, m->alphaTextureSize[c]);
        setDoubles(centre, m->alphaTextureCenter[c]);
        if (services->open(panel, host::kPanelOpenModal) != 0) {
            // The values are read while the panel still exists; destroy() comes after the last use
            // of its controls.
            m->alphaSizeEnable[c] = getInteger(enable);
            getDoubles(size, m->alphaTextureSize[c]);
            getDoubles(centre, m->alphaTextureCenter[c]);
        }
    }
    // Runs after OK, Cancel and a failed creation alike, so the main panel's control shows what
    // the working copy really holds.
    setInteger(mainControl(kAlphaSizeButton), m->alphaSizeEnable[c]);
    if (panel != nullptr) services->destroy(panel);
    // Leaves no handle to a destroyed panel in the session.
    panel = nullptr;
}

}  // namespace velluto
