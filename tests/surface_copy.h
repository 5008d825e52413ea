// A panel's picture kept as it is now, to compare with what it shows later.
#pragma once

#include <cairo.h>

#include <memory>

namespace testsupport {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

inline Surface copyOf(cairo_surface_t *surface) {
    Surface copy(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
                                   cairo_image_surface_get_height(surface)),
        &cairo_surface_destroy);
    cairo_t *cairo = cairo_create(copy.get());
    cairo_set_source_surface(cairo, surface, 0, 0);
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    cairo_surface_flush(copy.get());
    return copy;
}

}  // namespace testsupport
