// What the main panel's window has besides the panel: a title naming what is edited (marked
// while there are unsaved changes), the live preview beside the panel, no maximise button on a
// window of fixed size, and tooltips naming each setting and its range.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "edit_history.h"
#include "hostsim/panels/panel_view.h"
#include "hostsim/user_actions.h"
#include "unsaved_changes.h"

namespace edit {

class LivePreview;

class MainWindowDress {
  public:
    // `subject` names what is edited: "look.vlt", "basic.json: Ball". `preview` may be null.
    // The title follows `changes`; the main panel's changes go into `history`.
    MainWindowDress(std::string subject, LivePreview *preview, UnsavedChanges &changes,
                    EditHistory &history);

    // Dresses the main panel's window before it is shown; `panel` shows the panel in it.
    void dress(GtkWindow *window, GtkWidget *panel, hostsim::PanelView &view);
    // The panel has closed: the window may stay on the screen without it.
    void undress();
    // A finished action on the main panel, with the steps that repeat it.
    void afterAction(const hostsim::UserAction &action, const std::string &steps);

    // Ctrl+Z (or a redo key) on the main panel: when the history goes that way, the panel is
    // closed with OK, so that its settings are kept, and the answer is true; the move is then
    // taken (takeMove) and the panel opened again, on the page it showed, on the settings the
    // history gives (reopenOn).
    bool closeToMove(HistoryMove move);
    std::optional<HistoryMove> takeMove();
    // The main panel opens again on these settings, after a move or a failed write: the
    // preview takes them, on the page the panel showed, and after a move the title's mark
    // says whether they are the settings opened.
    void reopenOn(const std::vector<char> &stream, bool moved);
    // Before the main panel shows: back to the page it showed when it closed.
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
    EditHistory &history_;
    std::optional<HistoryMove> move_;
    int shownPage_ = -1;  // the page the main panel showed after its last action
    int page_ = -1;       // the page to open the panel on again
    bool noMaximiseAsked_ = false;
};

// The window's title for `subject`, with or without the unsaved mark.
std::string windowTitle(const std::string &subject, bool unsaved);

}  // namespace edit
