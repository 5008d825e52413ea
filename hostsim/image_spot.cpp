// Choosing the filter for a spot lookup and clamping its result into 0..1.
#include "hostsim/image_spot.h"

#include "hostsim/image_entry.h"
#include "hostsim/image_filters.h"
#include "hostsim/image_lod.h"

namespace hostsim {
namespace {

HOSTSIM_HOT_INLINE double clampUnit(double v) {
    return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0;
}

template <class T>
HOSTSIM_HOT_INLINE Lanes levelBilinear(const LevelView &level, double x, double y) {
    return sampleBilinear<T>(level, x * level.scaleX, y * level.scaleY);
}

template <class T>
HOSTSIM_HOT_INLINE Lanes spot(const ImageEntry &entry, double x, double y, double width,
                              int blend) {
    const double wx = wrapCoordinate(x, entry.width, entry.invWidth);
    const double wy = wrapCoordinate(y, entry.height, entry.invHeight);
    const LevelView &base = entry.levels[0];
    if (blend == 0) return sampleNearest<T>(base, wx, wy);
    if (!(width > 1.0)) [[likely]]  // also NaN
        return sampleBilinear<T>(base, wx, wy);
    if (!entry.prepared.load(std::memory_order_acquire)) {
        return sampleBoxAverage<T>(base, wx, wy, width);
    }
    const int coarsest = entry.levelCount - 1;
    const double lod = levelOfDetail(width);
    if (!(lod < coarsest)) return levelBilinear<T>(entry.levels[coarsest], wx, wy);
    const int finer = static_cast<int>(lod);
    const float t = static_cast<float>(lod - finer);
    return levelBilinear<T>(entry.levels[finer], wx, wy) * (1.0f - t) +
           levelBilinear<T>(entry.levels[finer + 1], wx, wy) * t;
}

// One branch on the image's storage, well predicted: a frame reads few images.
HOSTSIM_HOT_INLINE Lanes spotAnyFormat(const ImageEntry &entry, double x, double y, double width,
                                       int blend) {
    switch (entry.format) {
        case TexelFormat::Unorm8:
            return spot<Texel8>(entry, x, y, width, blend);
        case TexelFormat::Unorm16:
            return spot<Texel16>(entry, x, y, width, blend);
        case TexelFormat::Float:
            break;
    }
    return spot<TexelFloat>(entry, x, y, width, blend);
}

}  // namespace

double spotLumaSlot(host::ImageHandle image, double x, double y, double width, int blend) {
    const ImageEntry *entry = entryOf(image);
    if (entry == nullptr || entry->levels[0].texels == nullptr) return 0.0;
    return clampUnit(lumaOf(spotAnyFormat(*entry, x, y, width, blend)));
}

void spotRgbSlot(host::ImageHandle image, double x, double y, double width, int blend,
                 double rgb[3]) {
    if (rgb == nullptr) return;
    const ImageEntry *entry = entryOf(image);
    if (entry == nullptr || entry->levels[0].texels == nullptr) {
        rgb[0] = rgb[1] = rgb[2] = 0.0;
        return;
    }
    const Lanes p = spotAnyFormat(*entry, x, y, width, blend);
    rgb[0] = clampUnit(p[0]);
    rgb[1] = clampUnit(p[1]);
    rgb[2] = clampUnit(p[2]);
}

}  // namespace hostsim
