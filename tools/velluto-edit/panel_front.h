// Who answers the plug-in's panels: the JSON script's user (no display needed) or a person at
// GTK windows; and, after OK, who is asked when the file cannot be written.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "edit_history.h"
#include "host/handles.h"
#include "plugin_host.h"
#include "unsaved_changes.h"

namespace edit {

class MainWindowDress;

struct FrontEndChoice {
    std::filesystem::path script;      // empty: the windows
    std::filesystem::path snapshots;   // script runs: a PNG of each panel state goes here
    MainWindowDress *dress = nullptr;  // windows: the main window's title, preview, tooltips
    std::string discardedSaves;        // where a preset save played again writes
};

struct PanelOutcome {
    bool ok = false;    // the main panel was closed with OK
    std::string error;  // the panel could not be shown or the script failed
    // An undo or redo closed the panel (with its settings kept): open it again on the
    // settings the history has that way.
    std::optional<HistoryMove> move;
};

// What OK's write could not do, and what a file chooser for saving elsewhere offers.
struct FailedWrite {
    std::string problem;                // names the file and the reason
    std::filesystem::path tried;        // the file that was not written
    std::string fileKind;               // "Velluto presets", ...; empty: any file
    std::vector<std::string> patterns;  // "*.vlt", ...
};

struct SaveAnswer {
    enum class Kind {
        none,         // nobody to ask (a script): the failure stands
        elsewhere,    // write to `path` instead
        keepEditing,  // back to the panel, the changes kept
    } kind = Kind::none;
    std::filesystem::path path;
};

class PanelFront {
  public:
    virtual ~PanelFront() = default;
    // Calls the module's interface server on `instance` with this front's user at its panels.
    // Windows: the main window stays on the screen after OK, for what comes next.
    virtual PanelOutcome runPanels(render::PluginHost &plugin, host::InstanceHandle instance) = 0;
    virtual SaveAnswer afterFailedWrite(const FailedWrite &) { return {}; }
    // Images the file names that are not there, one line each; shown before the panel opens.
    virtual void showMissingImages(const std::vector<std::string> &) {}
};

// A script front reads its script here; null with `error` when it cannot. `folder` is where
// file choosers start when the plug-in names no folder (the edited file's).
std::unique_ptr<PanelFront> makePanelFront(const FrontEndChoice &choice, hostsim::Host &host,
                                           UnsavedChanges &changes,
                                           const std::filesystem::path &folder, std::string &error);

}  // namespace edit
