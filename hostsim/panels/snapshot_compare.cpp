// Snapshot comparison.
#include "hostsim/panels/snapshot_compare.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace hostsim {

// Measures how far two images differ, pixel by pixel, and loads a stored PNG in the format this
// needs. The comparison reads pixels as 32-bit words, so loadSnapshot() first turns an image that
// is not ARGB32 into one. A null surface or unequal sizes end the comparison early with sizesMatch
// false, so a caller has to look at that before taking zero differingPixels as a match.
SnapshotDifference compareSnapshots(cairo_surface_t *actual, cairo_surface_t *expected,
                                    int channelTolerance) {
    SnapshotDifference difference;
    if (actual == nullptr || expected == nullptr) return difference;
    cairo_surface_flush(actual);
    cairo_surface_flush(expected);
    difference.width = cairo_image_surface_get_width(actual);
    difference.height = cairo_image_surface_get_height(actual);
    difference.sizesMatch = difference.width == cairo_image_surface_get_width(expected) &&
                            difference.height == cairo_image_surface_get_height(expected);
    if (!difference.sizesMatch) return difference;
    const unsigned char *a = cairo_image_surface_get_data(actual);
    const unsigned char *b = cairo_image_surface_get_data(expected);
    const int strideA = cairo_image_surface_get_stride(actual);
    const int strideB = cairo_image_surface_get_stride(expected);
    if (a == nullptr || b == nullptr) return difference;
    for (int y = 0; y < difference.height; ++y) {
        const auto *rowA = reinterpret_cast<const std::uint32_t *>(a + y * strideA);
        const auto *rowB = reinterpret_cast<const std::uint32_t *>(b + y * strideB);
        for (int x = 0; x < difference.width; ++x) {
            int largest = 0;
            // Alpha is compared along with the three colours, and the pixel is judged by its worst
            // channel, so it counts once however many channels stray. With a tolerance of 3,
            // differences of 3, 0, 1 and 0 pass, while a 4 in one channel counts the pixel.
            for (int shift = 0; shift < 32; shift += 8) {
                const int channelA = static_cast<int>(rowA[x] >> shift & 0xff);
                const int channelB = static_cast<int>(rowB[x] >> shift & 0xff);
                largest = std::max(largest, std::abs(channelA - channelB));
            }
            difference.largestDifference = std::max(difference.largestDifference, largest);
            if (largest > channelTolerance) ++difference.differingPixels;
        }
    }
    return difference;
}

cairo_surface_t *loadSnapshot(const std::string &pngPath) {
    cairo_surface_t *surface = cairo_image_surface_create_from_png(pngPath.c_str());
    // Cairo hands back a surface in an error state rather than null, and that one must be
    // destroyed too.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32) return surface;
    // An RGB24 file reads back without alpha; compare it in the raster's own format.
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    cairo_surface_t *converted = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t *cairo = cairo_create(converted);
    // Painting an RGB24 source onto the new image sets alpha to 0xff; RGB24 itself leaves the top
    // byte undefined, and the comparison would read it.
    cairo_set_source_surface(cairo, surface, 0, 0);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    return converted;
}

}  // namespace hostsim
