// The settings panel while it is open: the working copy that every panel callback edits, the
// instance it is written back over on OK, and the panel handles the sub-panels share. The host
// runs one panel at a time from one thread, so one module-wide session is enough.
#pragma once

#include "host/handles.h"
#include "host/panel_services.h"
#include "panel/control_ids.h"
#include "record/mapper_instance.h"

namespace velluto {

struct PanelSession {
    MapperInstance *workingCopy = nullptr;  // the only record panel code reads or writes
    MapperInstance *instance = nullptr;     // the instance being edited
    host::PanelHandle mainPanel = nullptr;
    host::PanelHandle subPanel = nullptr;              // whichever sub-panel is open; one at a time
    host::ControlHandle controls[kControlCount] = {};  // the main panel's, while it is open
};

PanelSession &panelSession();

// The main panel's control `id`; null while no main panel is open.
inline host::ControlHandle mainControl(ControlId id) {
    return panelSession().controls[id];
}

}  // namespace velluto
