// The main panel's 55 controls: type names, descriptors, labels, callbacks and places.
#pragma once

#include "host/global_lookup.h"
#include "host/handles.h"

namespace velluto {

// Creates every control on `panel` in the table's order into panelSession().controls, attaches
// callbacks and user data (slots of the working copy) and places them. The reference object
// list lists the scene's objects through `lookup`.
void buildMainPanelControls(host::PanelHandle panel, host::GlobalLookup lookup);

}  // namespace velluto
