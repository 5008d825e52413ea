// Choosing the filter for a spot lookup and clamping its result into 0..1.
#include "hostsim/image_spot.h"

#include <cmath>

#include "hostsim/image_entry.h"
#include "hostsim/image_filters.h"

namespace hostsim {
namespace {

double clampUnit(double v) {
    return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0;
}

template <class Plane>
HOSTSIM_HOT_INLINE typename Plane::Value levelBilinear(const ImageEntry &entry, int level, double x,
                                                       double y) {
    return sampleBilinear<Plane>(*entry.levels[level], x * entry.levelScaleX[level],
                                 y * entry.levelScaleY[level]);
}

template <class Plane>
HOSTSIM_HOT_INLINE typename Plane::Value spot(const ImageEntry &entry, double x, double y,
                                              double width, int blend) {
    const double wx = wrapCoordinate(x, entry.width, entry.invWidth);
    const double wy = wrapCoordinate(y, entry.height, entry.invHeight);
    if (blend == 0) return sampleNearest<Plane>(entry.base, wx, wy);
    if (!(width > 1.0)) return sampleBilinear<Plane>(entry.base, wx, wy);  // also NaN
    if (!entry.prepared.load(std::memory_order_acquire)) {
        return sampleBoxAverage<Plane>(entry.base, wx, wy, width);
    }
    const int coarsest = entry.levelCount - 1;
    const double lod = std::log2(width);
    if (!(lod < coarsest)) return levelBilinear<Plane>(entry, coarsest, wx, wy);
    const int finer = static_cast<int>(lod);
    const float t = static_cast<float>(lod - finer);
    return levelBilinear<Plane>(entry, finer, wx, wy) * (1.0f - t) +
           levelBilinear<Plane>(entry, finer + 1, wx, wy) * t;
}

}  // namespace

double spotLumaSlot(host::ImageHandle image, double x, double y, double width, int blend) {
    const ImageEntry *entry = entryOf(image);
    if (entry == nullptr) return 0.0;
    return clampUnit(spot<LumaPlane>(*entry, x, y, width, blend));
}

void spotRgbSlot(host::ImageHandle image, double x, double y, double width, int blend,
                 double rgb[3]) {
    if (rgb == nullptr) return;
    const ImageEntry *entry = entryOf(image);
    if (entry == nullptr) {
        rgb[0] = rgb[1] = rgb[2] = 0.0;
        return;
    }
    const Texel p = spot<RgbPlane>(*entry, x, y, width, blend);
    rgb[0] = clampUnit(p.r);
    rgb[1] = clampUnit(p.g);
    rgb[2] = clampUnit(p.b);
}

}  // namespace hostsim
