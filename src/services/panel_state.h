// What the settings panel keeps between its openings: the page it shows (the current channel)
// and the image whose tone tables its colour panel edits (the current target), the channel
// copied for pasting, the preset file name of the file buttons and the images directory its
// requester starts in.
//
// The panel owns this state and alone reads it. Nothing else writes it, with the exceptions
// users of the panel expect: activating the shader handler starts the panel on Color and
// learns the images directory, and object-file loads, preset loads and frame preparation
// with a colour adjustment envelope put the page back on Color's texture image
// (resetCurrentChannel).
#pragma once

#include "record/constants.h"

namespace velluto {

inline constexpr int kPresetNameSize = 80;

struct PanelState {
    int currentChannel = 0;
    int currentTarget = 0;  // kTargetImage or kTargetAlpha
    int channelClipboard = 0;
    char presetFileName[kPresetNameSize] = "*.vlt";
    char imageDirectory[kImageNameSize] = {};
};

// Constant-initialised, shared by every instance; the host calls one thing at a time.
extern PanelState thePanelState;

inline PanelState &panelState() {
    return thePanelState;
}

// The current channel and target back to Color's texture image.
inline void resetCurrentChannel() {
    thePanelState.currentChannel = 0;
    thePanelState.currentTarget = kTargetImage;
}

}  // namespace velluto
