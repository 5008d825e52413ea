// Opening the colour adjustment panel: a scratch copy of the working copy, the controls of
// its layout, the modal run, and on OK the scratch copy's settings and tables taken over.
#include "panel/color_adjust/color_adjust_panel.h"

#include <cstdio>
#include <new>

#include "panel/color_adjust/color_adjust_handlers.h"
#include "panel/color_adjust/color_adjust_preview.h"
#include "panel/color_adjust/color_adjust_state.h"
#include "panel/page_sync.h"
#include "panel/panel_calls.h"
#include "panel/panel_session.h"
#include "panel/previews.h"
#include "record/instance_lifecycle.h"
#include "record/labels.h"
#include "services/module_state.h"
#include "services/panel_state.h"

namespace velluto {

namespace {

constexpr int kPanelWidth = 360;
constexpr int kPanelHeight = 220;
constexpr int kTitleSize = 80;
constexpr const char *kImageTitle = " Color Adjustment: [%s] -> Image";
constexpr const char *kAlphaTitle = " Color Adjustment: [%s] -> Alpha Image";
constexpr int kSliderWidth = 80;
constexpr int kPercentRange = 100;
constexpr int kHueRange = 180;
constexpr int kButtonWidth = 96;
constexpr int kSliderX = 260;

// Adds a slider running from -range to range, so zero is its middle, and gives it the record's
// present value.
host::ControlHandle addSlider(host::PanelHandle panel, const char *label, int range, int y,
                              host::ControlEventCallback handler, int value) {
    host::ControlHandle slider =
        addControl(panel, "MiniSliderControl", rangeDescriptor(kSliderWidth, -range, range), label);
    setEventCallback(slider, handler, nullptr);
    placeControl(slider, kSliderX, y, true);
    setInteger(slider, value);
    return slider;
}

// Builds the controls from the scratch copy's values and leaves their handles in the state, where
// the handlers look for them.
void addControls(ColorAdjustState &state) {
    const MapperInstance &m = *state.scratch;
    const int c = state.channel;
    const int t = state.target;
    host::PanelHandle panel = state.panel;

    state.preview = addControl(panel, "CanvasControl",
                               areaDescriptor(kAdjustPreviewWidth, kAdjustPreviewHeight), "");
    setDrawCallback(state.preview, drawAdjustPreview);
    placeControl(state.preview, 10, 10, true);

    state.previewBox = addControl(panel, "BoolControl", booleanDescriptor(), "Preview");
    setEventCallback(state.previewBox, onPreviewSwitch, nullptr);
    placeControl(state.previewBox, 10, 150, false);
    // Matches the previewFlag of 1 that runPanel sets before the controls are added.
    setInteger(state.previewBox, 1);

    host::ControlHandle clearAll =
        addControl(panel, "ButtonControl", areaDescriptor(kButtonWidth, 0), "Clear All");
    setEventCallback(clearAll, onClearAll, nullptr);
    placeControl(clearAll, 230, 150, false);

    state.brightness =
        addSlider(panel, "Brightness  ", kPercentRange, 10, onToneSlider, m.brightness[c][t]);
    state.contrast =
        addSlider(panel, "Contrast  ", kPercentRange, 30, onToneSlider, m.contrast[c][t]);
    // Returning here leaves the three hue handles null, which is how "Clear All" knows that there
    // is nothing more to reset.
    if (!hasHueSliders(c, t)) return;
    state.hue = addSlider(panel, "Hue  ", kHueRange, 70, onHueSlider, m.hue);
    state.saturation =
        addSlider(panel, "Saturation  ", kPercentRange, 90, onHueSlider, m.saturation);
    state.lightness = addSlider(panel, "Lightness  ", kPercentRange, 110, onHueSlider, m.lightness);
}

// Runs the panel on the scratch copy; true when the user closed it with OK.
bool runPanel(ColorAdjustState &state) {
    host::PanelServices *services = panelServices();
    char title[kTitleSize];
    // A title longer than the buffer is cut but still terminated.
    std::snprintf(title, sizeof title, state.target == kTargetAlpha ? kAlphaTitle : kImageTitle,
                  channelName(state.channel));
    state.panel = services->create(title, services);
    if (state.panel == nullptr) return false;
    panelSession().subPanel = state.panel;

    state.previewFlag = 1;
    beginSubPanelControls();
    addControls(state);
    int width = kPanelWidth, height = kPanelHeight;
    services->set(state.panel, host::kPanelWidth, &width);
    services->set(state.panel, host::kPanelHeight, &height);
    // Blocks until the user closes the panel; the slider and preview handlers do their work during
    // this call.
    const bool ok = services->open(state.panel, host::kPanelOpenModal) != 0;

    services->destroy(state.panel);
    // Cleared along with the panel, so the session keeps no handle to a destroyed one.
    panelSession().subPanel = nullptr;
    return ok;
}

}  // namespace

// One state shared by the opener, the handlers and the draw callback, since the callbacks are
// registered without user data. It therefore serves one open panel at a time.
ColorAdjustState &colorAdjustState() {
    static ColorAdjustState state;
    return state;
}

// Edits a scratch copy so that Cancel needs no undo: the working copy is written only after
// runPanel returns true. The main page is read back first, so that edits still sitting in its
// controls are part of the copy.
void openColorAdjustPanel(int target) {
    MapperInstance *workingCopy = panelSession().workingCopy;
    if (workingCopy == nullptr || panelServices() == nullptr) return;
    const int c = panelState().currentChannel;
    // The page's controls are read only while the settings panel shows them.
    if (panelSession().mainPanel != nullptr) readBackPage(c);

    ColorAdjustState &state = colorAdjustState();
    // Wipes the handles of an earlier opening; a stale hue handle would make "Clear All" use a
    // slider that no longer exists.
    state = ColorAdjustState{};
    state.channel = c;
    // Any target other than alpha is treated as the texture image, which keeps the value fit to
    // index the per-target arrays.
    state.target = target == kTargetAlpha ? kTargetAlpha : kTargetImage;
    panelState().currentTarget = state.target;
    // Short of memory for the scratch copy, the panel cannot be shown: as when it cannot be
    // created, nothing changes.
    state.scratch = new (std::nothrow) MapperInstance;
    if (state.scratch != nullptr) {
        copyInstance(*workingCopy, *state.scratch);
        if (runPanel(state)) {
            // Takes over the whole record, including the rebuilt tables, so nothing has to be
            // computed again here.
            copyInstance(*state.scratch, *workingCopy);
            // OK also switches the adjustment on for this channel and target, even if no slider
            // was moved. The main panel's box is set to agree; it must come after the copy, which
            // would overwrite the flag.
            workingCopy->adjustColor[c][state.target] = 1;
            setInteger(mainControl(state.target == kTargetAlpha ? kAdjustColorAlphaBox
                                                                : kAdjustColorImageBox),
                       1);
        }
        delete state.scratch;
    }
    // Drops the pointer to the deleted scratch copy; with it null, drawAdjustPreview returns at
    // once.
    state = ColorAdjustState{};
    // Runs after Cancel and failures too, since reading back the page may already have changed the
    // working copy.
    refreshPreviews();
}

}  // namespace velluto
