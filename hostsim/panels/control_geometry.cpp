// Sizes and places of controls.
#include "hostsim/panels/control_geometry.h"

#include <algorithm>

#include "hostsim/panels/control_items.h"
#include "hostsim/panels/panel_font.h"
#include "hostsim/panels/panel_look.h"

namespace hostsim {

namespace {

using namespace look;

// For these types the label sets the width of the control itself, so labelWidthOf answers 0 and no
// separate column is kept in front of the value.
bool labelOnFace(ControlType type) {
    return type == ControlType::button || type == ControlType::boolButton ||
           type == ControlType::fileButton;
}

// A choice with width 0 shows its items side by side; any other width makes it a single box. Tabs
// form a row whatever their width.
bool isRow(const Control &control) {
    return control.type == ControlType::tabChoice ||
           (control.type == ControlType::choice && control.width == 0);
}

int buttonWidth(const std::string &text) {
    // The floor of 20 pixels keeps a button with an empty or very short label usable.
    return std::max(textWidth(text) + 2 * kButtonPadding, 20);
}

// Both valueSize and valueParts take their widths from here, so the total and the individual parts
// agree.
std::vector<int> rowItemWidths(const Control &control) {
    std::vector<int> widths;
    const int padding = control.type == ControlType::tabChoice ? kTabPadding : kChoicePadding;
    for (const std::string &item : control.choices) {
        widths.push_back(textWidth(item) + 2 * padding);
    }
    // The empty test also prevents a division by zero. Only tabs get here with a width, since a
    // choice with one is not a row.
    if (control.width > 0 && !widths.empty()) {
        // A given width is shared out evenly.
        const int each = control.width / static_cast<int>(widths.size());
        std::fill(widths.begin(), widths.end(), each);
    }
    return widths;
}

// Width and height of the value part.
std::pair<int, int> valueSize(const Control &control) {
    switch (control.type) {
        case ControlType::boolean:
            return {kCheckSize + 3, kRowHeight};
        // Any width or height set on the control is ignored for this type.
        case ControlType::boolButton:
            return {buttonWidth(control.label), kRowHeight};
        case ControlType::button:
            return {control.width > 0 ? control.width : buttonWidth(control.label),
                    control.height > 0 ? control.height : kRowHeight};
        case ControlType::fileButton:
            return {control.width > 0 ? control.width : buttonWidth(control.label), kRowHeight};
        case ControlType::popup:
        case ControlType::itemList:
        case ControlType::customPopup:
            return {control.width > 0 ? control.width : kDefaultPopupWidth, kRowHeight};
        case ControlType::tabChoice:
        case ControlType::choice: {
            if (!isRow(control)) return {control.width, kRowHeight};
            int total = 0;
            for (int width : rowItemWidths(control)) total += width;
            return {total, control.type == ControlType::tabChoice ? kRowHeight + 2 : kRowHeight};
        }
        case ControlType::miniSlider:
            return {std::max(control.width, kMinimumSliderWidth), kRowHeight};
        case ControlType::floatField:
            return {kFloatFieldWidth, kRowHeight};
        case ControlType::vector:
            return {3 * kVectorFieldWidth + 2 * kFieldGap, kRowHeight};
        case ControlType::miniRgb:
            // Three gaps, not two: the third separates the last field from the swatch that
            // valueParts places at the right end.
            return {3 * kRgbFieldWidth + 3 * kFieldGap + kSwatchWidth, kRowHeight};
        case ControlType::canvas:
            // The control's size describes the inner drawing area, and the border is added on both
            // sides. originX and originY step back inside it.
            return {
                control.width + 2 * kCanvasBorder,
                (control.height > 0 ? control.height : kDefaultCanvasHeight) + 2 * kCanvasBorder};
        case ControlType::info:
            // The width counts characters.
            return {std::max(control.width, 1) * textWidth("0") + 2 * kFieldPadding, kRowHeight};
    }
    return {0, kRowHeight};
}

}  // namespace

int labelWidthOf(const Control &control) {
    return labelOnFace(control.type) ? 0 : textWidth(control.label);
}

// The control's x is the left edge of its label. With x 10 and a label 30 wide, the value starts
// at 40 and the whole still starts at 10.
ControlGeometry controlGeometry(const Control &control) {
    ControlGeometry geometry;
    geometry.labelWidth = labelWidthOf(control);
    const auto [width, height] = valueSize(control);
    geometry.value = {control.x + geometry.labelWidth, control.y, width, height};
    geometry.whole = {control.x, control.y, geometry.labelWidth + width, height};
    return geometry;
}

// Splits the value rectangle into its separate areas, left to right. A type without inner parts
// gives one rectangle, the value itself, so the result is not empty except for a row without
// items.
std::vector<PixelRect> valueParts(const Control &control) {
    const PixelRect value = controlGeometry(control).value;
    std::vector<PixelRect> parts;
    switch (control.type) {
        case ControlType::tabChoice:
        case ControlType::choice: {
            // A choice shown as a single box leaves the switch and becomes one part below.
            if (!isRow(control)) break;
            int x = value.x;
            // Items touch each other without a gap, each starting where the previous one ends.
            for (int width : rowItemWidths(control)) {
                parts.push_back({x, value.y, width, value.height});
                x += width;
            }
            return parts;
        }
        case ControlType::vector:
        case ControlType::miniRgb: {
            const int fieldWidth =
                control.type == ControlType::vector ? kVectorFieldWidth : kRgbFieldWidth;
            for (int i = 0; i < 3; ++i) {
                parts.push_back(
                    {value.x + i * (fieldWidth + kFieldGap), value.y, fieldWidth, value.height});
            }
            if (control.type == ControlType::miniRgb) {
                // Measured from the right edge, this lands one field gap after the third field,
                // because valueSize counted that gap.
                parts.push_back(
                    {value.right() - kSwatchWidth, value.y, kSwatchWidth, value.height});
            }
            return parts;
        }
        case ControlType::miniSlider:
            parts.push_back({value.x, value.y, kSliderFieldWidth, value.height});
            // The slider takes what the number field and a 2 pixel gap leave, ending at the
            // value's right edge.
            parts.push_back({value.x + kSliderFieldWidth + 2, value.y,
                             value.width - kSliderFieldWidth - 2, value.height});
            return parts;
        default:
            break;
    }
    parts.push_back(value);
    return parts;
}

// Left edge of the control's content: for a canvas, the first column inside its border.
int originX(const Control &control) {
    const PixelRect value = controlGeometry(control).value;
    return control.type == ControlType::canvas ? value.x + kCanvasBorder : value.x;
}

int originY(const Control &control) {
    const PixelRect value = controlGeometry(control).value;
    return control.type == ControlType::canvas ? value.y + kCanvasBorder : value.y;
}

// Works in two passes, because the widest label must be known before the first control can be
// positioned. Placed controls are skipped in both and take no space in the column. The placed flag
// is not set here, so calling this again lays out the same controls afresh.
void layoutUnplacedControls(Panel &panel) {
    int widestLabel = 0;
    for (const auto &control : panel.controls) {
        if (!control->placed) widestLabel = std::max(widestLabel, labelWidthOf(*control));
    }
    int y = kPanelMargin;
    for (const auto &control : panel.controls) {
        if (control->placed) continue;
        // Right-aligns labels so that all values share one left edge: with a widest label of 40, a
        // label of 25 starts 15 pixels past the margin and its value 40 past it.
        control->x = kPanelMargin + widestLabel - labelWidthOf(*control);
        control->y = y;
        y += controlGeometry(*control).whole.height + kRowGap;
    }
}

int panelWidth(const Panel &panel) {
    // An explicit width may go below kMinimumPanelWidth; that floor applies only to a computed
    // width.
    if (panel.width) return std::clamp(*panel.width, 1, kMaximumExtent);
    int right = 0;
    for (const auto &control : panel.controls) {
        // Uses the controls' current positions, so layoutUnplacedControls has to run before this
        // for unplaced controls to count correctly.
        right = std::max(right, controlGeometry(*control).whole.right());
    }
    return std::clamp(right + kPanelMargin, kMinimumPanelWidth, kMaximumExtent);
}

int panelHeight(const Panel &panel) {
    if (panel.height) return std::clamp(*panel.height, 1, kMaximumExtent);
    int bottom = 0;
    for (const auto &control : panel.controls) {
        bottom = std::max(bottom, controlGeometry(*control).whole.bottom());
    }
    // Unlike the width, a computed height has no minimum: without controls only the margin
    // remains.
    return std::min(bottom + kPanelMargin, kMaximumExtent);
}

}  // namespace hostsim
