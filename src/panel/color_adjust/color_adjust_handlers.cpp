/*
 * Carries slider movements into the scratch record: a handler reads the controls, stores their
 * values, rebuilds the lookup tables from them and asks for a redraw, which samples through those
 * tables. The handlers find their record and controls in colorAdjustState(), so they need its
 * scratch copy to exist.
 */
#include "panel/color_adjust/color_adjust_handlers.h"

#include "panel/color_adjust/color_adjust_state.h"
#include "panel/panel_calls.h"
#include "preparation/color_tables.h"

namespace velluto {

namespace {

void redrawPreview() {
    drawControl(colorAdjustState().preview, host::kDrawRefresh);
}

}  // namespace

void onToneSlider(host::ControlHandle, void *) {
    ColorAdjustState &state = colorAdjustState();
    MapperInstance &m = *state.scratch;
    const int brightness = getInteger(state.brightness);
    const int contrast = getInteger(state.contrast);
    m.brightness[state.channel][state.target] = brightness;
    m.contrast[state.channel][state.target] = contrast;
    // Built before the redraw, which reads these tables and not the slider values.
    buildToneTables(m, state.channel, state.target, brightness, contrast);
    redrawPreview();
}

void onHueSlider(host::ControlHandle, void *) {
    ColorAdjustState &state = colorAdjustState();
    MapperInstance &m = *state.scratch;
    m.hue = getInteger(state.hue);
    m.saturation = getInteger(state.saturation);
    m.lightness = getInteger(state.lightness);
    // The table builder takes lightness before saturation, unlike the order of the sliders.
    buildHlsTables(m, m.hue, m.lightness, m.saturation);
    redrawPreview();
}

void onClearAll(host::ControlHandle, void *) {
    ColorAdjustState &state = colorAdjustState();
    setInteger(state.brightness, 0);
    setInteger(state.contrast, 0);
    // Called directly so that the stored values and tables follow the zeros just set.
    onToneSlider(state.brightness, nullptr);
    // Without hue sliders the record's hue, saturation and lightness are left alone.
    if (state.hue == nullptr) return;
    setInteger(state.hue, 0);
    setInteger(state.saturation, 0);
    setInteger(state.lightness, 0);
    onHueSlider(state.hue, nullptr);
}

void onPreviewSwitch(host::ControlHandle control, void *) {
    colorAdjustState().previewFlag = getInteger(control);
    redrawPreview();
}

}  // namespace velluto
