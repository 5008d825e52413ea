// One open panel in a GTK window: the raster drawn as it is, a text entry laid over the field
// being typed into, and the window's events turned into the panel view's actions.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <vector>

#include "edit_history.h"
#include "hostsim/panels/panel_view.h"
#include "unsaved_changes.h"

namespace edit {

class PanelWindow {
  public:
    // `parent` is the window of the panel that opened this one, or null. `messagesShown`
    // counts the host's "Info Messages" already shown, over every window. With `reuse` the
    // panel is shown in that window, which stays on the screen afterwards showing the panel
    // as it was last. With `changes` (the main panel) the user's changes are marked there and
    // closing the window with changes asks first.
    PanelWindow(hostsim::PanelView &view, GtkWindow *parent, std::size_t &messagesShown,
                GtkWidget *reuse = nullptr, UnsavedChanges *changes = nullptr);
    ~PanelWindow();
    PanelWindow(const PanelWindow &) = delete;
    PanelWindow &operator=(const PanelWindow &) = delete;

    // Shows the window and runs its events until the panel is closed.
    void run();
    // Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y outside a field ask `move`, which closes the panel to
    // open it again on other settings, or answers false when there is nothing that way.
    void setHistoryMove(std::function<bool(HistoryMove)> move) { historyMove_ = std::move(move); }
    GtkWindow *window() const { return GTK_WINDOW(window_); }
    // What shows the panel in the window (the raster and the typed field over it).
    GtkWidget *panelWidget() const { return fixed_; }

  private:
    struct Field {
        int control = -1;
        int component = 0;
        bool operator==(const Field &) const = default;
    };

    static gboolean onDraw(GtkWidget *, cairo_t *cr, gpointer self);
    static gboolean onPress(GtkWidget *, GdkEventButton *event, gpointer self);
    static gboolean onRelease(GtkWidget *, GdkEventButton *event, gpointer self);
    static gboolean onMotion(GtkWidget *, GdkEventMotion *event, gpointer self);
    static gboolean onScroll(GtkWidget *, GdkEventScroll *event, gpointer self);
    static gboolean onKey(GtkWidget *, GdkEventKey *event, gpointer self);
    static gboolean onEntryKey(GtkWidget *, GdkEventKey *event, gpointer self);
    static gboolean onDelete(GtkWidget *, GdkEvent *, gpointer self);
    static void onMenuItem(GtkMenuItem *item, gpointer self);
    static gboolean frozenDelete(GtkWidget *, GdkEvent *, gpointer);
    static gboolean frozenDraw(GtkWidget *area, cairo_t *cr, gpointer);

    void press(int x, int y, const GdkEvent *event);
    void pressControl(int control, int part, int x, const GdkEvent *event);
    void slideTo(int control, int x);
    void scroll(int x, int y, int steps);
    void popupMenu(int control, const GdkEvent *event);
    void chooseColor(int control);

    hostsim::PixelRect fieldRect(const Field &field) const;
    std::string fieldText(const Field &field) const;
    void beginEditing(const Field &field);
    // Hands the typed text to the panel; false when it was refused (editing goes on).
    bool commitEditing();
    void endEditing();
    // Tab and Shift+Tab: to the next control (typed fields get their entry).
    void editNext(int direction);
    // Space and the arrows on the focused control; false when the key means nothing there.
    bool keyOnFocused(const GdkEventKey *event);

    // After every action: messages the plug-in gave are shown, the raster is shown again, and
    // a closed panel ends the loop.
    void afterAction();
    void showNewMessages();
    // Every control's state and shown value: what tells a change from a look around.
    std::string fingerprint() const;
    void noteChanges();
    // A reused window keeps the last picture of the panel and takes no input until the next.
    void freeze();

    hostsim::PanelView &view_;
    GtkWidget *window_ = nullptr;
    GtkWidget *fixed_ = nullptr;
    GtkWidget *area_ = nullptr;
    GtkWidget *entry_ = nullptr;
    std::optional<Field> editing_;
    std::optional<int> focused_;
    std::function<bool(HistoryMove)> historyMove_;
    int sliding_ = -1;  // the slider being dragged
    GMainLoop *loop_ = nullptr;
    std::size_t &messagesShown_;
    bool reused_ = false;
    UnsavedChanges *changes_ = nullptr;
    std::string shownState_;  // the fingerprint after the last action
    int shownTab_ = -1;       // the tab row's value then
    // A press on a ghosted or hidden field: the Enter that follows was meant for it.
    bool pressedInert_ = false;
};

}  // namespace edit
