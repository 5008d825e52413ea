// The drawing table's entries.
#include "hostsim/panels/drawing_table.h"

#include <string>

#include "hostsim/panels/panel_canvas.h"
#include "hostsim/panels/panel_font.h"
#include "hostsim/panels/panel_look.h"
#include "hostsim/panels/panel_services.h"

namespace hostsim {

namespace {

// The panel when it can be drawn on now.
Panel *drawablePanel(host::PanelHandle handle, const char *caller) {
    PanelServices *services = PanelServices::active();
    if (services == nullptr) return nullptr;
    Panel *panel = services->findPanel(handle, caller);
    if (panel == nullptr || !panel->open || panel->raster.empty()) return nullptr;
    return panel;
}

std::optional<PanelCanvas> canvasOf(host::PanelHandle handle, const char *caller) {
    Panel *panel = drawablePanel(handle, caller);
    if (panel == nullptr) return std::nullopt;
    return PanelCanvas(*panel);
}

Rgb codeColor(int color) {
    switch (color) {
        case host::kColorBackground:
            return look::kBackground;
        case host::kColorText:
            return look::kText;
        case host::kColorHighlight:
            return look::kHighlight;
        default:
            if (PanelServices *services = PanelServices::active()) {
                services->problem("drawing: unknown colour code " + std::to_string(color));
            }
            return look::kText;
    }
}

void rgbPixel(host::PanelHandle panel, int r, int g, int b, int x, int y) {
    if (auto canvas = canvasOf(panel, "rgbPixel")) canvas->pixel(x, y, {r, g, b});
}

void line(host::PanelHandle panel, int color, int x1, int y1, int x2, int y2) {
    if (auto canvas = canvasOf(panel, "line")) canvas->line(x1, y1, x2, y2, codeColor(color));
}

void box(host::PanelHandle panel, int color, int x, int y, int w, int h) {
    if (auto canvas = canvasOf(panel, "box")) canvas->fill({x, y, w, h}, codeColor(color));
}

void rgbBox(host::PanelHandle panel, int r, int g, int b, int x, int y, int w, int h) {
    if (auto canvas = canvasOf(panel, "rgbBox")) canvas->fill({x, y, w, h}, {r, g, b});
}

// Height 0 draws an engraved separator line; otherwise a frame, raised for indent 0 and sunken
// by `indent` pixels else.
void border(host::PanelHandle panel, int indent, int x, int y, int w, int h) {
    Panel *drawn = drawablePanel(panel, "border");
    if (drawn == nullptr) return;
    drawn->bordersDrawn.push_back({indent, x, y, w, h});
    PanelCanvas canvas(*drawn);
    if (h <= 0) {
        canvas.separator(x, y, w);
    } else if (indent <= 0) {
        canvas.bevel({x, y, w, h}, true);
    } else {
        canvas.bevel({x, y, w, h}, false, indent);
    }
}

int textWidthEntry(host::PanelHandle /*panel*/, const char *text) {
    return text == nullptr ? 0 : textWidth(text);
}

void text(host::PanelHandle panel, const char *text, int color, int x, int y) {
    if (text == nullptr) return;
    Panel *drawn = drawablePanel(panel, "text");
    if (drawn == nullptr) return;
    drawn->textsDrawn.push_back({text, color, x, y});
    PanelCanvas(*drawn).text(text, x, y, codeColor(color));
}

host::DrawingTable table = [] {
    host::DrawingTable drawing{};
    drawing.rgbPixel = &rgbPixel;
    drawing.line = &line;
    drawing.box = &box;
    drawing.rgbBox = &rgbBox;
    drawing.border = &border;
    drawing.textWidth = &textWidthEntry;
    drawing.text = &text;
    return drawing;
}();

}  // namespace

host::DrawingTable *drawingTable() {
    return &table;
}

}  // namespace hostsim
