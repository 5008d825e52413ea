// Comparing a panel's raster with a stored snapshot, within a tolerance: fonts can differ
// slightly between machines, layouts and colours must not.
#pragma once

#include <cairo.h>

#include <string>

namespace hostsim {

struct SnapshotDifference {
    bool sizesMatch = false;
    int width = 0;
    int height = 0;
    long differingPixels = 0;   // pixels where some channel differs by more than the tolerance
    int largestDifference = 0;  // over all channels of all pixels
};

// `channelTolerance` is how far a channel may stray before its pixel counts as differing.
SnapshotDifference compareSnapshots(cairo_surface_t *actual, cairo_surface_t *expected,
                                    int channelTolerance);
// Null when the file cannot be read as a PNG; the caller destroys the surface.
cairo_surface_t *loadSnapshot(const std::string &pngPath);

}  // namespace hostsim
