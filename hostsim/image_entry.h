// One image of the stand-in image list: its names, its decoded levels and its MIP pyramid.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "host/handles.h"
#include "hostsim/image_level.h"

namespace hostsim {

class ImageList;

// Enough levels for any image whose sides fit an int.
inline constexpr int kMaxMipLevels = 32;

struct ImageEntry {
    std::string name;      // the file's base name
    std::string fileName;  // as given to load
    ImageLevel base;
    double width = 0.0;  // base size as doubles, and their reciprocals, for the wrap
    double height = 0.0;
    double invWidth = 0.0;
    double invHeight = 0.0;

    // Filled once by prepareMipLevels; `levels[0]` is always `&base`. Lookups read the
    // pyramid only after `prepared` says it is complete.
    std::vector<ImageLevel> pyramid;
    std::array<const ImageLevel *, kMaxMipLevels> levels{};
    std::array<double, kMaxMipLevels> levelScaleX{};  // level width / base width
    std::array<double, kMaxMipLevels> levelScaleY{};
    int levelCount = 1;
    std::atomic<bool> prepared{false};

    const ImageList *owner = nullptr;
    std::size_t index = 0;  // position in load order
};

// Takes the decoded base level and fills the sizes; the entry starts unprepared.
void initImageEntry(ImageEntry &entry, ImageLevel base);

// Builds the pyramid down to 1x1, once. Must not run concurrently with itself for the same
// image; lookups running meanwhile keep using the exact footprint average until it is done.
void prepareMipLevels(ImageEntry &entry);

// Handles are pointers to entries.
inline host::ImageHandle handleOf(const ImageEntry *entry) {
    return reinterpret_cast<host::ImageHandle>(const_cast<ImageEntry *>(entry));
}
inline ImageEntry *entryOf(host::ImageHandle image) {
    return reinterpret_cast<ImageEntry *>(image);
}

}  // namespace hostsim
