/*
 * Holds one session, created empty on first use and shared afterwards.
 */
#include "panel/panel_session.h"

namespace velluto {

PanelSession &panelSession() {
    static PanelSession session;
    return session;
}

}  // namespace velluto
