// One image of the stand-in image list: its names, its decoded levels and its MIP pyramid.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/handles.h"
#include "hostsim/image_level.h"

namespace hostsim {

class ImageList;

// Enough levels for any image whose sides fit an int.
inline constexpr int kMaxMipLevels = 32;

// What a lookup needs of one level, kept together so that a lookup reads one small record.
struct LevelView {
    const void *texels = nullptr;  // of `format`
    Int2 size{};                   // width, height
    Double2 scale{};               // level width / base width, level height / base height
    Int2 lastInteriorLower{};      // width - 2, height - 2: the last cell with no texel to wrap
    // The entry's format, except below the first level of a half image (see coarserFormat).
    TexelFormat format = TexelFormat::Float;
    const float *luma = nullptr;  // float sources only (see ImageLevel::luma)
    int width() const { return size[0]; }
    int height() const { return size[1]; }
};

// How the lookups read an entry's first level: its texel format, with halves told apart by how
// they widen (see processorConvertsHalves).
enum class TexelReading : std::uint8_t { Unorm8, Unorm16, Half, HalfF16c, Float };

struct ImageEntry {
    std::string name;      // the file's base name
    std::string fileName;  // as given to load
    TexelFormat format = TexelFormat::Float;
    TexelReading reading = TexelReading::Float;
    ImageLevel base;
    Double2 size{};  // base width and height as doubles, and their reciprocals, for the wrap
    Double2 invSize{};
    std::uint64_t bytes = 0;  // what the image takes once its pyramid is built

    // Filled once by prepareMipLevels; `levels[0]` is always the base. Lookups read the
    // pyramid only after `prepared` says it is complete.
    std::vector<ImageLevel> pyramid;
    std::array<LevelView, kMaxMipLevels> levels{};
    int levelCount = 1;
    // Levels 1 to this one are exactly 2^-k of the base's size along both axes (an image whose
    // sides have that many factors of 2), so that their scales follow from a width's exponent.
    int exactHalvings = 0;
    std::atomic<bool> prepared{false};

    const ImageList *owner = nullptr;
    std::size_t index = 0;  // position in load order
};

// The bytes an image of this size and format takes with its whole pyramid.
std::uint64_t steadyImageBytes(int width, int height, TexelFormat format);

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
