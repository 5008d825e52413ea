// Setting up an image entry and building its MIP pyramid.
#include "hostsim/image_entry.h"

#include <utility>

namespace hostsim {

void initImageEntry(ImageEntry &entry, ImageLevel base) {
    entry.base = std::move(base);
    entry.width = static_cast<double>(entry.base.width);
    entry.height = static_cast<double>(entry.base.height);
    entry.invWidth = entry.width > 0.0 ? 1.0 / entry.width : 0.0;
    entry.invHeight = entry.height > 0.0 ? 1.0 / entry.height : 0.0;
    entry.levels.fill(nullptr);
    entry.levels[0] = &entry.base;
    entry.levelScaleX[0] = 1.0;
    entry.levelScaleY[0] = 1.0;
    entry.levelCount = 1;
}

void prepareMipLevels(ImageEntry &entry) {
    if (entry.prepared.load(std::memory_order_acquire)) return;
    if (entry.base.width <= 0 || entry.base.height <= 0) return;
    entry.pyramid.clear();
    entry.pyramid.reserve(kMaxMipLevels - 1);  // no reallocation: `levels` points into it
    const ImageLevel *finer = &entry.base;
    int count = 1;
    while ((finer->width > 1 || finer->height > 1) && count < kMaxMipLevels) {
        entry.pyramid.push_back(halveLevel(*finer));
        finer = &entry.pyramid.back();
        entry.levels[count] = finer;
        entry.levelScaleX[count] = finer->width / entry.width;
        entry.levelScaleY[count] = finer->height / entry.height;
        ++count;
    }
    entry.levelCount = count;
    entry.prepared.store(true, std::memory_order_release);
}

}  // namespace hostsim
