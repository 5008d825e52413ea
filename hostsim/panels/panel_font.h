// The one font of the stand-in panels, picked by name and pixel size so that label widths and
// snapshots come out the same on every machine that has it.
#pragma once

#include <cairo.h>

#include <string_view>

#include "hostsim/panels/raster.h"

namespace hostsim {

inline constexpr const char *kPanelFontFamily = "DejaVu Sans";
inline constexpr int kPanelFontPixels = 11;

// Logical width in pixels, trailing blanks included.
int textWidth(std::string_view text);
// Height of one line of text.
int textHeight();
// Draws `text` with the top left of its line at (x, y).
void drawText(cairo_t *cairo, std::string_view text, double x, double y, Rgb color);

}  // namespace hostsim
