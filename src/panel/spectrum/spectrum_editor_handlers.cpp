/*
 * Turns the events of the editor's controls into changes of the working copy and redraws whatever
 * shows the changed value. The slider and checkbox handlers find their key from the control
 * handle, write a field of the current block and redraw the dependent controls. The tab and block
 * handlers change which channel or block is shown and share one view switch, which stores the
 * source channel before it refreshes the controls. Block, channel and handles come from the shared
 * editor state, so these functions need an open editor and a working copy.
 */
#include "panel/spectrum/spectrum_editor_handlers.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "panel/panel_calls.h"
#include "panel/panel_session.h"
#include "panel/spectrum/spectrum_block_list.h"
#include "panel/spectrum/spectrum_editor_state.h"
#include "panel/spectrum/spectrum_ramp.h"
#include "record/record_ownership.h"
#include "services/module_state.h"

namespace velluto {

namespace {

// Room for two ints at their longest: 11 + 3 + 11 characters and the terminator make 26.
constexpr int kKeyNumberSize = 32;
constexpr const char *kAddRefused = "Cannot add a spectrum key";
constexpr const char *kListFull = "The spectrum already holds %d keys, the most it can.";
constexpr int kMessageSize = 80;
constexpr const char *kNoMemory = "There is not enough memory for another key.";

MapperInstance &workingCopy() {
    return *panelSession().workingCopy;
}

// Picks key k of the channel being edited out of a block's flat array and answers a reference, so
// callers can assign to it. The array's size is part of the parameter type, so an array of another
// length does not compile. k must be a valid row; callers reject -1 first.
std::uint8_t &keyField(std::uint8_t (&field)[kChannelCount * kKeysPerChannel], int k) {
    return field[keyIndex(spectrumEditorState().editorChannel, k)];
}

// The source channel popup shows the editor channel's setting; leaving the channel or the
// block stores what it shows.
void storeSourceChannel() {
    const SpectrumEditorState &state = spectrumEditorState();
    workingCopy().spectrumSourceChannel[state.editorChannel] =
        static_cast<std::uint8_t>(getInteger(state.sourceChannelPopup));
}

// The common tail of the tab row and the block buttons.
void switchView() {
    SpectrumEditorState &state = spectrumEditorState();
    // Has to come first, while editorChannel still names the channel being left and the popup
    // still shows its setting. After the next line the old setting would be stored under the new
    // channel, and the refresh below overwrites the popup.
    storeSourceChannel();
    // The clamp keeps the channel a valid index into the per-channel arrays whatever the tab row
    // answers. After a block button the tab is unchanged, so the channel stays the same.
    state.editorChannel = std::clamp(getInteger(state.tabRow), 0, kChannelCount - 1);
    drawSpectrumDecorations(state.panel);
    drawControl(state.ramp, host::kDrawRefresh);
    refreshSpectrumControls();
}

// Called only for a result other than Added, so the else branch means NoMemory. Without a message
// service the refusal passes silently.
void reportRefusedAddition(AddBlockResult result) {
    const host::MessageService *messages = hostServices().messages;
    if (messages == nullptr) return;
    char reason[kMessageSize];
    if (result == AddBlockResult::ListFull) {
        std::snprintf(reason, sizeof reason, kListFull, kSpectrumCapacity);
    } else {
        std::snprintf(reason, sizeof reason, "%s", kNoMemory);
    }
    messages->error(kAddRefused, reason);
}

}  // namespace

void refreshSpectrumControls() {
    const SpectrumEditorState &state = spectrumEditorState();
    const MapperInstance &m = workingCopy();
    const SpectrumBlock &block = currentSpectrumBlock();
    const int c = state.editorChannel;
    setInteger(state.sourceChannelPopup, m.spectrumSourceChannel[c]);
    for (int k = 0; k < kKeysPerChannel; ++k) {
        setInteger(state.position[k], block.position[keyIndex(c, k)]);
        setInteger(state.alpha[k], block.alpha[keyIndex(c, k)]);
        setInteger(state.active[k], block.active[keyIndex(c, k)]);
        // The swatch takes its grey from the block rather than from the slider, so it needs a
        // redraw of its own.
        drawControl(state.swatch[k], host::kDrawRefresh);
        // The sliders of an inactive key are ghosted but still show its stored position and alpha,
        // which return to use when the key is switched on again.
        const int mode = block.active[keyIndex(c, k)] == 0 ? host::kDrawGhost : host::kDrawShow;
        drawControl(state.position[k], mode);
        drawControl(state.alpha[k], mode);
    }
    // The button reflects whether an envelope exists; there is no separate flag to keep in step.
    setInteger(state.morphEnvelope, m.spectrumMorphEnv.envelope != nullptr ? 1 : 0);
    setInteger(state.dynamicMorph, m.dynamicMorph);
}

void showKeyNumber() {
    const SpectrumEditorState &state = spectrumEditorState();
    char text[kKeyNumberSize];
    // Shows the last index rather than the count: the first of three blocks reads "0 / 2".
    std::snprintf(text, sizeof text, "%d / %d", state.currentBlock,
                  workingCopy().spectrumCount - 1);
    setText(state.keyNumber, text);
}

void onSpectrumTab(host::ControlHandle, void *) {
    switchView();
}

void onPreviousBlock(host::ControlHandle, void *) {
    SpectrumEditorState &state = spectrumEditorState();
    if (state.currentBlock > 0) --state.currentBlock;
    switchView();
    showKeyNumber();
}

void onNextBlock(host::ControlHandle, void *) {
    SpectrumEditorState &state = spectrumEditorState();
    // The index stops at the last block and does not wrap round to 0.
    if (state.currentBlock < workingCopy().spectrumCount - 1) ++state.currentBlock;
    switchView();
    showKeyNumber();
}

void onAddBlock(host::ControlHandle, void *) {
    SpectrumEditorState &state = spectrumEditorState();
    const AddBlockResult result = insertBlockCopy(workingCopy(), state.currentBlock);
    if (result != AddBlockResult::Added) {
        reportRefusedAddition(result);
        return;
    }
    // Steps onto the copy. Adding at block 1 of three gives four blocks with 1 and 2 alike, and
    // editing goes on in 2, so the original in 1 keeps its values.
    ++state.currentBlock;
    switchView();
    showKeyNumber();
}

void onDeleteBlock(host::ControlHandle, void *) {
    SpectrumEditorState &state = spectrumEditorState();
    MapperInstance &m = workingCopy();
    SpectrumBlock *dropped = deleteBlock(m, state.currentBlock);
    // Null means the list held a single block. That block stays, so there is always one to edit.
    if (dropped == nullptr) return;
    // Released at once unless a record still holds it (the instance until the commit).
    releaseDroppedBlocks(&dropped, 1);
    // spectrumCount is already the lowered count. Deleting block 2 of three leaves a count of 2,
    // so index 2 is past the end and becomes 1. Deleting block 0 keeps index 0, which now holds
    // the former block 1.
    if (state.currentBlock == m.spectrumCount) --state.currentBlock;
    switchView();
    showKeyNumber();
}

void onKeyPosition(host::ControlHandle control, void *) {
    // One callback serves all rows, and the handle tells which row was moved. A handle that is not
    // in the array gives -1 and is ignored.
    const int k = keyOfControl(spectrumEditorState().position, control);
    if (k < 0) return;
    keyField(currentSpectrumBlock().position, k) = static_cast<std::uint8_t>(getInteger(control));
    drawControl(spectrumEditorState().ramp, host::kDrawRefresh);
}

void onKeyAlpha(host::ControlHandle control, void *) {
    const SpectrumEditorState &state = spectrumEditorState();
    const int k = keyOfControl(state.alpha, control);
    if (k < 0) return;
    keyField(currentSpectrumBlock().alpha, k) = static_cast<std::uint8_t>(getInteger(control));
    // Alpha shows in two places, the key's own swatch and the ramp; a position change needs only
    // the ramp.
    drawControl(state.swatch[k], host::kDrawRefresh);
    drawControl(state.ramp, host::kDrawRefresh);
}

void onKeyActive(host::ControlHandle control, void *) {
    const SpectrumEditorState &state = spectrumEditorState();
    const int k = keyOfControl(state.active, control);
    if (k < 0) return;
    MapperInstance &m = workingCopy();
    const auto flag = static_cast<std::uint8_t>(getInteger(control));
    keyField(currentSpectrumBlock().active, k) = flag;
    // With Dynamic Morph the blended keys take block 0's flags, so every block shares them.
    if (m.dynamicMorph == 1) {
        for (int b = 0; b < m.spectrumCount; ++b) {
            m.spectra[b]->active[keyIndex(state.editorChannel, k)] = flag;
        }
    }
    const int mode = flag == 1 ? host::kDrawShow : host::kDrawGhost;
    drawControl(state.position[k], mode);
    drawControl(state.swatch[k], mode);
    drawControl(state.alpha[k], mode);
    // Only active keys shape the curve and carry a marker, so the ramp is redrawn after the flag
    // is stored.
    drawControl(state.ramp, host::kDrawRefresh);
}

void onDynamicMorph(host::ControlHandle control, void *) {
    workingCopy().dynamicMorph = getInteger(control);
}

}  // namespace velluto
