// A person at GTK windows as the panels' user: each panel that opens becomes a window showing
// its raster (sub-panels modal over the one that opened them), and the pointer and keyboard
// become the scripted user's actions. GTK must be initialised (openDisplay).
#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "hostsim/host.h"
#include "hostsim/panels/panel_user.h"
#include "panel_front.h"
#include "unsaved_changes.h"

namespace edit {

class MainWindowDress;

class WindowUser : public hostsim::PanelUser {
  public:
    // What OK's write could not do: asks, over the main window, what to do instead.
    virtual SaveAnswer afterFailedWrite(const FailedWrite &failed) = 0;
    virtual void showMissingImages(const std::vector<std::string> &lines) = 0;
};

// Also gives the host GTK's file chooser for "File Request" and file buttons (starting in
// `folder` when the plug-in names none), and a small window for the envelope editor. The main
// panel's window outlives each opening of the panel, so that a panel opened again after a
// failed write appears in the same window. `dress` (may be null) dresses that window.
std::unique_ptr<WindowUser> makeWindowUser(hostsim::Host &host, UnsavedChanges &changes,
                                           const std::filesystem::path &folder,
                                           MainWindowDress *dress = nullptr);

}  // namespace edit
