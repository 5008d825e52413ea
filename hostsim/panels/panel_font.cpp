// Text measurement and drawing with pango on a context of its own: no hinting and fixed font
// options, so results do not follow the desktop's settings.
#include "hostsim/panels/panel_font.h"

#include <pango/pangocairo.h>

#include <string>
#include <unordered_map>

namespace hostsim {

namespace {

// Measures and draws text through one pango layout, so widths and drawn text come from the same
// font settings. The context is built on first use and then shared by all the functions here. Each
// withText call replaces the layout's text, so a returned layout is good only until the next call,
// and calls must not overlap between threads.
struct FontContext {
    PangoContext *context = nullptr;
    PangoLayout *layout = nullptr;

    FontContext() {
        PangoFontMap *fontMap = pango_cairo_font_map_new();
        context = pango_font_map_create_context(fontMap);
        g_object_unref(fontMap);  // the context holds it

        cairo_font_options_t *options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        pango_cairo_context_set_resolution(context, 96.0);

        PangoFontDescription *font = pango_font_description_new();
        pango_font_description_set_family(font, kPanelFontFamily);
        // An absolute size is in device units times PANGO_SCALE, so the resolution set above does
        // not scale it.
        pango_font_description_set_absolute_size(font, kPanelFontPixels * PANGO_SCALE);
        pango_context_set_font_description(context, font);
        // The context keeps its own copy of the description.
        pango_font_description_free(font);

        // Made last, so that it starts from the finished context.
        layout = pango_layout_new(context);
    }
    ~FontContext() {
        g_object_unref(layout);
        g_object_unref(context);
    }

    PangoLayout *withText(std::string_view text) {
        // The length is passed because a string_view need not end in a null character.
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        return layout;
    }
};

FontContext &fontContext() {
    static FontContext context;
    return context;
}

}  // namespace

int textWidth(std::string_view text) {
    if (text.empty()) return 0;
    // Places of controls are asked for again and again (every label's width), and measuring
    // is the costly part of it; the texts are few and their widths never change.
    constexpr std::size_t kMostRemembered = 1024;
    static std::unordered_map<std::string, int> measured;
    const std::string key(text);
    if (const auto found = measured.find(key); found != measured.end()) return found->second;
    PangoRectangle logical{};
    pango_layout_get_pixel_extents(fontContext().withText(text), nullptr, &logical);
    if (measured.size() >= kMostRemembered) measured.clear();
    measured.emplace(key, logical.width);
    return logical.width;
}

int textHeight() {
    PangoRectangle logical{};
    // The logical height belongs to the font's line, not to the ink of these two letters.
    pango_layout_get_pixel_extents(fontContext().withText("Ag"), nullptr, &logical);
    return logical.height;
}

void drawText(cairo_t *cairo, std::string_view text, double x, double y, Rgb color) {
    if (cairo == nullptr || text.empty()) return;
    PangoLayout *layout = fontContext().withText(text);
    cairo_save(cairo);
    cairo_set_source_rgb(cairo, color.r / 255.0, color.g / 255.0, color.b / 255.0);
    cairo_move_to(cairo, x, y);
    pango_cairo_show_layout(cairo, layout);
    cairo_restore(cairo);
}

}  // namespace hostsim
