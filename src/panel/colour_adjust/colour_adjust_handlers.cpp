/*
 * Turns control events into changes of the scratch record held by colourAdjustState(): values are
 * read from the sliders and stored, the matching tables rebuilt, and the preview redrawn. The
 * scratch record must exist before a slider handler runs, as the pointer is used unchecked.
 */
#include "panel/colour_adjust/colour_adjust_handlers.h"

#include "panel/colour_adjust/colour_adjust_state.h"
#include "panel/panel_calls.h"
#include "preparation/colour_tables.h"

namespace velluto {

namespace {

void redrawPreview() {
    drawControl(colourAdjustState().preview, host::kDrawRefresh);
}

}  // namespace

// Rebuilds the tables of the state's channel and target alone; other channels keep theirs.
void onToneSlider(host::ControlHandle, void *) {
    ColourAdjustState &state = colourAdjustState();
    MapperInstance &m = *state.scratch;
    const int brightness = getInteger(state.brightness);
    const int contrast = getInteger(state.contrast);
    m.brightness[state.channel][state.target] = brightness;
    m.contrast[state.channel][state.target] = contrast;
    buildToneTables(m, state.channel, state.target, brightness, contrast);
    redrawPreview();
}

// Hue, saturation and lightness are single values of the record, not kept per channel, so one call
// rebuilds all three tables.
void onHueSlider(host::ControlHandle, void *) {
    ColourAdjustState &state = colourAdjustState();
    MapperInstance &m = *state.scratch;
    m.hue = getInteger(state.hue);
    m.saturation = getInteger(state.saturation);
    m.lightness = getInteger(state.lightness);
    buildHlsTables(m, m.hue, m.lightness, m.saturation);
    redrawPreview();
}

void onClearAll(host::ControlHandle, void *) {
    ColourAdjustState &state = colourAdjustState();
    setInteger(state.brightness, 0);
    setInteger(state.contrast, 0);
    onToneSlider(state.brightness, nullptr);
    // A null hue handle means the panel has no hue sliders, so only the tone values are cleared.
    if (state.hue == nullptr) return;
    setInteger(state.hue, 0);
    setInteger(state.saturation, 0);
    setInteger(state.lightness, 0);
    onHueSlider(state.hue, nullptr);
}

// Changes only how the preview is shown; the record and its tables stay as they are.
void onPreviewSwitch(host::ControlHandle control, void *) {
    colourAdjustState().previewFlag = getInteger(control);
    redrawPreview();
}

}  // namespace velluto
