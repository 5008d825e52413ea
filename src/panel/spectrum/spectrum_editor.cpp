// Opening the alpha spectrum editor: its controls in the order of its layout, the modal run,
// and on OK the two source popups stored. Everything else reaches the working copy at once.
#include "panel/spectrum/spectrum_editor.h"

#include <cstdint>

#include "panel/envelope_buttons.h"
#include "panel/panel_calls.h"
#include "panel/panel_session.h"
#include "panel/spectrum/spectrum_editor_handlers.h"
#include "panel/spectrum/spectrum_editor_state.h"
#include "panel/spectrum/spectrum_ramp.h"
#include "record/labels.h"
#include "services/module_state.h"
#include "services/panel_state.h"

namespace velluto {

namespace {

constexpr const char *kTitle = " Edit Alpha Spectrum";
constexpr int kPanelWidth = 640;
constexpr int kPanelHeight = 410;
constexpr int kPopupWidth = 330;
constexpr int kPopupX = 220;
// Row k sits at 140 + 30 * k, so row 0 is at 140 and row 6 at 320. An eighth row would land on
// 350, the y of the button row.
constexpr int kKeyRowY = 140;
constexpr int kKeyRowStep = 30;
constexpr int kKeySliderWidth = 20;
// Both slider ranges have to stay within 0 to 255, because the handlers narrow the slider values
// to the block's one-byte fields.
constexpr int kMaxPosition = 100;
constexpr int kMaxAlpha = 255;
constexpr int kKeyNumberWidth = 8;
constexpr int kButtonRowY = 350;
constexpr int kArrowWidth = 20;
constexpr int kBlockButtonWidth = 60;

// Every button shares the one row and differs in label, width, x and handler. The handler gets no
// user data, so it finds the block and channel through spectrumEditorState().
host::ControlHandle addButton(host::PanelHandle panel, const char *label, int width, int x,
                              host::ControlEventCallback handler) {
    host::ControlHandle button =
        addControl(panel, "ButtonControl", areaDescriptor(width, 0), label);
    setEventCallback(button, handler, nullptr);
    placeControl(button, x, kButtonRowY, true);
    return button;
}

// Files the four controls of key k under the same index in four parallel arrays. The callbacks
// receive only a control handle and recover k by searching these arrays, so a handle stored at
// another index would make its control edit the wrong key.
void addKeyRow(SpectrumEditorState &state, int k) {
    host::PanelHandle panel = state.panel;
    const int y = kKeyRowY + kKeyRowStep * k;
    state.position[k] = addControl(panel, "MiniSliderControl",
                                   rangeDescriptor(kKeySliderWidth, 0, kMaxPosition), "");
    setEventCallback(state.position[k], onKeyPosition, nullptr);
    placeControl(state.position[k], 80, y, false);

    state.swatch[k] =
        addControl(panel, "CanvasControl", areaDescriptor(kSwatchWidth, kSwatchHeight), "");
    setDrawCallback(state.swatch[k], drawKeySwatch);
    placeControl(state.swatch[k], 176, y + 1, false);

    state.alpha[k] =
        addControl(panel, "MiniSliderControl", rangeDescriptor(kKeySliderWidth, 0, kMaxAlpha), "");
    setEventCallback(state.alpha[k], onKeyAlpha, nullptr);
    placeControl(state.alpha[k], 232, y, false);

    state.active[k] = addControl(panel, "BoolControl", booleanDescriptor(), "");
    setEventCallback(state.active[k], onKeyActive, nullptr);
    placeControl(state.active[k], 350, y, false);
}

// Creates the controls and stores their handles, which has to be done before
// refreshSpectrumControls() writes values into them. Only the tab row, the source popup and the
// key number get their values here, since that refresh leaves them alone.
void addControls(SpectrumEditorState &state, MapperInstance &m) {
    host::PanelHandle panel = state.panel;
    state.tabRow =
        addControl(panel, "TabChoiceControl", choiceDescriptor(kChannelLabels.labels, 0), "");
    setEventCallback(state.tabRow, onSpectrumTab, nullptr);
    placeControl(state.tabRow, 10, 7, false);
    // The tab row has to show the editor channel from the start: the block buttons read the
    // channel back from it, so a tab left unset could move the editing to another channel.
    setInteger(state.tabRow, state.editorChannel);

    state.sourcePopup = addControl(panel, "PopupControl",
                                   choiceDescriptor(kSpectrumSourceLabels.labels, kPopupWidth),
                                   "Receive Spectrum Source from  ");
    placeControl(state.sourcePopup, kPopupX, 36, true);
    setInteger(state.sourcePopup, m.spectrumSource);

    state.sourceChannelPopup =
        addControl(panel, "PopupControl", choiceDescriptor(kChannelLabels.labels, kPopupWidth),
                   "Spectrum Source Channel  ");
    placeControl(state.sourceChannelPopup, kPopupX, 56, true);

    state.ramp = addControl(panel, "CanvasControl", areaDescriptor(kRampWidth, kRampHeight), "");
    setDrawCallback(state.ramp, drawSpectrumRamp);
    placeControl(state.ramp, 30, 100, false);

    for (int k = 0; k < kKeysPerChannel; ++k) addKeyRow(state, k);

    state.keyNumber = addControl(panel, "InfoControl", textDescriptor(kKeyNumberWidth), "Key No.");
    placeControl(state.keyNumber, 140, kButtonRowY, true);
    showKeyNumber();

    addButton(panel, "<", kArrowWidth, 210, onPreviousBlock);
    addButton(panel, ">", kArrowWidth, 230, onNextBlock);
    addButton(panel, "Add Key", kBlockButtonWidth, 260, onAddBlock);
    addButton(panel, "Del Key", kBlockButtonWidth, 320, onDeleteBlock);

    state.morphEnvelope =
        addControl(panel, "BoolButtonControl", booleanDescriptor(), "Morph Envelope");
    // The user data is the address of the slot inside the working copy, so the working copy must
    // stay where it is for as long as the panel can send events.
    setEventCallback(state.morphEnvelope, singleSlotEnvelopeButton, &m.spectrumMorphEnv);
    placeControl(state.morphEnvelope, 390, kButtonRowY, true);

    state.dynamicMorph = addControl(panel, "BoolControl", booleanDescriptor(), "Dynamic Morph");
    setEventCallback(state.dynamicMorph, onDynamicMorph, nullptr);
    placeControl(state.dynamicMorph, 500, kButtonRowY, false);
}

}  // namespace

// One state for the whole module, built on the first call. The callbacks carry no state of their
// own and all come here for it.
SpectrumEditorState &spectrumEditorState() {
    static SpectrumEditorState state;
    return state;
}

// Checks nothing: it needs a working copy and an index below spectrumCount. Opening starts at
// block 0, the arrow handlers stop at both ends, and the delete handler steps back when the last
// block goes.
SpectrumBlock &currentSpectrumBlock() {
    return *panelSession().workingCopy->spectra[spectrumEditorState().currentBlock];
}

// Builds the panel, fills it from the working copy and runs it. The open call is modal, so the
// handlers do their work inside it and the code after it runs once the panel has closed. Without a
// working copy, panel services or a new panel, it returns before anything is shown.
void openSpectrumEditor() {
    MapperInstance *workingCopy = panelSession().workingCopy;
    host::PanelServices *services = panelServices();
    if (workingCopy == nullptr || services == nullptr) return;
    SpectrumEditorState &state = spectrumEditorState();
    // A fresh state drops the block and channel kept from the last run. Editing begins at block 0
    // and at the channel the main panel shows.
    state = SpectrumEditorState{};
    state.currentBlock = 0;
    state.editorChannel = panelState().currentChannel;

    state.panel = services->create(kTitle, services);
    if (state.panel == nullptr) return;
    panelSession().subPanel = state.panel;
    services->set(state.panel, host::kPanelDrawCallback,
                  reinterpret_cast<void *>(&drawSpectrumDecorations));

    beginSubPanelControls();
    addControls(state, *workingCopy);
    refreshSpectrumControls();
    // The services take the size by address, hence two variables in place of the constants.
    int width = kPanelWidth, height = kPanelHeight;
    services->set(state.panel, host::kPanelWidth, &width);
    services->set(state.panel, host::kPanelHeight, &height);
    // A nonzero answer means OK. The popups are read here, before destroy, while their handles are
    // still valid. The channel popup belongs to the channel now shown: after a move from channel 0
    // to 2, channel 0 was stored on leaving it, and this stores channel 2.
    if (services->open(state.panel, host::kPanelOpenModal) != 0) {
        workingCopy->spectrumSourceChannel[state.editorChannel] =
            static_cast<std::uint8_t>(getInteger(state.sourceChannelPopup));
        workingCopy->spectrumSource = getInteger(state.sourcePopup);
    }
    services->destroy(state.panel);
    panelSession().subPanel = nullptr;
    // The block and channel stay as module state; the handles die with the panel.
    const int block = state.currentBlock, channel = state.editorChannel;
    // The reset sets every handle to null, which makes the ramp and swatch drawing return at once.
    // It would also zero the block and channel, so both are copied out first and put back after.
    state = SpectrumEditorState{};
    state.currentBlock = block;
    state.editorChannel = channel;
}

}  // namespace velluto
