// The colour adjustment panel's 160 x 120 preview: the chosen image of the scratch copy, or a
// ramp without one, with flips, negative and, while "Preview" is on, the adjustment tables.
#pragma once

#include "host/panel_services.h"
#include "record/mapper_instance.h"

namespace velluto {

struct PreviewColor {
    int r, g, b;
};

// The colour of preview pixel (x, y) for `channel` and `target` of `record`; `adjust` applies
// the record's tables. Images are sampled through the host's image list.
PreviewColor adjustPreviewColor(const MapperInstance &record, int channel, int target, bool adjust,
                                int x, int y);

// Draw callback of the preview canvas: every pixel through the host, then "(none)" when the
// side has no image.
void drawAdjustPreview(host::ControlHandle canvas);

}  // namespace velluto
