// The spot lookups of the stand-in image list: the slots the shading pass calls per sample.
//
// x, y are pixel positions (x = width * u, y = height * v, row 0 at the top); pixel i covers
// [i, i + 1). Addressing is periodic in both axes. blend 0 takes the nearest pixel whatever the
// width; otherwise a width up to 1.0 is bilinear on the full image and a wider one trilinear
// in the MIP pyramid (bilinear in the two levels around log2(width), blended between them),
// or, on an image not yet prepared, the exact mean over the footprint (slower).
//
// Lookups only read and never allocate or lock, so any number of threads may call them at
// once; preparing an image must not overlap its own preparation (the host prepares before a
// frame).
#pragma once

#include "host/handles.h"

namespace hostsim {

double spotLumaSlot(host::ImageHandle image, double x, double y, double width, int blend);
void spotRgbSlot(host::ImageHandle image, double x, double y, double width, int blend,
                 double rgb[3]);

}  // namespace hostsim
