// The drawing table's entries.
#include "hostsim/panels/drawing_table.h"

#include <optional>
#include <string>

#include "hostsim/panels/panel_canvas.h"
#include "hostsim/panels/panel_font.h"
#include "hostsim/panels/panel_look.h"
#include "hostsim/panels/panel_services.h"

namespace hostsim {

namespace {

// A panel that can be drawn on now. What its draw callback draws (outside the canvases' own
// drawing) is also kept, to be laid again over controls drawn anew later.
struct DrawingTarget {
    // Held by reference, so a target is meant for use within the one table call that obtained it.
    Panel &panel;

    // Runs the given drawing once on the panel's canvas and, when the panel is collecting
    // decorations and no canvas is drawing, a second time on a canvas built over
    // panel.decorations. The callable may therefore run twice and should do nothing but draw.
    template <class Draw>
    void draw(Draw drawing) const {
        PanelCanvas canvas(panel);
        drawing(canvas);
        if (panel.drawingDecorations && panel.canvasesDrawing == 0 && !panel.decorations.empty()) {
            PanelCanvas kept(panel, panel.decorations);
            drawing(kept);
        }
    }
};

// The common gate of the entries that draw. Without active services, a known handle, an open panel
// and a raster with content it answers nothing, and the entry returns without drawing. The
// caller's name is passed on to findPanel.
std::optional<DrawingTarget> targetOf(host::PanelHandle handle, const char *caller) {
    PanelServices *services = PanelServices::active();
    if (services == nullptr) return std::nullopt;
    Panel *panel = services->findPanel(handle, caller);
    if (panel == nullptr || !panel->open || panel->raster.empty()) return std::nullopt;
    return DrawingTarget{*panel};
}

Rgb codeColor(int color) {
    switch (color) {
        case host::kColorBackground:
            return look::kBackground;
        case host::kColorText:
            return look::kText;
        case host::kColorHighlight:
            return look::kHighlight;
        // An unknown code is reported when services are active, and drawing goes on in the text
        // colour rather than being dropped.
        default:
            if (PanelServices *services = PanelServices::active()) {
                services->problem("drawing: unknown colour code " + std::to_string(color));
            }
            return look::kText;
    }
}

// Takes its colour as three channels, so no colour code is looked up; rgbBox does the same.
void rgbPixel(host::PanelHandle panel, int r, int g, int b, int x, int y) {
    if (auto target = targetOf(panel, "rgbPixel")) {
        target->draw([&](PanelCanvas &canvas) { canvas.pixel(x, y, {r, g, b}); });
    }
}

void line(host::PanelHandle panel, int color, int x1, int y1, int x2, int y2) {
    if (auto target = targetOf(panel, "line")) {
        // The code is resolved outside the lambda because draw may run the lambda twice; inside,
        // an unknown code could be reported twice for one call. box and text follow the same
        // order.
        const Rgb ink = codeColor(color);
        target->draw([&](PanelCanvas &canvas) { canvas.line(x1, y1, x2, y2, ink); });
    }
}

void box(host::PanelHandle panel, int color, int x, int y, int w, int h) {
    if (auto target = targetOf(panel, "box")) {
        const Rgb ink = codeColor(color);
        target->draw([&](PanelCanvas &canvas) { canvas.fill({x, y, w, h}, ink); });
    }
}

void rgbBox(host::PanelHandle panel, int r, int g, int b, int x, int y, int w, int h) {
    if (auto target = targetOf(panel, "rgbBox")) {
        target->draw([&](PanelCanvas &canvas) { canvas.fill({x, y, w, h}, {r, g, b}); });
    }
}

// Height 0 draws an engraved separator line; otherwise a frame, raised for indent 0 and sunken
// by `indent` pixels else.
void border(host::PanelHandle panel, int indent, int x, int y, int w, int h) {
    auto target = targetOf(panel, "border");
    if (!target) return;
    target->draw([&](PanelCanvas &canvas) {
        // The tests are "at most zero", so a negative height also gives a separator and a negative
        // indent also gives a raised frame.
        if (h <= 0) {
            canvas.separator(x, y, w);
        } else if (indent <= 0) {
            canvas.bevel({x, y, w, h}, true);
        } else {
            canvas.bevel({x, y, w, h}, false, indent);
        }
    });
}

// Measures without looking up the panel, so it answers for any handle, even with no panel open. A
// null text has width 0.
int textWidthEntry(host::PanelHandle /*panel*/, const char *text) {
    return text == nullptr ? 0 : textWidth(text);
}

void text(host::PanelHandle panel, const char *text, int color, int x, int y) {
    // A null text returns before the panel lookup, so nothing is drawn and findPanel is not
    // called.
    if (text == nullptr) return;
    if (auto target = targetOf(panel, "text")) {
        const Rgb ink = codeColor(color);
        target->draw([&](PanelCanvas &canvas) { canvas.text(text, x, y, ink); });
    }
}

// Built once, during static initialisation. Starting from an empty-braced table means an entry
// that is not assigned below is null rather than indeterminate, so a new entry of the host's table
// also needs its line here.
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

// Hands out the same table on every call. It stays owned by this module, so callers must not free
// it.
host::DrawingTable *drawingTable() {
    return &table;
}

}  // namespace hostsim
