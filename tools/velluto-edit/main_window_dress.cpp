// The title follows the desktop's habit: the file first, the program last, and a leading star
// while the window holds changes no file has.
#include "main_window_dress.h"

#include <utility>

#include "live_preview.h"
#include "setting_tooltips.h"

namespace edit {

namespace {

constexpr const char *kProgramName = "Velluto";
constexpr const char *kUnsavedMark = "*";
constexpr int kPreviewMargin = 8;

// A fixed-size window offers moving, minimising and closing, not maximising.
void offerNoMaximise(GtkWidget *window, gpointer) {
    GdkWindow *surface = gtk_widget_get_window(window);
    if (surface == nullptr) return;
    gdk_window_set_functions(
        surface, static_cast<GdkWMFunction>(GDK_FUNC_MOVE | GDK_FUNC_MINIMIZE | GDK_FUNC_CLOSE));
}

// While the settings of an undo or redo are found (the changes played again), the window shows
// that it is busy; it takes no input then.
void showBusy(GtkWindow *window, bool busy) {
    GdkWindow *surface = gtk_widget_get_window(GTK_WIDGET(window));
    if (surface == nullptr) return;
    GdkDisplay *display = gdk_window_get_display(surface);
    GdkCursor *cursor = busy ? gdk_cursor_new_from_name(display, "wait") : nullptr;
    gdk_window_set_cursor(surface, cursor);
    if (cursor != nullptr) g_object_unref(cursor);
    gdk_display_flush(display);
}

int tabRow(const hostsim::PanelView &view) {
    const std::vector<int> tabs = view.findAll(hostsim::ControlType::tabChoice);
    return tabs.empty() ? -1 : tabs.front();
}

int pageOf(const hostsim::PanelView &view) {
    const int tabs = tabRow(view);
    return tabs < 0 ? -1 : view.integer(tabs);
}

}  // namespace

std::string windowTitle(const std::string &subject, bool unsaved) {
    return (unsaved ? kUnsavedMark : "") + subject + " \u2014 " + kProgramName;
}

MainWindowDress::MainWindowDress(std::string subject, LivePreview *preview, UnsavedChanges &changes,
                                 EditHistory &history)
    : subject_(std::move(subject)), preview_(preview), changes_(changes), history_(history) {
    changes_.setListener([this](bool) { showTitle(); });
}

std::string MainWindowDress::title() const {
    return windowTitle(subject_, changes_.any());
}

void MainWindowDress::dress(GtkWindow *window, GtkWidget *panel, hostsim::PanelView &view) {
    window_ = window;
    view_ = &view;
    shownPage_ = pageOf(view);
    showTitle();
    showBusy(window, false);
    // A window opened again (after an undo, a failed write) is realized already.
    if (gtk_widget_get_realized(GTK_WIDGET(window))) {
        offerNoMaximise(GTK_WIDGET(window), nullptr);
    } else if (!noMaximiseAsked_) {
        g_signal_connect(window, "realize", G_CALLBACK(offerNoMaximise), nullptr);
        noMaximiseAsked_ = true;
    }
    panel_ = panel;
    tooltips_ = attachSettingTooltips(panel, view);
    // A window opened again keeps the preview beside its panel.
    if (preview_ == nullptr || gtk_widget_get_parent(panel) != GTK_WIDGET(window)) return;
    // The panel keeps its place at the left; the preview goes beside it, at the top.
    g_object_ref(panel);
    gtk_container_remove(GTK_CONTAINER(window), panel);
    GtkWidget *row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_box_pack_start(GTK_BOX(row), panel, FALSE, FALSE, 0);
    g_object_unref(panel);
    GtkWidget *picture = preview_->newView();
    gtk_widget_set_valign(picture, GTK_ALIGN_START);
    gtk_widget_set_margin_start(picture, kPreviewMargin);
    gtk_widget_set_margin_end(picture, kPreviewMargin);
    gtk_widget_set_margin_top(picture, kPreviewMargin);
    gtk_widget_set_name(picture, "live-preview");
    gtk_box_pack_start(GTK_BOX(row), picture, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(window), row);
}

void MainWindowDress::undress() {
    if (panel_ != nullptr && tooltips_ != 0) g_signal_handler_disconnect(panel_, tooltips_);
    if (panel_ != nullptr) gtk_widget_set_has_tooltip(panel_, FALSE);
    panel_ = nullptr;
    tooltips_ = 0;
    view_ = nullptr;
}

void MainWindowDress::afterAction(const hostsim::UserAction &action, const std::string &steps) {
    if (preview_ != nullptr) preview_->submit(steps);
    if (view_ == nullptr) return;
    // Looking at another page changes nothing, so there is nothing to undo there; a change is
    // played again from the page it was made on.
    const bool lookingAround =
        action.kind == hostsim::UserAction::Kind::pick && action.control == tabRow(*view_);
    if (!lookingAround) history_.record(steps, shownPage_);
    shownPage_ = pageOf(*view_);
}

bool MainWindowDress::closeToMove(HistoryMove move) {
    if (view_ == nullptr) return false;
    if (move == HistoryMove::undo ? !history_.canUndo() : !history_.canRedo()) return false;
    move_ = move;
    view_->ok();
    if (view_->isOpen()) {
        move_.reset();
        return false;
    }
    if (window_ != nullptr) showBusy(window_, true);
    return true;
}

std::optional<HistoryMove> MainWindowDress::takeMove() {
    return std::exchange(move_, std::nullopt);
}

void MainWindowDress::reopenOn(const std::vector<char> &stream, bool moved) {
    page_ = shownPage_;
    if (preview_ != nullptr) preview_->reset(stream, page_);
    if (!moved) return;
    if (history_.atOpening()) {
        changes_.clear();
    } else {
        changes_.mark();
    }
}

void MainWindowDress::restorePage(hostsim::PanelView &view) {
    view_ = &view;
    const int tabs = tabRow(view);
    if (page_ >= 0 && tabs >= 0 && view.integer(tabs) != page_) view.pick(tabs, page_);
    page_ = -1;
}

void MainWindowDress::showTitle() {
    if (window_ != nullptr) gtk_window_set_title(window_, title().c_str());
}

}  // namespace edit
