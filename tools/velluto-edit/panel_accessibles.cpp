// GObject types of our own, as GTK 3 gives a widget its accessible by the widget's class: an
// area class, its accessible, and one accessible per control, made when first asked for.
#include "panel_accessibles.h"

#include <gtk/gtk-a11y.h>

#include <string>

#include "accessible_panel.h"

namespace edit {

namespace {

constexpr const char *kViewKey = "velluto-panel-view";
constexpr const char *kPressKey = "velluto-panel-press";
constexpr const char *kPressName = "press";

// Gives null both for a missing area and for an area whose view was cleared. The methods below
// therefore need one null test before they ask whether the panel is open.
const hostsim::PanelView *viewOf(GtkWidget *area) {
    return area == nullptr ? nullptr
                           : static_cast<const hostsim::PanelView *>(
                                 g_object_get_data(G_OBJECT(area), kViewKey));
}

// --- one control ---

struct ControlAccessible {
    // Must stay the first member: GObject and ATK cast between this struct and its parent by
    // address.
    AtkObject parent;
    // Set by areaChild right after creation. It is both the index in the view and the index among
    // the area's children.
    int control;
    // ATK's caller does not free a name it gets, so the string has to live here until the next
    // request replaces it.
    gchar *name;  // the last name given out
};
struct ControlAccessibleClass {
    AtkObjectClass parent_class;
};

// Declared ahead because the type macro below names both functions before their bodies appear.
void control_component_init(AtkComponentIface *iface);
void control_action_init(AtkActionIface *iface);

G_DEFINE_TYPE_WITH_CODE(ControlAccessible, control_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, control_component_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, control_action_init))

GtkWidget *areaOf(AtkObject *control) {
    // The control holds no widget or view itself. It goes through its parent accessible each time,
    // so a widget that is gone gives null here instead of a stale pointer.
    AtkObject *parent = atk_object_get_parent(control);
    return parent != nullptr && GTK_IS_ACCESSIBLE(parent)
               ? gtk_accessible_get_widget(GTK_ACCESSIBLE(parent))
               : nullptr;
}

ControlAccessible *asControl(gpointer object) {
    return reinterpret_cast<ControlAccessible *>(object);
}

// Builds the name afresh from the view at each request, so it follows what the panel shows now.
// With no open panel it gives an empty name and leaves the last string alone.
const gchar *controlName(AtkObject *object) {
    ControlAccessible *self = asControl(object);
    const hostsim::PanelView *view = viewOf(areaOf(object));
    if (view == nullptr || !view->isOpen()) return "";
    g_free(self->name);
    self->name = g_strdup(accessibleText(*view, self->control).c_str());
    return self->name;
}

// Returns a new state set that the caller owns, worked out from the view at each request. DEFUNCT
// alone is the answer once the panel is closed or gone.
AtkStateSet *controlStates(AtkObject *object) {
    AtkStateSet *states = atk_state_set_new();
    const hostsim::PanelView *view = viewOf(areaOf(object));
    if (view == nullptr || !view->isOpen()) {
        atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
        return states;
    }
    const int control = asControl(object)->control;
    const hostsim::ControlState state = view->state(control);
    // The two tests split the states in three: a hidden control gets neither group, a shown one
    // gets both, and one that is neither (ghosted) can be seen but not used.
    if (state != hostsim::ControlState::hidden) {
        atk_state_set_add_state(states, ATK_STATE_VISIBLE);
        atk_state_set_add_state(states, ATK_STATE_SHOWING);
    }
    if (state == hostsim::ControlState::shown) {
        atk_state_set_add_state(states, ATK_STATE_ENABLED);
        atk_state_set_add_state(states, ATK_STATE_SENSITIVE);
        atk_state_set_add_state(states, ATK_STATE_FOCUSABLE);
    }
    const hostsim::ControlType type = view->type(control);
    const bool checkable =
        type == hostsim::ControlType::boolean || type == hostsim::ControlType::boolButton;
    // The integer is read only for the two ticked types, as the test on the left stops the call
    // for others.
    if (checkable && view->integer(control) != 0) {
        atk_state_set_add_state(states, ATK_STATE_CHECKED);
    }
    return states;
}

gint controlIndex(AtkObject *object) {
    return asControl(object)->control;
}

// Adds up three offsets: the area widget's origin, the panel's area inside the raster and the
// control's rectangle inside that. With an origin of 100, a panel area at 8 and a control at 12, x
// is 120.
void controlExtents(AtkComponent *component, gint *x, gint *y, gint *width, gint *height,
                    AtkCoordType coordinates) {
    *x = *y = *width = *height = 0;
    AtkObject *object = ATK_OBJECT(component);
    GtkWidget *area = areaOf(object);
    const hostsim::PanelView *view = viewOf(area);
    // An area that is not realized has no GDK window to ask for an origin, so the rectangle stays
    // all zero.
    if (view == nullptr || !view->isOpen() || !gtk_widget_get_realized(area)) return;
    const hostsim::PixelRect rect = view->rect(asControl(object)->control);
    int originX = 0;
    int originY = 0;
    if (coordinates == ATK_XY_SCREEN) {
        // A drawing area has a GDK window of its own, so this origin is already the widget's top
        // left corner on the screen.
        gdk_window_get_origin(gtk_widget_get_window(area), &originX, &originY);
    } else {
        gtk_widget_translate_coordinates(area, gtk_widget_get_toplevel(area), 0, 0, &originX,
                                         &originY);
    }
    *x = originX + view->area().x + rect.x;
    *y = originY + view->area().y + rect.y;
    *width = rect.width;
    *height = rect.height;
}

void control_component_init(AtkComponentIface *iface) {
    iface->get_extents = controlExtents;
}

// Decides which controls offer the press action. A ghosted or hidden control offers none, whatever
// its type.
bool takesPress(const hostsim::PanelView &view, int control) {
    if (view.state(control) != hostsim::ControlState::shown) return false;
    switch (view.type(control)) {
        case hostsim::ControlType::boolean:
        case hostsim::ControlType::boolButton:
        case hostsim::ControlType::button:
        case hostsim::ControlType::fileButton:
            return true;
        default:
            return false;
    }
}

// The count is 1 or 0 and is asked anew each time, so the action comes and goes with the control's
// state. controlDoAction uses it as its own check.
gint controlActionCount(AtkAction *action) {
    AtkObject *object = ATK_OBJECT(action);
    const hostsim::PanelView *view = viewOf(areaOf(object));
    return view != nullptr && view->isOpen() && takesPress(*view, asControl(object)->control) ? 1
                                                                                              : 0;
}

const gchar *controlActionName(AtkAction *, gint index) {
    return index == 0 ? kPressName : nullptr;
}

// What the idle call needs, copied out of the accessible so that it need not live until then. The
// area carries a reference of its own, given back after the press.
struct PendingPress {
    GtkWidget *area;
    int control;
};

gboolean controlDoAction(AtkAction *action, gint index) {
    // A count of 1 also proves that the area and its view are there, so the reference below is
    // never taken on null.
    if (index != 0 || controlActionCount(action) == 0) return FALSE;
    AtkObject *object = ATK_OBJECT(action);
    GtkWidget *area = areaOf(object);
    // The press may open a modal sub-panel: it runs from the main loop, not inside the
    // assistive tool's call.
    auto *pending = new PendingPress{GTK_WIDGET(g_object_ref(area)), asControl(object)->control};
    // TRUE goes back to the tool as soon as the press is queued, before it has run. The idle
    // function owns the pending press and frees it whether or not it could act.
    g_idle_add(
        [](gpointer data) {
            auto *press = static_cast<PendingPress *>(data);
            auto *perform =
                static_cast<PanelPress *>(g_object_get_data(G_OBJECT(press->area), kPressKey));
            // Looked up again, because the panel can close between the request and this call. The
            // function is tested too, since a closing window leaves an empty one in its place.
            const hostsim::PanelView *view = viewOf(press->area);
            if (perform != nullptr && *perform && view != nullptr && view->isOpen()) {
                (*perform)(press->control);
            }
            g_object_unref(press->area);
            delete press;
            // Runs once; staying in the loop would use the press just deleted.
            return G_SOURCE_REMOVE;
        },
        pending);
    return TRUE;
}

void control_action_init(AtkActionIface *iface) {
    iface->get_n_actions = controlActionCount;
    iface->get_name = controlActionName;
    iface->do_action = controlDoAction;
}

void controlFinalize(GObject *object) {
    g_free(asControl(object)->name);
    // The parent's finalize comes last, as it tears down the object that holds the name.
    G_OBJECT_CLASS(control_accessible_parent_class)->finalize(object);
}

void control_accessible_class_init(ControlAccessibleClass *klass) {
    AtkObjectClass *atk = ATK_OBJECT_CLASS(klass);
    // Replaces ATK's own stored name, so nobody has to push a new name when a value changes.
    atk->get_name = controlName;
    atk->ref_state_set = controlStates;
    atk->get_index_in_parent = controlIndex;
    G_OBJECT_CLASS(klass)->finalize = controlFinalize;
}

void control_accessible_init(ControlAccessible *self) {
    // No control yet: areaChild fills in the index after g_object_new has returned.
    self->control = -1;
    self->name = nullptr;
}

// --- the area's accessible: the controls are its children ---

struct AreaAccessible {
    GtkWidgetAccessible parent;
    GPtrArray *children;  // made when first asked for, by control
};
struct AreaAccessibleClass {
    GtkWidgetAccessibleClass parent_class;
};

G_DEFINE_TYPE(AreaAccessible, area_accessible, GTK_TYPE_WIDGET_ACCESSIBLE)

AreaAccessible *asArea(gpointer object) {
    return reinterpret_cast<AreaAccessible *>(object);
}

// A closed panel reports no children, and areaChild then refuses every index too.
gint areaChildCount(AtkObject *object) {
    const hostsim::PanelView *view = viewOf(gtk_accessible_get_widget(GTK_ACCESSIBLE(object)));
    return view != nullptr && view->isOpen() ? view->controlCount() : 0;
}

// Makes the control's accessible at the first request and hands out the same object afterwards. An
// index outside 0 to the count less one gives null.
AtkObject *areaChild(AtkObject *object, gint index) {
    const hostsim::PanelView *view = viewOf(gtk_accessible_get_widget(GTK_ACCESSIBLE(object)));
    if (view == nullptr || !view->isOpen() || index < 0 || index >= view->controlCount()) {
        return nullptr;
    }
    GPtrArray *children = asArea(object)->children;
    // Grows the array just far enough, with the new slots null. Asking for index 4 first makes
    // five slots, of which only the last is filled below.
    if (children->len <= static_cast<guint>(index)) g_ptr_array_set_size(children, index + 1);
    auto *child = static_cast<AtkObject *>(g_ptr_array_index(children, index));
    if (child == nullptr) {
        // The reference from creation belongs to the array.
        child = ATK_OBJECT(g_object_new(control_accessible_get_type(), nullptr));
        asControl(child)->control = index;
        // areaOf finds the widget through this parent, so without it the control would count as
        // defunct.
        atk_object_set_parent(child, object);
        atk_object_set_role(child, accessibleRole(view->type(index)));
        g_ptr_array_index(children, index) = child;
    }
    // A second reference for the caller, who drops it when done; the array keeps its own.
    return ATK_OBJECT(g_object_ref(child));
}

void areaFinalize(GObject *object) {
    g_ptr_array_free(asArea(object)->children, TRUE);
    G_OBJECT_CLASS(area_accessible_parent_class)->finalize(object);
}

void area_accessible_class_init(AreaAccessibleClass *klass) {
    AtkObjectClass *atk = ATK_OBJECT_CLASS(klass);
    atk->get_n_children = areaChildCount;
    atk->ref_child = areaChild;
    G_OBJECT_CLASS(klass)->finalize = areaFinalize;
}

void area_accessible_init(AreaAccessible *self) {
    // Made with the object, so areaChild can use the array without a null test.
    self->children = g_ptr_array_new_with_free_func(g_object_unref);
}

// --- the area ---

struct PanelArea {
    // Adds no data to the drawing area. The type exists because GTK sets the accessible type for a
    // whole class, and this one keeps the choice away from other drawing areas.
    GtkDrawingArea parent;
};
struct PanelAreaClass {
    GtkDrawingAreaClass parent_class;
};

G_DEFINE_TYPE(PanelArea, panel_area, GTK_TYPE_DRAWING_AREA)

void panel_area_class_init(PanelAreaClass *klass) {
    gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), area_accessible_get_type());
}

void panel_area_init(PanelArea *) {}

}  // namespace

GtkWidget *newPanelArea() {
    return GTK_WIDGET(g_object_new(panel_area_get_type(), nullptr));
}

// The area owns the copied function and deletes it when another is set or when the area goes. A
// null press still stores an object, an empty function, which is why the idle call tests both.
void setPanelAreaPress(GtkWidget *area, PanelPress press) {
    g_object_set_data_full(G_OBJECT(area), kPressKey, new PanelPress(std::move(press)),
                           [](gpointer data) { delete static_cast<PanelPress *>(data); });
}

// The view is only borrowed: no destroy function is given. Whoever set it must set null before the
// view ends, as PanelWindow's destructor does.
void setPanelAreaView(GtkWidget *area, const hostsim::PanelView *view) {
    g_object_set_data(G_OBJECT(area), kViewKey,
                      const_cast<gpointer>(static_cast<const void *>(view)));
}

}  // namespace edit
