// The alpha spectrum editor's module-wide state: the block and channel being edited, which
// outlive the editor only until it opens again, and the handles of the open editor's controls.
#pragma once

#include <algorithm>
#include <iterator>

#include "host/panel_services.h"
#include "record/constants.h"
#include "record/mapper_instance.h"

namespace velluto {

struct SpectrumEditorState {
    int currentBlock = 0;   // index into the working copy's spectra
    int editorChannel = 0;  // whose keys are shown; the editor's own tab row changes it
    host::PanelHandle panel = nullptr;
    host::ControlHandle tabRow = nullptr;
    host::ControlHandle sourcePopup = nullptr;         // "Receive Spectrum Source from  "
    host::ControlHandle sourceChannelPopup = nullptr;  // "Spectrum Source Channel  "
    host::ControlHandle ramp = nullptr;
    host::ControlHandle position[kKeysPerChannel] = {};
    host::ControlHandle swatch[kKeysPerChannel] = {};
    host::ControlHandle alpha[kKeysPerChannel] = {};
    host::ControlHandle active[kKeysPerChannel] = {};
    host::ControlHandle keyNumber = nullptr;
    host::ControlHandle morphEnvelope = nullptr;
    host::ControlHandle dynamicMorph = nullptr;
};

SpectrumEditorState &spectrumEditorState();

// The block being edited, in the working copy.
SpectrumBlock &currentSpectrumBlock();

// The key whose control this is: its row in `controls`, or -1.
inline int keyOfControl(const host::ControlHandle (&controls)[kKeysPerChannel],
                        host::ControlHandle control) {
    const auto *found = std::find(std::begin(controls), std::end(controls), control);
    return found == std::end(controls) ? -1 : static_cast<int>(found - std::begin(controls));
}

}  // namespace velluto
