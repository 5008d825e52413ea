// How each control type looks: a label, then its check box, field, slider, popup, row of
// buttons or tabs, button face, vector fields or colour swatch; ghosted controls in grey.
#pragma once

#include <string>

#include "hostsim/panels/panel_canvas.h"

namespace hostsim {

// A number as a field shows it: at least one decimal, at most six significant digits.
std::string formatNumber(double value);

// Draws the control in its present state; a hidden control is erased to the background.
void paintControl(PanelCanvas &canvas, const Control &control);
// Fills the control's place with the background.
void eraseControl(PanelCanvas &canvas, const Control &control);

}  // namespace hostsim
