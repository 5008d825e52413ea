// Setting up an image entry and building its MIP pyramid.
#include "hostsim/image_entry.h"

#include <cmath>
#include <utility>

#include "hostsim/processor_features.h"

namespace hostsim {
namespace {

// The result points into the level's own storage, so it holds only while that level's texel vector
// is neither resized nor destroyed.
const void *texelsOf(const ImageLevel &level) {
    switch (level.format) {
        case TexelFormat::Unorm8:
            return level.unorm8.data();
        case TexelFormat::Unorm16:
            return level.unorm16.data();
        case TexelFormat::Half:
            return level.halves.data();
        case TexelFormat::Float:
            break;
    }
    return level.floats.data();
}

// This describes the first level only, since a half image's coarser levels are floats. The
// processor is asked here, at setup, so lookups need not ask again.
TexelReading readingOf(TexelFormat format) {
    switch (format) {
        case TexelFormat::Unorm8:
            return TexelReading::Unorm8;
        case TexelFormat::Unorm16:
            return TexelReading::Unorm16;
        case TexelFormat::Half:
            return processorConvertsHalves() ? TexelReading::HalfF16c : TexelReading::Half;
        case TexelFormat::Float:
            break;
    }
    return TexelReading::Float;
}

// `entry.size` must already be set and nonzero, as the scale divides by the base's size, not the
// next finer level's. A side of 1 gives a last interior index of -1, so no cell counts as
// interior.
LevelView viewOf(const ImageLevel &level, const ImageEntry &entry) {
    return {texelsOf(level),
            Int2{level.width, level.height},
            Double2{level.width / entry.size[0], level.height / entry.size[1]},
            Int2{level.width - 2, level.height - 2},
            level.format,
            level.luma.empty() ? nullptr : level.luma.data()};
}

}  // namespace

std::uint64_t steadyImageBytes(int width, int height, TexelFormat format) {
    const std::uint64_t all = pyramidTexelCount(width, height);
    // A count of 0 must give 0 here too, or the unsigned `all - first` below would wrap around.
    const std::uint64_t first =
        all == 0 ? 0 : static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    // The luminance plane is counted for the texels of the whole pyramid, not just the first
    // level.
    const std::uint64_t plane = hasLumaPlane(format) ? all * kLumaPlaneBytesPerTexel : 0;
    return first * bytesPerTexel(format) + (all - first) * bytesPerTexel(coarserFormat(format)) +
           plane;
}

void initImageEntry(ImageEntry &entry, ImageLevel base) {
    entry.base = std::move(base);
    entry.format = entry.base.format;
    entry.reading = readingOf(entry.format);
    const double width = static_cast<double>(entry.base.width);
    const double height = static_cast<double>(entry.base.height);
    entry.size = Double2{width, height};
    entry.invSize = Double2{width > 0.0 ? 1.0 / width : 0.0, height > 0.0 ? 1.0 / height : 0.0};
    entry.bytes = steadyImageBytes(entry.base.width, entry.base.height, entry.format);
    entry.levels.fill(LevelView{});
    // An empty image keeps a null view, which also spares `viewOf` a division by zero.
    if (width > 0.0 && height > 0.0) entry.levels[0] = viewOf(entry.base, entry);
    entry.levelCount = 1;
    entry.exactHalvings = 0;
}

void prepareMipLevels(ImageEntry &entry) {
    // Pairs with the release store at the end: whoever sees true also sees the finished levels and
    // counts.
    if (entry.prepared.load(std::memory_order_acquire)) return;
    if (entry.base.width <= 0 || entry.base.height <= 0) return;
    entry.pyramid.clear();
    entry.pyramid.reserve(kMaxMipLevels - 1);  // no reallocation: `levels` points into it
    const ImageLevel *finer = &entry.base;
    int count = 1;
    while ((finer->width > 1 || finer->height > 1) && count < kMaxMipLevels) {
        entry.pyramid.push_back(halveLevel(*finer));
        finer = &entry.pyramid.back();
        entry.levels[count] = viewOf(*finer, entry);
        ++count;
    }
    entry.levelCount = count;
    entry.exactHalvings = 0;
    // Stops at the first inexact level. A 12x8 base gives 6x4 and 3x2, exactly 1/2 and 1/4, but no
    // whole width is 1/8 of 12, so the result is 2.
    for (int k = 1; k < count; ++k) {
        const double halving = std::ldexp(1.0, -k);
        if (entry.levels[k].scale[0] != halving || entry.levels[k].scale[1] != halving) break;
        entry.exactHalvings = k;
    }
    entry.prepared.store(true, std::memory_order_release);
}

}  // namespace hostsim
