// The page controls whose events act at once: the tab row, "Disable", the texture type, the
// edge opacity slider and "Ignore Image ".
#include "panel/page_handlers.h"

#include "panel/control_values.h"
#include "panel/page_rules.h"
#include "panel/page_sync.h"
#include "panel/panel_session.h"
#include "panel/previews.h"
#include "services/module_state.h"
#include "services/panel_state.h"

namespace velluto {

// The controls hold one page at a time, so the old channel's values are saved before loadPage
// overwrites them. Going from channel 0 to 2 reads the page into 0, then loads 2.
void tabSwitched(host::ControlHandle control, void *) {
    const int channel = getInteger(control);
    if (channel < 0 || channel >= kChannelCount) return;
    readBackPage(panelState().currentChannel);
    // Changed between the two calls because loadPage takes the tab row and envelope buttons from
    // the current channel.
    panelState().currentChannel = channel;
    loadPage(channel);
    refreshPage();
}

void disableChanged(host::ControlHandle control, void *) {
    if (MapperInstance *m = panelSession().workingCopy) m->disabled = getInteger(control);
}

void textureTypeChanged(host::ControlHandle control, void *) {
    // The user picked this type, so its axis is selected too: planar sets the axis control to 2.
    applyProjectionRule(getInteger(control), true);
}

void edgeOpacityChanged(host::ControlHandle, void *) {
    applyEdgeOpacityRule();
}

void ignoreImageChanged(host::ControlHandle control, void *) {
    MapperInstance *m = panelSession().workingCopy;
    if (m == nullptr) return;
    const int value = getInteger(control);
    m->ignoreImage[panelState().currentChannel] = value;
    applyIgnoreImageRule(value);
    // Must follow the rule, whose drawing can cover the separator.
    redrawObjectSeparator();
    drawPreview(mainControl(kImagePreview));
}

}  // namespace velluto
