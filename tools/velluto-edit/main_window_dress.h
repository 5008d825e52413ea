// What the main panel's window has besides the panel: a title naming what is edited (marked
// while there are unsaved changes), the live preview beside the panel, no maximise button on a
// window of fixed size, and tooltips naming each setting and its range.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "hostsim/panels/panel_view.h"
#include "hostsim/user_actions.h"
#include "unsaved_changes.h"

namespace edit {

class LivePreview;

class MainWindowDress {
  public:
    // `subject` names what is edited: "look.vlt", "basic.json: Ball". `preview` may be null.
    // The title follows `changes`.
    MainWindowDress(std::string subject, LivePreview *preview, UnsavedChanges &changes);

    // Dresses the main panel's window before it is shown.
    void dress(GtkWindow *window, hostsim::PanelView &view);
    // The panel has closed: the window may stay on the screen without it.
    void undress();
    // A finished action on the main panel, with the steps that repeat it.
    void afterAction(const hostsim::UserAction &action, const std::string &steps);

    // Ctrl+Z on the main panel: when there is a change to undo, the state before it is kept
    // for the panel to open again on (takeReopen), and the answer is true: the panel is then
    // closed and opened again on that state, on the page it showed.
    bool prepareUndo();
    std::optional<std::vector<char>> takeReopen();
    // Before the main panel shows: back to the page it showed before an undo.
    void restorePage(hostsim::PanelView &view);
    std::string title() const;

  private:
    void showTitle();

    std::string subject_;
    LivePreview *preview_ = nullptr;
    UnsavedChanges &changes_;
    GtkWindow *window_ = nullptr;
    GtkWidget *panel_ = nullptr;  // what shows the panel, while it is open
    gulong tooltips_ = 0;
    hostsim::PanelView *view_ = nullptr;  // the main panel, while it is open
    std::optional<std::vector<char>> reopen_;
    int page_ = -1;
    bool noMaximiseAsked_ = false;
};

// The window's title for `subject`, with or without the unsaved mark.
std::string windowTitle(const std::string &subject, bool unsaved);

}  // namespace edit
