// Drawing in panel pixels on a panel's raster: the plug-in's area sits below the title bar
// and everything drawn there is clipped to it.
#pragma once

#include <string_view>

#include "hostsim/panels/panel_model.h"

namespace hostsim {

class PanelCanvas {
  public:
    explicit PanelCanvas(Panel &panel);
    // Drawing on another raster of the panel's size, in the same coordinates.
    PanelCanvas(Panel &panel, Raster &raster);

    // The plug-in's area in raster pixels.
    PixelRect area() const { return area_; }

    void pixel(int x, int y, Rgb color);
    void fill(const PixelRect &rect, Rgb color);
    // One-pixel line, both ends included.
    void line(int x1, int y1, int x2, int y2, Rgb color);
    // A bevel `thickness` pixels wide inside rect: light top and left when raised.
    void bevel(const PixelRect &rect, bool raised, int thickness = 1);
    // An engraved horizontal line, two pixels high.
    void separator(int x, int y, int width);
    void text(std::string_view text, int x, int y, Rgb color);
    // Text centred vertically in rect, starting `inset` pixels from its left, cut at its right.
    void textIn(std::string_view text, const PixelRect &rect, int inset, Rgb color);
    void textCentred(std::string_view text, const PixelRect &rect, Rgb color);
    // Lays `layer`, a raster of the panel's size, over this one within rect.
    void layOver(Raster &layer, const PixelRect &rect);

  private:
    PixelRect toRaster(const PixelRect &rect) const;

    Raster &raster_;
    PixelRect area_;
};

}  // namespace hostsim
