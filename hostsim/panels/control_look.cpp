// The looks of the control types.
#include "hostsim/panels/control_look.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "hostsim/panels/control_geometry.h"
#include "hostsim/panels/control_items.h"
#include "hostsim/panels/panel_look.h"

namespace hostsim {

namespace {

using namespace look;

// Paints one control onto a panel canvas from its stored state. paintControl is the way in: it
// erases the control's place, stops there for a hidden control, settles the Ink, draws the label
// and hands the value area to paintValue, which picks a painter by control type. Those painters
// share a few primitives (field, button face, popup) and take sub-rectangles from valueParts, so
// layout stays in the geometry code. Ink carries the text colour together with the ghosted flag,
// because some painters also change their fill when ghosted. Nothing is kept between calls, and
// later fills cover earlier ones, so the order of drawing matters.
struct Ink {
    Rgb text;
    bool ghosted;
};

// Sunken box with padded text. A ghosted field takes the panel background instead of the field
// colour, so it reads as not editable.
void paintField(PanelCanvas &canvas, const PixelRect &rect, std::string_view text, Ink ink) {
    canvas.fill(rect, ink.ghosted ? kBackground : kField);
    canvas.bevel(rect, false);
    canvas.textIn(text, rect, kFieldPadding, ink.text);
}

// An "on" button is shown pressed: the bevel is raised exactly when the button is off.
void paintButton(PanelCanvas &canvas, const PixelRect &rect, std::string_view text, bool on,
                 Ink ink) {
    canvas.fill(rect, on ? kOnFace : kFace);
    canvas.bevel(rect, !on);
    // Ghosting wins over the "on" label colour: a ghosted button that is on keeps the grey from
    // ink.text, though its face is still kOnFace.
    canvas.textCentred(text, rect, on && !ink.ghosted ? kOnText : ink.text);
}

// Builds a downward triangle from four one-pixel-high fills, 7, 5, 3 and 1 pixels wide, each
// starting one pixel further right. With rect.right() at 100 the centre is column 91, so the top
// row covers 88 to 94 and the tip is the single pixel 91.
void paintDownArrow(PanelCanvas &canvas, const PixelRect &rect, Rgb color) {
    const int centreX = rect.right() - 9;
    const int top = rect.y + rect.height / 2 - 2;
    for (int row = 0; row < 4; ++row) {
        canvas.fill({centreX - 3 + row, top + row, 7 - 2 * row, 1}, color);
    }
}

void paintPopup(PanelCanvas &canvas, const PixelRect &rect, const std::string &text, Ink ink) {
    canvas.fill(rect, kFace);
    canvas.bevel(rect, true);
    // The text rectangle gives up 16 pixels on the right for the arrow, which spans right() - 12
    // to right() - 6; a change to either number must keep the two apart.
    canvas.textIn(text, {rect.x, rect.y, rect.width - 16, rect.height}, kFieldPadding, ink.text);
    paintDownArrow(canvas, rect, ink.text);
}

void paintCheckBox(PanelCanvas &canvas, const PixelRect &value, bool on, Ink ink) {
    const PixelRect box{value.x + 2, value.y + (value.height - kCheckSize) / 2, kCheckSize,
                        kCheckSize};
    canvas.fill(box, ink.ghosted ? kBackground : kField);
    canvas.bevel(box, false);
    if (!on) return;
    // A tick two pixels thick.
    const int left = box.x + 3;
    const int bottom = box.bottom() - 4;
    for (int thickness = 0; thickness < 2; ++thickness) {
        // The short stroke goes down to the right and the long one climbs from the same point to
        // the upper right. The second pass repeats both one pixel higher, which gives the
        // thickness.
        canvas.line(left, bottom - 3 - thickness, left + 2, bottom - 1 - thickness, ink.text);
        canvas.line(left + 2, bottom - 1 - thickness, box.right() - 4, box.y + 3 - thickness,
                    ink.text);
    }
}

void paintRow(PanelCanvas &canvas, const Control &control, Ink ink) {
    const std::vector<PixelRect> parts = valueParts(control);
    const bool tabs = control.type == ControlType::tabChoice;
    // Stops at the shorter of the two lists, so neither is indexed past its end. A control.integer
    // that matches no index leaves every entry unchosen.
    for (std::size_t i = 0; i < parts.size() && i < control.choices.size(); ++i) {
        const bool chosen = static_cast<int>(i) == control.integer;
        if (tabs) {
            // The chosen tab stands forward: lighter, taller, open at the bottom.
            PixelRect tab = parts[i];
            // Lowers the top by 2 and shortens by 2, so the bottom edge stays put: y 10 with
            // height 20 becomes y 12 with height 18, and both end at 30.
            if (!chosen) tab = {tab.x, tab.y + 2, tab.width, tab.height - 2};
            canvas.fill(tab, chosen ? kFace : kTrack);
            canvas.fill({tab.x, tab.y, tab.width, 1}, kHighlight);
            canvas.fill({tab.x, tab.y, 1, tab.height}, kHighlight);
            canvas.fill({tab.right() - 1, tab.y, 1, tab.height}, kShadow);
            // Only tabs that are not chosen get a line along the bottom; leaving it out is what
            // opens the chosen tab towards the page below.
            if (!chosen) canvas.fill({tab.x, tab.bottom() - 1, tab.width, 1}, kHighlight);
            canvas.textCentred(control.choices[i], tab, ink.text);
        } else {
            paintButton(canvas, parts[i], control.choices[i], chosen, ink);
        }
    }
}

// Expects two parts from valueParts: the number field, then the track. The field prints
// control.integer as it is, while the knob position is clamped to the range.
void paintSlider(PanelCanvas &canvas, const Control &control, Ink ink) {
    const std::vector<PixelRect> parts = valueParts(control);
    paintField(canvas, parts[0], std::to_string(control.integer), ink);
    const PixelRect &track = parts[1];
    const PixelRect groove{track.x, track.y + track.height / 2 - 2, track.width, 4};
    canvas.fill(groove, kTrack);
    canvas.bevel(groove, false);
    const int span = control.maximum - control.minimum;
    const int knobWidth = kSliderKnobWidth;
    int offset = 0;
    // Guards the division below. An empty or reversed range, or a track no wider than the knob,
    // leaves the knob at the left end.
    if (span > 0 && track.width > knobWidth) {
        const int clamped = std::min(std::max(control.integer, control.minimum), control.maximum);
        // Scales the value to the pixels the knob can travel, multiplying before dividing so that
        // integer division does not lose the fraction early. With range 0 to 200, value 50 and 100
        // pixels of travel: 50 * 100 / 200 = 25.
        offset = (clamped - control.minimum) * (track.width - knobWidth) / span;
    }
    const PixelRect knob{track.x + offset, track.y + 2, knobWidth, track.height - 4};
    canvas.fill(knob, ink.ghosted ? kBackground : kFace);
    canvas.bevel(knob, true);
}

// There is no default case, so a control type added to the enum draws no value until it gets a
// case here.
void paintValue(PanelCanvas &canvas, const Control &control, const PixelRect &value, Ink ink) {
    switch (control.type) {
        case ControlType::boolean:
            paintCheckBox(canvas, value, control.integer != 0, ink);
            return;
        case ControlType::boolButton:
            paintButton(canvas, value, control.label, control.integer != 0, ink);
            return;
        case ControlType::button:
        case ControlType::fileButton:
            paintButton(canvas, value, control.label, false, ink);
            return;
        case ControlType::popup:
        case ControlType::customPopup:
        case ControlType::itemList:
            paintPopup(canvas, value, selectedItemName(control), ink);
            return;
        case ControlType::tabChoice:
        case ControlType::choice:
            // A row is drawn only when the geometry gives one part per choice. Any other count
            // means the choices are not laid out side by side, and the control is shown as a popup
            // with the selected name.
            if (valueParts(control).size() == control.choices.size()) {
                paintRow(canvas, control, ink);
            } else {
                paintPopup(canvas, value, selectedItemName(control), ink);
            }
            return;
        case ControlType::miniSlider:
            paintSlider(canvas, control, ink);
            return;
        case ControlType::floatField:
            paintField(canvas, value, formatNumber(control.number), ink);
            return;
        case ControlType::vector: {
            const std::vector<PixelRect> parts = valueParts(control);
            // Relies on valueParts giving at least three rectangles for a vector, one per
            // component in order.
            for (int i = 0; i < 3; ++i) {
                paintField(canvas, parts[i], formatNumber(control.numbers[i]), ink);
            }
            return;
        }
        case ControlType::miniRgb: {
            // Four parts are needed here: three number fields, then the swatch.
            const std::vector<PixelRect> parts = valueParts(control);
            for (int i = 0; i < 3; ++i) {
                paintField(canvas, parts[i], std::to_string(control.integers[i]), ink);
            }
            // Clamps for the swatch only. The fields above show the stored numbers, so a stored
            // 300 reads "300" while its channel is painted as 255.
            const auto channel = [&](int i) {
                return std::min(std::max(control.integers[i], 0), 255);
            };
            canvas.fill(parts[3], {channel(0), channel(1), channel(2)});
            canvas.bevel(parts[3], false);
            return;
        }
        case ControlType::canvas:
            canvas.fill(value, kBackground);
            canvas.bevel(value, false);
            return;
        case ControlType::info:
            canvas.fill(value, kBackground);
            canvas.textIn(control.text, value, kFieldPadding, ink.text);
            return;
    }
}

}  // namespace

// Keeps a whole number recognisable as a float: 3 prints as "3" and becomes "3.0", while 0.5 is
// left alone.
std::string formatNumber(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    std::string text(buffer);
    // An exponent also counts as a finished number, so "1e+06" gets no suffix. The letter n
    // catches "inf" and "nan", which must not turn into "inf.0".
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

void eraseControl(PanelCanvas &canvas, const Control &control) {
    canvas.fill(controlGeometry(control).whole, kBackground);
}

void paintControl(PanelCanvas &canvas, const Control &control) {
    // Erasing first removes what an earlier state left behind, and for a hidden control it is the
    // whole job.
    eraseControl(canvas, control);
    if (control.state == ControlState::hidden) return;
    const ControlGeometry geometry = controlGeometry(control);
    const Ink ink{control.state == ControlState::ghosted ? kGhostText : kText,
                  control.state == ControlState::ghosted};
    // Without label space no label is drawn here; the button types put control.label on their face
    // in paintValue instead.
    if (geometry.labelWidth > 0) {
        canvas.textIn(
            control.label,
            {geometry.whole.x, geometry.whole.y, geometry.labelWidth, geometry.whole.height}, 0,
            ink.text);
    }
    paintValue(canvas, control, geometry.value, ink);
}

}  // namespace hostsim
