// The panel's frame.
#include "hostsim/panels/panel_painter.h"

#include "hostsim/panels/panel_font.h"
#include "hostsim/panels/panel_look.h"

namespace hostsim {

namespace {

using namespace look;

// The face is filled first and the edges go over it: light along the top and left, dark along the
// bottom and right, so the button looks raised. The dark edges come last and therefore own the
// corners they share with the light ones.
void paintCloseButton(Raster &raster, const PixelRect &rect, const char *text) {
    const PixelRect everywhere{0, 0, raster.width(), raster.height()};
    raster.fill(rect, kFace, everywhere);
    raster.fill({rect.x, rect.y, rect.width, 1}, kHighlight, everywhere);
    raster.fill({rect.x, rect.y, 1, rect.height}, kHighlight, everywhere);
    raster.fill({rect.x, rect.bottom() - 1, rect.width, 1}, kShadow, everywhere);
    raster.fill({rect.right() - 1, rect.y, 1, rect.height}, kShadow, everywhere);
    drawText(raster.cairo(), text, rect.x + (rect.width - textWidth(text)) / 2,
             rect.y + (rect.height - textHeight()) / 2, kText);
}

}  // namespace

PixelRect cancelButtonRect(const Panel &panel) {
    // Centres the button in the strip, measured up from the raster's bottom, so the result holds
    // only once paintFrame() has sized the raster.
    const int top =
        panel.raster.height() - kButtonStripHeight + (kButtonStripHeight - kCloseButtonHeight) / 2;
    return {panel.raster.width() - kPanelMargin - kCloseButtonWidth, top, kCloseButtonWidth,
            kCloseButtonHeight};
}

PixelRect okButtonRect(const Panel &panel) {
    // Placed from Cancel, one margin and one button width to its left; moving Cancel moves OK with
    // it.
    const PixelRect cancel = cancelButtonRect(panel);
    return {cancel.x - kPanelMargin - kCloseButtonWidth, cancel.y, kCloseButtonWidth,
            kCloseButtonHeight};
}

void paintFrame(Panel &panel, int width, int height) {
    Raster &raster = panel.raster;
    const int rasterHeight = kTitleBarHeight + height + kButtonStripHeight;
    // A repaint at the same size keeps the raster; the background fill below covers the old
    // pixels.
    if (raster.width() != width || raster.height() != rasterHeight) {
        raster.resize(width, rasterHeight);
    }
    if (raster.empty()) return;
    const PixelRect everywhere{0, 0, raster.width(), raster.height()};
    raster.fill(everywhere, kBackground, everywhere);
    raster.fill({0, 0, width, kTitleBarHeight}, kTitleBar, everywhere);
    drawText(raster.cairo(), panel.title, kPanelMargin, (kTitleBarHeight - textHeight()) / 2,
             kTitleText);

    // A dark line over a light one separates the strip from the plug-in's area.
    const int stripTop = kTitleBarHeight + height;
    raster.fill({0, stripTop, width, 1}, kShadow, everywhere);
    raster.fill({0, stripTop + 1, width, 1}, kHighlight, everywhere);
    paintCloseButton(raster, okButtonRect(panel), "OK");
    paintCloseButton(raster, cancelButtonRect(panel), "Cancel");
}

}  // namespace hostsim
