// Who answers the plug-in's panels: the JSON script's user (no display needed) or a person at
// GTK windows.
#pragma once

#include <filesystem>
#include <string>

#include "host/handles.h"
#include "plugin_host.h"

namespace edit {

class MainWindowDress;

struct FrontEndChoice {
    std::filesystem::path script;      // empty: the windows
    std::filesystem::path snapshots;   // script runs: a PNG of each panel state goes here
    MainWindowDress *dress = nullptr;  // windows: the main window's title, preview, tooltips
    std::string discardedSaves;        // where the preview's replay of a preset save writes
};

struct PanelOutcome {
    bool ok = false;    // the main panel was closed with OK
    std::string error;  // the panel could not be shown or the script failed
};

// Calls the module's interface server on `instance` with the chosen user at its panels.
PanelOutcome runPanels(render::PluginHost &plugin, host::InstanceHandle instance,
                       const FrontEndChoice &choice);

}  // namespace edit
