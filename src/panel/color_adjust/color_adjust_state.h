// The colour adjustment panel while it is open: its scratch copy of the record, the channel and
// target it adjusts, the "Preview" switch and the control handles its handlers use.
#pragma once

#include "host/panel_services.h"
#include "record/mapper_instance.h"

namespace velluto {

inline constexpr int kAdjustPreviewWidth = 160;
inline constexpr int kAdjustPreviewHeight = 120;

struct ColorAdjustState {
    MapperInstance *scratch = nullptr;  // the only record the panel's handlers write
    int channel = 0;
    int target = 0;
    int previewFlag = 1;  // the "Preview" box: apply the scratch copy's tables in the preview
    host::PanelHandle panel = nullptr;
    host::ControlHandle preview = nullptr;
    host::ControlHandle previewBox = nullptr;
    host::ControlHandle brightness = nullptr;
    host::ControlHandle contrast = nullptr;
    host::ControlHandle hue = nullptr;  // the hue sliders exist for the Color image alone
    host::ControlHandle saturation = nullptr;
    host::ControlHandle lightness = nullptr;
};

ColorAdjustState &colorAdjustState();

// The hue, saturation and lightness sliders act on the Color channel's texture image only.
inline bool hasHueSliders(int channel, int target) {
    return channel == kColor && target == kTargetImage;
}

}  // namespace velluto
