// What the main panel's window has besides the panel: a title naming what is edited (marked
// while there are unsaved changes), the live preview beside the panel, no maximise button on a
// window of fixed size, and tooltips naming each setting and its range.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "hostsim/panels/panel_view.h"
#include "hostsim/user_actions.h"
#include "unsaved_changes.h"

namespace edit {

class LivePreview;

class MainWindowDress {
  public:
    // `subject` names what is edited: "look.vlt", "basic.json: Ball". `preview` may be null.
    // The title's mark follows `changes`, which the user's actions set.
    MainWindowDress(std::string subject, LivePreview *preview, UnsavedChanges &changes);

    // Dresses the main panel's window before it is shown.
    void dress(GtkWindow *window, hostsim::PanelView &view);
    // A finished action on the main panel, with the steps that repeat it.
    void afterAction(const hostsim::UserAction &action, const std::string &steps);
    bool unsaved() const { return changes_.any(); }
    std::string title() const;

  private:
    void showTitle();

    std::string subject_;
    LivePreview *preview_ = nullptr;
    GtkWindow *window_ = nullptr;
    hostsim::PanelView *view_ = nullptr;
    UnsavedChanges &changes_;
};

// The window's title for `subject`, with or without the unsaved mark.
std::string windowTitle(const std::string &subject, bool unsaved);

}  // namespace edit
