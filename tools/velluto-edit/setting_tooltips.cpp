// The main panel's labels are the plug-in's own; each names the field it edits once here, and
// the range comes from the field table, so a changed range shows without a change here.
#include "setting_tooltips.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "record/field_table.h"

namespace edit {

namespace {

// Maps a panel label to a record field and puts the field's name and range into a GTK tooltip. A
// tooltip query runs from the pointer position through the view's hit test to the control's label,
// then through the label table to the field table. A miss at any stage ends as an empty text or
// FALSE, and no tooltip is shown.
struct LabelledField {
    const char *label;  // as the panel shows it, trailing blanks included
    const char *field;
};

// Labels are compared character by character, so the number of trailing blanks matters: "Ignore
// Image " ends in one, "Invert  " in two. An entry with a different count would simply give no
// tooltip.
constexpr LabelledField kLabelledFields[] = {
    {"Composite Mode  ", "compositeMode"},
    {"TextureType  ", "textureType"},
    {"Texture Opacity (%)  ", "textureOpacity"},
    {"Invert  ", "invertEdge"},
    {"Edge Opacity (%)  ", "edgeOpacity"},
    {"Edge Threshold  ", "edgeThreshold"},
    {"Negative Image", "negativeImage"},
    {"Negative Alpha", "negativeAlpha"},
    {"Pixel Blending  ", "pixelBlending"},
    {"Width Repeat  ", "widthRepeat"},
    {"Height Repeat  ", "heightRepeat"},
    {"Ignore Image ", "ignoreImage"},
    {"Fixed Value (%) ", "fixedValue"},
    {"World Coords", "worldCoords"},
    {"Texture Size (m)", "textureSize"},
    {"Texture Center (m)", "textureCenter"},
    {"Texture Velocity (m/frame)", "textureVelocity"},
    {"Texture Axis  ", "textureAxis"},
    {"Texture Antialiasing  ", "antialiasing"},
    {"Width Wrap Amount  ", "widthWrap"},
    {"Height Wrap Amount  ", "heightWrap"},
    {"Warp Source Channel  ", "warpSource"},
    {"Horizontal Warp (%)  ", "warpH"},
    {"Vertical Warp (%)  ", "warpV"},
    {"Use Alpha Spectrum", "useAlphaSpectrum"},
    {"Adjust Color", "adjustColor"},
    {"Texture Reference Object", "referenceObjectName"},
    {"Alpha Size", "alphaSizeEnable"},
};

const velluto::RecordField *fieldNamed(std::string_view name) {
    for (const velluto::RecordField &field : velluto::kRecordFields) {
        if (name == field.name) return &field;
    }
    return nullptr;
}

// %g drops trailing zeros and keeps six significant digits: 100 gives "100", 0.5 gives "0.5", and
// 1000000 gives "1e+06".
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Kinds without a numeric range are answered first. For the rest a bound that is not finite means
// that side is open: 0 and 100 give "0 to 100", while 0 with an infinite maximum gives "0 or
// more".
std::string rangeOf(const velluto::RecordField &field) {
    using velluto::FieldKind;
    switch (field.kind) {
        case FieldKind::Flag:
        case FieldKind::SmallFlag:
        case FieldKind::FlagPair:
            return "on or off";
        case FieldKind::Choice:
        case FieldKind::SmallChoice:
            return field.labels == nullptr ? "a choice"
                                           : "one of " + std::to_string(field.labels->count);
        case FieldKind::Text:
            return "a name";
        default:
            break;
    }
    const bool low = std::isfinite(field.minimum);
    const bool high = std::isfinite(field.maximum);
    const std::string each = field.kind == FieldKind::Vector ? "each of x, y, z " : "";
    if (low && high) return each + number(field.minimum) + " to " + number(field.maximum);
    if (low) return each + number(field.minimum) + " or more";
    if (high) return each + number(field.maximum) + " or less";
    return each.empty() ? "any number" : "x, y, z: any numbers";
}

gboolean onQueryTooltip(GtkWidget *, gint x, gint y, gboolean keyboard, GtkTooltip *tooltip,
                        gpointer data) {
    auto *view = static_cast<hostsim::PanelView *>(data);
    // A keyboard query carries no usable pointer position, so it is turned away before x and y are
    // read.
    if (keyboard || !view->isOpen()) return FALSE;
    const hostsim::Hit hit = view->hitTest(x, y);
    if (hit.kind != hostsim::HitKind::control) return FALSE;
    const std::string text = settingTooltip(view->label(hit.control));
    if (text.empty()) return FALSE;
    gtk_tooltip_set_text(tooltip, text.c_str());
    const hostsim::PixelRect rect = view->rect(hit.control);
    // The control's rectangle counts from the view's area, so the area's origin is added to get
    // widget coordinates. With the tip area set, GTK asks again once the pointer leaves this
    // control.
    const GdkRectangle area{view->area().x + rect.x, view->area().y + rect.y, rect.width,
                            rect.height};
    gtk_tooltip_set_tip_area(tooltip, &area);
    return TRUE;
}

}  // namespace

std::string settingTooltip(const std::string &label) {
    for (const LabelledField &entry : kLabelledFields) {
        if (label != entry.label) continue;
        const velluto::RecordField *field = fieldNamed(entry.field);
        if (field == nullptr) return {};
        return std::string(field->name) + ": " + rangeOf(*field);
    }
    return {};
}

gulong attachSettingTooltips(GtkWidget *panel, hostsim::PanelView &view) {
    // GTK emits query-tooltip only for widgets with this property set. The handler keeps a bare
    // pointer to the view and does not own it.
    gtk_widget_set_has_tooltip(panel, TRUE);
    return g_signal_connect(panel, "query-tooltip", G_CALLBACK(onQueryTooltip), &view);
}

}  // namespace edit
