// Where a control lies on its panel: label width, the whole control, the part that takes input
// and its sub-parts; the host's layout of unplaced controls and the size of a panel that fits
// its controls. Everything is in panel pixels.
#pragma once

#include <vector>

#include "hostsim/panels/panel_model.h"

namespace hostsim {

struct ControlGeometry {
    int labelWidth = 0;
    PixelRect whole;  // label included
    PixelRect value;  // the field, box, button or row the user acts on
};

// Buttons carry their label on their face and report no label width.
int labelWidthOf(const Control &control);
ControlGeometry controlGeometry(const Control &control);
// Sub-parts of the value: one per item of a row of tabs or buttons, one per field of a vector
// or colour (then the swatch), the number field and the track of a slider; else the value.
std::vector<PixelRect> valueParts(const Control &control);
// Top left of where the plug-in draws in a canvas (tags 5 and 6); the value's top left else.
int originX(const Control &control);
int originY(const Control &control);

// Lays out every control the plug-in did not place in one column, value fields lined up.
void layoutUnplacedControls(Panel &panel);
int panelWidth(const Panel &panel);   // the plug-in's width, or one that fits the controls
int panelHeight(const Panel &panel);  // likewise

}  // namespace hostsim
