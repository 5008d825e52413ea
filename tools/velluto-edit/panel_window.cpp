// The window shows the panel's raster pixel for pixel; every input is one of the panel view's
// actions, so a window and a script change a panel in exactly the same ways.
#include "panel_window.h"

#include "accessible_panel.h"
#include "file_dialogs.h"
#include "hostsim/panels/panel_look.h"
#include "panel_accessibles.h"
#include "window_keyboard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace edit {

namespace {

using hostsim::ControlState;
using hostsim::ControlType;
using hostsim::HitKind;
using hostsim::PixelRect;

constexpr double kWheelStep = 0.1;  // float and vector fields; sliders and colours step by 1
// What a kept main window holds between two openings of its panel.
constexpr const char *kKeptPanel = "velluto-kept-panel";
constexpr const char *kKeptArea = "velluto-kept-area";
// Kept on the area, not on the window as the two above are, because frozenDraw is handed only the
// area.
constexpr const char *kKeptRaster = "velluto-kept-raster";

// The typed text sits where the panel draws the value, in the panel's own size of type.
constexpr const char *kEntryStyle =
    "entry { min-height: 0; padding: 0 2px; border-width: 1px; border-radius: 0;"
    " font: 11px \"DejaVu Sans\"; }";

// Cuts spaces only, from both ends: "  Size " becomes "Size". Text that is empty or all spaces
// comes back as it was.
std::string trimmed(const std::string &text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return text;
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Six significant digits hide the noise of adding steps: 0.1 + 0.2 gives "0.3". The longest such
// text fits well within the 32 characters.
std::string numberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// Types whose shown value is three words, edited one component at a time.
bool isTriple(ControlType type) {
    return type == ControlType::vector || type == ControlType::miniRgb;
}

// Ctrl+S saves: on a panel, as OK does.
bool isSaveKey(const GdkEventKey *event) {
    return (event->state & GDK_CONTROL_MASK) != 0 &&
           (event->keyval == GDK_KEY_s || event->keyval == GDK_KEY_S);
}

// Ctrl+Z undoes the last change; Ctrl+Shift+Z and Ctrl+Y redo it, as in GTK programs.
std::optional<HistoryMove> historyMoveOf(const GdkEventKey *event) {
    if ((event->state & GDK_CONTROL_MASK) == 0) return std::nullopt;
    const bool shifted = (event->state & GDK_SHIFT_MASK) != 0;
    // Both letters are tested because Caps Lock also gives the capital. The Shift bit alone tells
    // undo from redo.
    switch (event->keyval) {
        case GDK_KEY_z:
        case GDK_KEY_Z:
            return shifted ? HistoryMove::redo : HistoryMove::undo;
        case GDK_KEY_y:
        case GDK_KEY_Y:
            return HistoryMove::redo;
        default:
            return std::nullopt;
    }
}

int rasterWidth(hostsim::PanelView &view) {
    return cairo_image_surface_get_width(view.surface());
}

int rasterHeight(hostsim::PanelView &view) {
    return cairo_image_surface_get_height(view.surface());
}

// Which page the main panel shows; switching pages changes nothing in the instance.
int tabValue(const hostsim::PanelView &view) {
    const std::vector<int> tabs = view.findAll(ControlType::tabChoice);
    // A panel without tabs gives -1 at every call, so noteChanges sees its page as unchanged.
    return tabs.empty() ? -1 : view.integer(tabs.front());
}

// The types whose value is typed in: a press on one of them means to type.
bool isField(ControlType type) {
    return typedFieldCount(type) > 0;
}

}  // namespace

// Builds a new window, or takes over a kept one when `reuse` is given. The message count is the
// caller's, so that a message shown by one window is not shown again by the next. Without
// `changes` no edits are tracked.
PanelWindow::PanelWindow(hostsim::PanelView &view, GtkWindow *parent, std::size_t &messagesShown,
                         GtkWidget *reuse, UnsavedChanges *changes)
    : view_(view), messagesShown_(messagesShown), reused_(reuse != nullptr), changes_(changes) {
    window_ = reuse != nullptr ? reuse : gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (reused_) {
        // The picture the last opening left, and its handlers, give way to this panel. Its
        // widgets stay: input given while the panel opened again (an undo) was sent to them,
        // and now reaches this panel.
        g_signal_handlers_disconnect_matched(window_, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                             reinterpret_cast<gpointer>(&frozenDelete), nullptr);
        // Both are null when the window is used for the first time; the widgets are then made
        // further down and remembered on it.
        fixed_ = static_cast<GtkWidget *>(g_object_get_data(G_OBJECT(window_), kKeptPanel));
        area_ = static_cast<GtkWidget *>(g_object_get_data(G_OBJECT(window_), kKeptArea));
        if (area_ != nullptr) {
            g_signal_handlers_disconnect_matched(area_, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                                 reinterpret_cast<gpointer>(&frozenDraw), nullptr);
            // Clearing the entry also frees the copied picture, through the destroy function given
            // in freeze.
            g_object_set_data(G_OBJECT(area_), kKeptRaster, nullptr);
        }
    }
    gtk_window_set_title(GTK_WINDOW(window_), trimmed(view.title()).c_str());
    // A window that cannot be resized takes the size its content asks for, so the raster's size
    // below sets the window's.
    gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
    if (parent != nullptr) {
        gtk_window_set_transient_for(GTK_WINDOW(window_), parent);
        gtk_window_set_modal(GTK_WINDOW(window_), TRUE);
        gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER_ON_PARENT);
    }
    if (area_ == nullptr) {
        fixed_ = gtk_fixed_new();
        area_ = newPanelArea();
        // A drawing area does not ask for pointer events by itself; without these masks the
        // handlers below would not be called.
        gtk_widget_add_events(area_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                         GDK_POINTER_MOTION_MASK | GDK_SCROLL_MASK);
        // Lets the area take the keyboard focus in run, and again in endEditing when an entry
        // closes.
        gtk_widget_set_can_focus(area_, TRUE);
        gtk_fixed_put(GTK_FIXED(fixed_), area_, 0, 0);
        gtk_container_add(GTK_CONTAINER(window_), fixed_);
        if (reused_) {
            // The window's container owns the widgets; these are plain pointers by which the next
            // opening finds them.
            g_object_set_data(G_OBJECT(window_), kKeptPanel, fixed_);
            g_object_set_data(G_OBJECT(window_), kKeptArea, area_);
        }
    }
    // Set at each opening, also on kept widgets, as the new panel's raster may have another size.
    gtk_widget_set_size_request(area_, rasterWidth(view), rasterHeight(view));
    setPanelAreaView(area_, &view_);
    setPanelAreaPress(area_, [this](int control) {
        pressFromKeyboard(view_, control);
        afterAction();
    });
    // All handlers carry this object as their data. For a kept window, freeze finds them by it and
    // takes them off before the object goes.
    g_signal_connect(area_, "draw", G_CALLBACK(onDraw), this);
    g_signal_connect(area_, "button-press-event", G_CALLBACK(onPress), this);
    g_signal_connect(area_, "button-release-event", G_CALLBACK(onRelease), this);
    g_signal_connect(area_, "motion-notify-event", G_CALLBACK(onMotion), this);
    g_signal_connect(area_, "scroll-event", G_CALLBACK(onScroll), this);
    // Connected to the window, so onKey sees a key before GTK passes it to the focused widget.
    // That is why it must let keys through while an entry is open.
    g_signal_connect(window_, "key-press-event", G_CALLBACK(onKey), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(onDelete), this);
    // A loop of its own, so run can block like a dialog, also when it is called from inside
    // another window's event.
    loop_ = g_main_loop_new(nullptr, FALSE);
    if (changes_ != nullptr) {
        // The starting point for noteChanges; without it the first action would always look like a
        // change.
        shownState_ = fingerprint();
        shownTab_ = tabValue(view_);
    }
}

// Detaches the view and the press first, so a request from an assistive tool or a queued press
// finds no panel. The view itself must still be alive here, as freeze copies its raster.
PanelWindow::~PanelWindow() {
    setPanelAreaView(area_, nullptr);  // the panel goes; a kept window shows only its picture
    setPanelAreaPress(area_, nullptr);
    if (reused_) {
        freeze();
    } else {
        gtk_widget_destroy(window_);
    }
    g_main_loop_unref(loop_);
    // Let the window go from the screen before whatever comes next. A kept window's input
    // waits for the panel that opens in it next.
    if (!reused_) {
        while (gtk_events_pending()) gtk_main_iteration();
    }
}

gboolean PanelWindow::frozenDelete(GtkWidget *, GdkEvent *, gpointer) {
    return TRUE;  // the tool decides when this window goes
}

// Turns a live window into a still picture: takes off this object's handlers, removes an open
// entry, copies the raster and connects the two frozen handlers. The constructor undoes this when
// it gets the window again.
void PanelWindow::freeze() {
    g_signal_handlers_disconnect_by_data(window_, this);
    g_signal_handlers_disconnect_by_data(area_, this);
    // Whatever was attached with this panel's view (the settings' tooltips) goes with it: the
    // view ends with the panel, the picture stays.
    g_signal_handlers_disconnect_by_data(fixed_, &view_);
    gtk_widget_set_has_tooltip(fixed_, FALSE);
    if (entry_ != nullptr) gtk_widget_destroy(entry_);
    entry_ = nullptr;
    // The panel's raster goes with the panel: the window keeps a copy of its last state.
    cairo_surface_t *raster = view_.surface();
    cairo_surface_t *kept =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, rasterWidth(view_), rasterHeight(view_));
    cairo_t *cr = cairo_create(kept);
    cairo_set_source_surface(cr, raster, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The area owns the copy and frees it when it is replaced, cleared or destroyed with the area.
    g_object_set_data_full(G_OBJECT(area_), kKeptRaster, kept,
                           reinterpret_cast<GDestroyNotify>(&cairo_surface_destroy));
    // Connected with null data, so the constructor finds these two handlers by their function
    // instead.
    g_signal_connect(area_, "draw", G_CALLBACK(frozenDraw), nullptr);
    g_signal_connect(window_, "delete-event", G_CALLBACK(frozenDelete), nullptr);
}

// Paints the copy at the raster's own position, or nothing when no picture is kept.
gboolean PanelWindow::frozenDraw(GtkWidget *area, cairo_t *cr, gpointer) {
    auto *picture = static_cast<cairo_surface_t *>(g_object_get_data(G_OBJECT(area), kKeptRaster));
    if (picture == nullptr) return FALSE;
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    return FALSE;
}

// Shows the window and returns only when the panel has closed: afterAction quits the loop once the
// view is no longer open.
void PanelWindow::run() {
    describeFocus(area_, view_, std::nullopt);
    gtk_widget_show_all(window_);
    gtk_widget_grab_focus(area_);
    // A sub-panel opens from inside an event of the window below; its first exposure can come
    // before GTK is ready to paint it, so it is asked for once more from the loop itself.
    g_idle_add(
        [](gpointer area) {
            gtk_widget_queue_draw(GTK_WIDGET(area));
            return G_SOURCE_REMOVE;
        },
        area_);
    // A panel that has already closed must not enter the loop, as a quit that comes before the run
    // has no effect.
    if (view_.isOpen()) g_main_loop_run(loop_);
}

gboolean PanelWindow::onDraw(GtkWidget *, cairo_t *cr, gpointer self) {
    auto *window = static_cast<PanelWindow *>(self);
    cairo_set_source_surface(cr, window->view_.surface(), 0, 0);
    cairo_paint(cr);
    const std::optional<int> focused = window->focused_;
    // The focused control can be hidden or ghosted by a later action; the mark is then left out
    // though focused_ still names it.
    if (focused && window->view_.isOpen() && window->view_.state(*focused) == ControlState::shown) {
        drawFocus(cr, window->view_, *focused);
    }
    return FALSE;
}

gboolean PanelWindow::onPress(GtkWidget *, GdkEventButton *event, gpointer self) {
    auto *window = static_cast<PanelWindow *>(self);
    // GTK sends an extra event for a double click on top of the two plain presses. Dropping it
    // makes a double click count as two presses, not three.
    if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return TRUE;
    window->press(static_cast<int>(event->x), static_cast<int>(event->y),
                  reinterpret_cast<const GdkEvent *>(event));
    window->afterAction();
    return TRUE;
}

gboolean PanelWindow::onRelease(GtkWidget *, GdkEventButton *, gpointer self) {
    // Ends a slide wherever the pointer is; -1 means that no slider is held.
    static_cast<PanelWindow *>(self)->sliding_ = -1;
    return TRUE;
}

gboolean PanelWindow::onMotion(GtkWidget *, GdkEventMotion *event, gpointer self) {
    auto *window = static_cast<PanelWindow *>(self);
    // The button's state is tested as well, so that a release which never arrived does not leave
    // the slider stuck to the pointer.
    if (window->sliding_ < 0 || (event->state & GDK_BUTTON1_MASK) == 0) return TRUE;
    window->slideTo(window->sliding_, static_cast<int>(event->x));
    window->afterAction();
    return TRUE;
}

gboolean PanelWindow::onScroll(GtkWidget *, GdkEventScroll *event, gpointer self) {
    auto *window = static_cast<PanelWindow *>(self);
    int steps = 0;
    if (event->direction == GDK_SCROLL_UP) steps = 1;
    if (event->direction == GDK_SCROLL_DOWN) steps = -1;
    // Sideways scrolling has no meaning on a control and is taken without effect.
    if (steps == 0) return TRUE;
    window->scroll(static_cast<int>(event->x), static_cast<int>(event->y), steps);
    window->afterAction();
    return TRUE;
}

// Tries the meanings of a key in a fixed order: save, undo or redo, the focused control, then the
// panel's own Enter, Escape and Tab. TRUE ends the key here; FALSE lets GTK pass it on.
gboolean PanelWindow::onKey(GtkWidget *, GdkEventKey *event, gpointer self) {
    auto *window = static_cast<PanelWindow *>(self);
    if (window->editing_) return FALSE;  // the entry takes its own keys
    // The mark from a press on a ghosted field lasts for one key only: it is cleared here
    // whichever key that is, so a second Enter means OK again.
    const bool meantForField = window->pressedInert_;
    window->pressedInert_ = false;
    if (isSaveKey(event)) {
        window->view_.ok();
        window->afterAction();
        return TRUE;
    }
    if (const std::optional<HistoryMove> move = historyMoveOf(event)) {
        // With no function set, or one that reports that it did nothing, the bell is the only
        // effect.
        if (!window->historyMove_ || !window->historyMove_(*move)) {
            gtk_widget_error_bell(window->area_);  // nothing to undo or redo
        }
        window->afterAction();
        return TRUE;
    }
    if (window->keyOnFocused(event)) {
        window->afterAction();
        return TRUE;
    }
    switch (event->keyval) {
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
            // A field that takes no input does not turn its Enter into OK.
            if (meantForField) {
                gtk_widget_error_bell(window->area_);
                return TRUE;
            }
            window->view_.ok();
            break;
        case GDK_KEY_Escape:
            window->view_.cancel();
            break;
        case GDK_KEY_Tab:
            window->editNext(1);
            break;
        // GTK reports Shift+Tab as this key of its own.
        case GDK_KEY_ISO_Left_Tab:
            window->editNext(-1);
            break;
        default:
            return FALSE;
    }
    window->afterAction();
    return TRUE;
}

// Takes the keys that end or move the editing. FALSE hands the others to the entry, which is how
// ordinary typing reaches it.
gboolean PanelWindow::onEntryKey(GtkWidget *, GdkEventKey *event, gpointer self) {
    auto *window = static_cast<PanelWindow *>(self);
    if (isSaveKey(event)) {
        // The typed value counts, as Enter would take it, then OK.
        if (!window->commitEditing()) {
            // A refused value keeps its entry open, with the text still there to correct, and the
            // panel is not closed.
            gtk_widget_error_bell(window->entry_);
            return TRUE;
        }
        window->endEditing();
        // Committing the value can itself close the panel, so OK is given only if it is still
        // open.
        if (window->view_.isOpen()) window->view_.ok();
        window->afterAction();
        return TRUE;
    }
    switch (event->keyval) {
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
            if (!window->commitEditing()) {
                gtk_widget_error_bell(window->entry_);
                return TRUE;
            }
            window->endEditing();
            break;
        case GDK_KEY_Tab:
            // editNext commits the value itself and stays in the field when the value is refused.
            window->editNext(1);
            break;
        case GDK_KEY_ISO_Left_Tab:
            window->editNext(-1);
            break;
        case GDK_KEY_Escape:
            // Escape in an entry drops only the typed text; the panel stays open.
            window->endEditing();
            break;
        case GDK_KEY_Up:
        case GDK_KEY_Down: {
            // On a slider's field the arrows move the slider, as they would its knob.
            const int control = window->editing_->control;
            if (window->view_.type(control) != ControlType::miniSlider) return FALSE;
            const int step = event->keyval == GDK_KEY_Up ? 1 : -1;
            // Counts from the panel's value, not from the text typed so far.
            window->view_.drag(control, window->view_.integer(control) + step);
            if (window->view_.isOpen() && window->entry_ != nullptr) {
                // Shows the new value in the entry. The text then matches the panel again, so
                // commitEditing sees nothing left to enter.
                gtk_entry_set_text(GTK_ENTRY(window->entry_),
                                   window->fieldText(*window->editing_).c_str());
            }
            break;
        }
        default:
            return FALSE;
    }
    window->afterAction();
    return TRUE;
}

// Closing the window is only a request. It asks about unsaved changes if there are any, answers
// the panel with OK or Cancel, and lets afterAction end the loop.
gboolean PanelWindow::onDelete(GtkWidget *, GdkEvent *, gpointer self) {
    auto *window = static_cast<PanelWindow *>(self);
    if (window->editing_) {
        window->commitEditing();
        window->endEditing();
        // The value just committed has to be counted now: the question below depends on any(), and
        // afterAction comes too late for it.
        window->noteChanges();
    }
    if (window->changes_ != nullptr && window->changes_->any() && window->view_.isOpen()) {
        switch (
            askCloseWithChanges(window->window(), "\"" + trimmed(window->view_.title()) + "\"")) {
            case CloseAnswer::save:
                window->view_.ok();
                break;
            case CloseAnswer::discard:
                window->view_.cancel();
                break;
            case CloseAnswer::cancel:
                // The user goes on editing; TRUE keeps GTK from destroying the window.
                return TRUE;
        }
    } else {
        window->view_.cancel();
    }
    window->afterAction();
    return TRUE;  // the window goes when the panel does
}

void PanelWindow::onMenuItem(GtkMenuItem *item, gpointer self) {
    auto *window = static_cast<PanelWindow *>(self);
    // A radio item also signals when it loses its mark to the one chosen.
    if (GTK_IS_CHECK_MENU_ITEM(item) &&
        !gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item))) {
        return;
    }
    // The control and the entry's index were stored on the item by popupMenu, as one handler
    // serves every menu.
    const int control = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "control"));
    const int index = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "index"));
    window->view_.pick(control, index);
    window->afterAction();
}

// Settles an open entry first, then finds what lies under the pointer and acts on it. The event is
// passed along because a popup menu needs it to open.
void PanelWindow::press(int x, int y, const GdkEvent *event) {
    if (editing_) {
        commitEditing();
        endEditing();
        // Taking the typed value may have closed the panel, and then there is nothing left to
        // press.
        if (!view_.isOpen()) return;
    }
    focused_.reset();  // the pointer takes over from the keyboard
    const hostsim::Hit hit = view_.hitTest(x, y);
    // Remembers a press on a field that takes no input, so that onKey can answer an Enter meant
    // for it with the bell instead of closing the panel with OK.
    pressedInert_ = hit.kind == HitKind::control &&
                    view_.state(hit.control) != ControlState::shown &&
                    isField(view_.type(hit.control));
    switch (hit.kind) {
        case HitKind::okButton:
            view_.ok();
            break;
        case HitKind::cancelButton:
            view_.cancel();
            break;
        case HitKind::control:
            pressControl(hit.control, hit.part, x, event);
            break;
        case HitKind::nothing:
            break;
    }
}

// Chooses the action by the control's type: click, pick, menu, slide, colour chooser or an entry.
// A control that is ghosted or hidden does nothing.
void PanelWindow::pressControl(int control, int part, int x, const GdkEvent *event) {
    if (view_.state(control) != ControlState::shown) return;
    switch (view_.type(control)) {
        case ControlType::boolean:
        case ControlType::boolButton:
        case ControlType::button:
        case ControlType::canvas:
        case ControlType::fileButton:
            view_.click(control);
            break;
        case ControlType::tabChoice:
        case ControlType::choice:
            // A row has a part per entry; a choice given a width is a popup.
            if (view_.parts(control).size() == view_.items(control).size()) {
                // A negative part means that the press hit no entry, so the choice stays as it is.
                if (part >= 0) view_.pick(control, part);
            } else {
                popupMenu(control, event);
            }
            break;
        case ControlType::popup:
        case ControlType::customPopup:
        case ControlType::itemList:
            popupMenu(control, event);
            break;
        case ControlType::miniSlider:
            // Part 1 is where the knob moves; a press anywhere else on the slider opens its number
            // for typing.
            if (part == 1) {
                sliding_ = control;
                // The knob jumps to the pointer at once, and onMotion carries on from there while
                // the button is held.
                slideTo(control, x);
            } else {
                beginEditing({control, 0});
            }
            break;
        case ControlType::floatField:
            beginEditing({control, 0});
            break;
        case ControlType::vector:
            // A press outside the three fields goes to the nearest one: part -1 opens the first,
            // as the clamp makes it 0.
            beginEditing({control, std::clamp(part, 0, 2)});
            break;
        case ControlType::miniRgb:
            // Part 3 comes after the three number fields and opens the colour chooser.
            if (part == 3) {
                chooseColor(control);
            } else {
                beginEditing({control, std::clamp(part, 0, 2)});
            }
            break;
        case ControlType::info:
            break;
    }
}

void PanelWindow::slideTo(int control, int x) {
    // The knob's centre follows the pointer.
    const int knobLeft = x - view_.area().x - hostsim::look::kSliderKnobWidth / 2;
    // The view wants the knob's left edge inside the panel's area. With the pointer at 150, the
    // area at 20 and a knob 10 wide, that is 125.
    const int value = view_.sliderValueAt(control, knobLeft);
    // Small pointer moves often give the same value; skipping them keeps needless drags from the
    // panel.
    if (value != view_.integer(control)) view_.drag(control, value);
}

// Changes the control under the pointer by one step, whether or not it has the focus. Numbers go
// through the same enter call as typed ones; a field at 1.5 gets "1.6" for one step up.
void PanelWindow::scroll(int x, int y, int steps) {
    // An entry covers the panel's own value, and a change underneath would leave its text out of
    // date.
    if (editing_) return;
    const hostsim::Hit hit = view_.hitTest(x, y);
    if (hit.kind != HitKind::control || view_.state(hit.control) != ControlState::shown) return;
    const int c = hit.control;
    // The part serves as an index into three components below, so it must stay within 0 to 2 even
    // when the pointer hit none of them.
    const int component = std::clamp(hit.part, 0, 2);
    switch (view_.type(c)) {
        case ControlType::miniSlider:
            view_.drag(c, view_.integer(c) + steps);
            break;
        case ControlType::floatField:
            view_.enter(c, numberText(view_.number(c) + kWheelStep * steps));
            break;
        case ControlType::vector:
            view_.enter(c, numberText(view_.numbers(c)[component] + kWheelStep * steps), component);
            break;
        case ControlType::miniRgb:
            // The wheel does nothing over part 3, which is not one of the three numbers.
            if (hit.part < 3) {
                view_.enter(c, std::to_string(view_.integers(c)[component] + steps), component);
            }
            break;
        case ControlType::popup:
        case ControlType::customPopup:
        case ControlType::itemList:
        case ControlType::choice:
        case ControlType::tabChoice: {
            // Up goes to the entry above, as in a list.
            const std::vector<std::string> entries = view_.items(c);
            const auto shown = std::find(entries.begin(), entries.end(), view_.shownText(c));
            const int index =
                shown == entries.end() ? 0 : static_cast<int>(shown - entries.begin());
            const int next = index - steps;
            // Stops at both ends without wrapping. From entry 2 one step up gives 1; from entry 0
            // it gives -1, which is ignored.
            if (next >= 0 && next < static_cast<int>(entries.size())) view_.pick(c, next);
            break;
        }
        default:
            break;
    }
}

// Builds a menu for this one use and returns as soon as it is open. The choice comes later through
// onMenuItem, so the items carry all that it needs.
void PanelWindow::popupMenu(int control, const GdkEvent *event) {
    GtkWidget *menu = gtk_menu_new();
    const std::vector<std::string> entries = view_.items(control);
    const auto shown = std::find(entries.begin(), entries.end(), view_.shownText(control));
    const int current = shown == entries.end() ? -1 : static_cast<int>(shown - entries.begin());
    GSList *group = nullptr;
    GtkWidget *currentItem = nullptr;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The current entry is marked, as a popup menu marks its choice.
        GtkWidget *item = gtk_radio_menu_item_new_with_label(group, entries[i].c_str());
        // Adding an item changes the group's list, so it is fetched again before the next item
        // joins it.
        group = gtk_radio_menu_item_get_group(GTK_RADIO_MENU_ITEM(item));
        if (static_cast<int>(i) == current) {
            // Marked before its handler is connected below, so that showing the current entry does
            // not count as choosing it.
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);
            currentItem = item;
        }
        g_object_set_data(G_OBJECT(item), "control", GINT_TO_POINTER(control));
        g_object_set_data(G_OBJECT(item), "index", GINT_TO_POINTER(static_cast<int>(i)));
        g_signal_connect(item, "activate", G_CALLBACK(onMenuItem), this);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    // No entry is current: none is marked.
    if (current < 0 && group != nullptr) {
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(group->data), FALSE);
    }
    gtk_menu_attach_to_widget(GTK_MENU(menu), area_, nullptr);
    // This signal comes after the chosen item's own, so onMenuItem can still read the item's data
    // before the menu goes.
    g_signal_connect(menu, "selection-done", G_CALLBACK(gtk_widget_destroy), nullptr);
    gtk_widget_show_all(menu);
    // Below the value it sets, left edges aligned, as a popup button opens its menu.
    PixelRect field = view_.valueRect(control);
    field.x += view_.area().x;
    field.y += view_.area().y;
    const GdkRectangle anchor{field.x, field.y, field.width, field.height};
    gtk_menu_popup_at_rect(GTK_MENU(menu), gtk_widget_get_window(area_), &anchor,
                           GDK_GRAVITY_SOUTH_WEST, GDK_GRAVITY_NORTH_WEST, event);
    // Done once the menu is open, so the keyboard starts from the entry now in use.
    if (currentItem != nullptr) gtk_menu_shell_select_item(GTK_MENU_SHELL(menu), currentItem);
}

// Waits for the dialog's answer and enters the colour as three separate values, one per component.
// Any answer but OK leaves the control untouched.
void PanelWindow::chooseColor(int control) {
    GtkWidget *dialog = gtk_color_chooser_dialog_new(view_.label(control).c_str(), window());
    gtk_color_chooser_set_use_alpha(GTK_COLOR_CHOOSER(dialog), FALSE);
    const std::array<int, 3> rgb = view_.integers(control);
    // The panel counts a channel from 0 to 255, GTK from 0 to 1: 51 becomes 0.2.
    const GdkRGBA now{rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0, 1.0};
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(dialog), &now);
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) {
        GdkRGBA chosen;
        gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(dialog), &chosen);
        const double channels[3] = {chosen.red, chosen.green, chosen.blue};
        for (int i = 0; i < 3; ++i) {
            // Rounded, as the way there and back can end a hair below a whole number and cutting
            // it off would lose a step. A channel of 0.5 gives 127.5 and so 128.
            view_.enter(control, std::to_string(static_cast<int>(std::lround(channels[i] * 255))),
                        i);
        }
    }
    gtk_widget_destroy(dialog);
}

// Where the entry goes, in the area widget's coordinates: the component's own part for triples and
// sliders, the whole value for other types. If the part is missing, the whole value's rectangle
// stands in.
PixelRect PanelWindow::fieldRect(const Field &field) const {
    const std::vector<PixelRect> parts = view_.parts(field.control);
    PixelRect rect = view_.valueRect(field.control);
    if (isTriple(view_.type(field.control)) ||
        view_.type(field.control) == ControlType::miniSlider) {
        if (static_cast<std::size_t>(field.component) < parts.size()) rect = parts[field.component];
    }
    rect.x += view_.area().x;
    rect.y += view_.area().y;
    return rect;
}

// The text as the panel shows it, for one field. For a triple it is the word at the component's
// place: "0.5 1 0.25" with component 1 gives "1".
std::string PanelWindow::fieldText(const Field &field) const {
    const std::string shown = view_.shownText(field.control);
    if (!isTriple(view_.type(field.control))) return shown;
    std::istringstream words(shown);
    std::string word;
    for (int i = 0; i <= field.component && words >> word; ++i) {
    }
    return word;
}

// Lays a GTK entry over the drawn value and gives it the focus. An entry already open is closed
// without taking its text, so callers commit first.
void PanelWindow::beginEditing(const Field &field) {
    if (editing_) endEditing();
    editing_ = field;
    const PixelRect rect = fieldRect(field);
    entry_ = gtk_entry_new();
    GtkCssProvider *style = gtk_css_provider_new();
    gtk_css_provider_load_from_data(style, kEntryStyle, -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(entry_), GTK_STYLE_PROVIDER(style),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The style context holds its own reference, so this one is no longer needed.
    g_object_unref(style);
    // An entry asks for room for many characters by default; one character lets it shrink to the
    // field's width.
    gtk_entry_set_width_chars(GTK_ENTRY(entry_), 1);
    gtk_widget_set_size_request(entry_, rect.width, rect.height);
    gtk_entry_set_text(GTK_ENTRY(entry_), fieldText(field).c_str());
    g_signal_connect(entry_, "key-press-event", G_CALLBACK(onEntryKey), this);
    describeEntry(entry_, view_, field.control, field.component);
    gtk_fixed_put(GTK_FIXED(fixed_), entry_, rect.x, rect.y);
    gtk_widget_show(entry_);
    gtk_widget_grab_focus(entry_);
}

// Hands the typed text to the panel and returns false only when the panel refuses it. The entry
// stays in either case; closing it is the caller's part.
bool PanelWindow::commitEditing() {
    if (!editing_) return true;
    const std::string text = gtk_entry_get_text(GTK_ENTRY(entry_));
    if (text == fieldText(*editing_)) return true;  // untouched: no event
    return view_.enter(editing_->control, text, editing_->component);
}

// Removes the entry without taking its text. Clearing editing_ gives the keys back to onKey, and
// the focus returns to the area.
void PanelWindow::endEditing() {
    if (entry_ != nullptr) gtk_widget_destroy(entry_);
    entry_ = nullptr;
    editing_.reset();
    gtk_widget_grab_focus(area_);
}

// Moves to the next or previous stop, where a stop is either a typed field or a whole control. It
// starts from the open entry, or else from the focused control; with neither, nextStop gets no
// starting point.
void PanelWindow::editNext(int direction) {
    std::optional<FocusStop> from;
    // Noted before the entry is closed, as closing it clears editing_.
    if (editing_) from = FocusStop{editing_->control, editing_->component, true};
    if (!editing_ && focused_) from = FocusStop{*focused_, 0, false};
    if (editing_) {
        if (!commitEditing()) {
            gtk_widget_error_bell(entry_);
            return;
        }
        endEditing();
    }
    focused_.reset();
    // The committed value may have closed the panel, which then has no stops to offer.
    if (!view_.isOpen()) return;
    // Committing can show or hide controls, so the order is taken afterwards.
    const std::optional<FocusStop> next = nextStop(focusStops(view_), from, direction);
    if (!next) return;
    if (next->typed) {
        // A typed field shows its focus by its entry, so focused_ stays empty; the other stops get
        // the mark that onDraw paints.
        beginEditing({next->control, next->component});
    } else {
        focused_ = next->control;
        gtk_widget_queue_draw(area_);
    }
    describeFocus(area_, view_, focused_);
}

// Gives the focused control its keys and returns false for any it has no use for, so that onKey
// can go on with them.
bool PanelWindow::keyOnFocused(const GdkEventKey *event) {
    if (!focused_ || view_.state(*focused_) != ControlState::shown) return false;
    const int control = *focused_;
    switch (event->keyval) {
        case GDK_KEY_space:
        case GDK_KEY_KP_Space:
            // The press is tried first; a control that does not take one may open its menu
            // instead.
            if (pressFromKeyboard(view_, control)) return true;
            if (opensMenu(view_, control)) {
                popupMenu(control, reinterpret_cast<const GdkEvent *>(event));
                return true;
            }
            return false;
        case GDK_KEY_Up:
        case GDK_KEY_Left:
            // The entry above or to the left is the previous one; stepEntry's answer tells whether
            // the key was used.
            return stepEntry(view_, control, -1);
        case GDK_KEY_Down:
        case GDK_KEY_Right:
            return stepEntry(view_, control, 1);
        default:
            return false;
    }
}

void PanelWindow::showNewMessages() {
    const std::vector<hostsim::ErrorMessage> &messages = view_.messages();
    // Shows only what has come since the last call. With five messages and three already shown, it
    // shows those at index 3 and 4.
    for (; messagesShown_ < messages.size(); ++messagesShown_) {
        const hostsim::ErrorMessage &message = messages[messagesShown_];
        // Titled by the panel it came from, as the plug-in's messages name no window.
        showMessage(window(), GTK_MESSAGE_ERROR, "Error — " + trimmed(view_.title()),
                    message.firstLine, message.secondLine);
    }
}

// One line per control, its state's number and then its shown text, so any visible difference
// changes the string. State number 1 with "0.5" gives "10.5".
std::string PanelWindow::fingerprint() const {
    std::string state;
    for (int c = 0; c < view_.controlCount(); ++c) {
        state += std::to_string(static_cast<int>(view_.state(c))) + view_.shownText(c) + '\n';
    }
    return state;
}

void PanelWindow::noteChanges() {
    if (changes_ == nullptr || !view_.isOpen()) return;
    const std::string now = fingerprint();
    const int tab = tabValue(view_);
    // Switching pages can show and hide controls and so change the fingerprint. Only a difference
    // on the same page is marked as a change.
    if (now != shownState_ && tab == shownTab_) changes_->mark();
    // Taken over after a page switch too, so the next action is compared with the new page.
    shownState_ = now;
    shownTab_ = tab;
}

// Every input handler that may have changed the panel ends here. Messages come first, so that they
// appear even if the action closed the panel; after that a closed panel ends the loop and an open
// one is drawn again.
void PanelWindow::afterAction() {
    showNewMessages();
    if (view_.isOpen()) describeFocus(area_, view_, focused_);
    noteChanges();
    if (!view_.isOpen()) {
        // An entry must not outlast its panel, even in a window that is kept.
        if (editing_) endEditing();
        // Makes run return once the current event is done.
        g_main_loop_quit(loop_);
        return;
    }
    gtk_widget_queue_draw(area_);
}

}  // namespace edit
