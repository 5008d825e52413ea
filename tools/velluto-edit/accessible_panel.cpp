// The roles are ATK's own for the nearest kind of widget, so a screen reader says what the
// user can do with the control.
#include "accessible_panel.h"

namespace edit {

namespace {

using hostsim::ControlState;
using hostsim::ControlType;

// Strips spaces only, so tabs and line ends stay, and text of nothing but spaces comes back empty.
// Callers rely on that empty result to leave a part out of the spoken text.
std::string trimmed(const std::string &text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    // The first search found a character, so the backward one must find one too. For "  Mix " the
    // first is at 2 and the last at 4, which gives a length of 3.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

struct Kind {
    const char *words;
    AtkRole role;
};

// Pairs the spoken words with the ATK role in one table, so the name and the role of a control
// cannot disagree. Types without a case of their own, the canvas among them, are told as a
// picture.
Kind kindOf(ControlType type) {
    switch (type) {
        case ControlType::boolean:
            return {"check box", ATK_ROLE_CHECK_BOX};
        case ControlType::boolButton:
            return {"toggle button", ATK_ROLE_TOGGLE_BUTTON};
        case ControlType::button:
        case ControlType::fileButton:
            return {"button", ATK_ROLE_PUSH_BUTTON};
        case ControlType::popup:
        case ControlType::customPopup:
        case ControlType::itemList:
        case ControlType::choice:
            return {"menu", ATK_ROLE_COMBO_BOX};
        case ControlType::tabChoice:
            return {"page tabs", ATK_ROLE_PAGE_TAB_LIST};
        case ControlType::miniSlider:
            return {"slider", ATK_ROLE_SLIDER};
        case ControlType::floatField:
        case ControlType::vector:
        case ControlType::miniRgb:
            return {"number", ATK_ROLE_SPIN_BUTTON};
        default:
            return {"picture", ATK_ROLE_IMAGE};
    }
}

// An empty answer means there is no value to speak, and accessibleText then leaves out the comma
// as well. The two on/off types are read as integers, where anything but 0 counts as on.
std::string valueText(const hostsim::PanelView &view, int control) {
    switch (view.type(control)) {
        case ControlType::boolean:
            return view.integer(control) != 0 ? "ticked" : "not ticked";
        case ControlType::boolButton:
            return view.integer(control) != 0 ? "on" : "off";
        case ControlType::button:
        case ControlType::fileButton:
        case ControlType::canvas:
            return {};
        default:
            return trimmed(view.shownText(control));
    }
}

}  // namespace

AtkRole accessibleRole(ControlType type) {
    return kindOf(type).role;
}

// Joins label, kind, value and state with commas, skipping the parts that are empty. A ghosted
// slider labelled " Mix " that shows "50" becomes "Mix, slider, 50, unavailable"; without a label
// it starts straight at "slider".
std::string accessibleText(const hostsim::PanelView &view, int control) {
    std::string text = trimmed(view.label(control));
    if (text.empty() && view.type(control) == ControlType::tabChoice) text = "Channel";
    text += std::string(text.empty() ? "" : ", ") + kindOf(view.type(control)).words;
    const std::string value = valueText(view, control);
    if (!value.empty()) text += ", " + value;
    if (view.state(control) == ControlState::ghosted) text += ", unavailable";
    return text;
}

void describeFocus(GtkWidget *raster, const hostsim::PanelView &view,
                   const std::optional<int> &control) {
    AtkObject *accessible = gtk_widget_get_accessible(raster);
    if (accessible == nullptr) return;
    // The control's own data is read only while the panel is open. Otherwise the raster falls back
    // to the title and the panel role, which also replaces what an earlier focused control left
    // there.
    if (!control || !view.isOpen()) {
        atk_object_set_name(accessible, trimmed(view.title()).c_str());
        atk_object_set_role(accessible, ATK_ROLE_PANEL);
        return;
    }
    atk_object_set_name(accessible, accessibleText(view, *control).c_str());
    atk_object_set_role(accessible, kindOf(view.type(*control)).role);
}

// Only the name is set, so the entry keeps the role GTK gave it. `component` counts from 0 and
// matters just for vectors and colours: 1 adds ", y" to the first and ", green" to the second. For
// a vector it indexes the letters directly, so it must stay within 0 to 2.
void describeEntry(GtkWidget *entry, const hostsim::PanelView &view, int control, int component) {
    AtkObject *accessible = gtk_widget_get_accessible(entry);
    if (accessible == nullptr) return;
    std::string name = trimmed(view.label(control));
    const ControlType type = view.type(control);
    if (type == ControlType::vector) name += std::string(", ") + "xyz"[component];
    if (type == ControlType::miniRgb)
        name += std::string(", ") + (component == 0 ? "red" : component == 1 ? "green" : "blue");
    atk_object_set_name(accessible, name.c_str());
}

}  // namespace edit
