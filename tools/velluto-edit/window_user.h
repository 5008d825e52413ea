// A person at GTK windows as the panels' user: each panel that opens becomes a window showing
// its raster (sub-panels modal over the one that opened them), and the pointer and keyboard
// become the scripted user's actions. GTK must be initialised (openDisplay).
#pragma once

#include <memory>

#include "hostsim/host.h"
#include "hostsim/panels/panel_user.h"

namespace edit {

class MainWindowDress;

// Also gives the host GTK's file chooser for "File Request" and file buttons, and a small
// window for the envelope editor. `dress` (may be null) dresses the main panel's window.
std::unique_ptr<hostsim::PanelUser> makeWindowUser(hostsim::Host &host, MainWindowDress *dress);

}  // namespace edit
