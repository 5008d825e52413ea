// Drawing in panel pixels.
#include "hostsim/panels/panel_canvas.h"

#include <algorithm>
#include <cstdlib>

#include "hostsim/panels/panel_font.h"
#include "hostsim/panels/panel_look.h"

namespace hostsim {

// Turns drawing given in panel pixels into raster pixels by adding the origin of area_, the band
// between title bar and button strip, and clips it to that band. Shapes reach the raster's own
// operations through pixel and fill, while text goes through cairo with a clip set between save
// and restore. The canvas keeps a reference and a rectangle worked out once, so it must not
// outlive the raster or a change of the panel's size.
PanelCanvas::PanelCanvas(Panel &panel) : PanelCanvas(panel, panel.raster) {}

// The area is measured from panel.raster even when the drawing goes to another raster. A panel
// raster of 200 x 152 gives {0, 20, 200, 100}, since 152 - 20 - 32 is 100.
PanelCanvas::PanelCanvas(Panel &panel, Raster &raster)
    : raster_(raster),
      area_{0, look::kTitleBarHeight, panel.raster.width(),
            panel.raster.height() - look::kTitleBarHeight - look::kButtonStripHeight} {}

PixelRect PanelCanvas::toRaster(const PixelRect &rect) const {
    return {rect.x + area_.x, rect.y + area_.y, rect.width, rect.height};
}

void PanelCanvas::pixel(int x, int y, Rgb color) {
    raster_.setPixel(x + area_.x, y + area_.y, color, area_);
}

void PanelCanvas::fill(const PixelRect &rect, Rgb color) {
    raster_.fill(toRaster(rect), color, area_);
}

void PanelCanvas::line(int x1, int y1, int x2, int y2, Rgb color) {
    // Bresenham: exact pixels, no smoothing, as a panel's lines are.
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int stepX = x1 < x2 ? 1 : -1;
    const int stepY = y1 < y2 ? 1 : -1;
    // With dy kept negative, one error term serves both axes and all directions. From (0, 0) to
    // (3, 1) it starts at 3 - 1 = 2 and the pixels are (0, 0), (1, 0), (2, 1), (3, 1).
    int error = dx + dy;
    for (;;) {
        pixel(x1, y1, color);
        if (x1 == x2 && y1 == y2) return;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x1 += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y1 += stepY;
        }
    }
}

void PanelCanvas::bevel(const PixelRect &rect, bool raised, int thickness) {
    const Rgb topLeft = raised ? look::kHighlight : look::kShadow;
    const Rgb bottomRight = raised ? look::kShadow : look::kHighlight;
    // Stops before the rings cross in a small rect: at height 3 only i = 0 and i = 1 are drawn,
    // whatever the thickness.
    for (int i = 0; i < thickness && 2 * i < rect.width && 2 * i < rect.height; ++i) {
        const int left = rect.x + i;
        const int top = rect.y + i;
        const int right = rect.right() - 1 - i;
        const int bottom = rect.bottom() - 1 - i;
        fill({left, top, right - left + 1, 1}, topLeft);
        fill({left, top, 1, bottom - top + 1}, topLeft);
        // Drawn after the top and left edges, so the corners they share take the bottomRight
        // colour.
        fill({left, bottom, right - left + 1, 1}, bottomRight);
        fill({right, top, 1, bottom - top + 1}, bottomRight);
    }
}

void PanelCanvas::separator(int x, int y, int width) {
    fill({x, y, width, 1}, look::kShadow);
    fill({x, y + 1, width, 1}, look::kHighlight);
}

void PanelCanvas::text(std::string_view text, int x, int y, Rgb color) {
    cairo_t *cairo = raster_.cairo();
    if (cairo == nullptr) return;
    cairo_save(cairo);
    cairo_rectangle(cairo, area_.x, area_.y, area_.width, area_.height);
    cairo_clip(cairo);
    drawText(cairo, text, x + area_.x, y + area_.y, color);
    cairo_restore(cairo);
}

void PanelCanvas::textIn(std::string_view text, const PixelRect &rect, int inset, Rgb color) {
    cairo_t *cairo = raster_.cairo();
    if (cairo == nullptr) return;
    const PixelRect target = toRaster(rect);
    cairo_save(cairo);
    cairo_rectangle(cairo, area_.x, area_.y, area_.width, area_.height);
    cairo_clip(cairo);
    // A second clip narrows the first, so text stays inside both the area and rect.
    cairo_rectangle(cairo, target.x, target.y, target.width, target.height);
    cairo_clip(cairo);
    drawText(cairo, text, target.x + inset, target.y + (target.height - textHeight()) / 2, color);
    cairo_restore(cairo);
}

void PanelCanvas::textCentred(std::string_view text, const PixelRect &rect, Rgb color) {
    textIn(text, rect, (rect.width - textWidth(text)) / 2, color);
}

void PanelCanvas::layOver(Raster &layer, const PixelRect &rect) {
    const PixelRect target = toRaster(rect);
    const int x0 = std::max(target.x, area_.x);
    const int y0 = std::max(target.y, area_.y);
    const int x1 = std::min(target.right(), area_.right());
    const int y1 = std::min(target.bottom(), area_.bottom());
    if (x1 > x0 && y1 > y0) raster_.layOver(layer, {x0, y0, x1 - x0, y1 - y0});
}

}  // namespace hostsim
