// The stand-in image list: load order, decoding, and the slots of its service record.
#include "hostsim/image_list.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <utility>

#include "hostsim/image_decode.h"
#include "hostsim/image_entry.h"
#include "hostsim/image_spot.h"

namespace hostsim {
namespace {

ImageList *activeList = nullptr;

std::string baseNameOf(const std::string &fileName) {
    return std::filesystem::path(fileName).filename().string();
}

// Pixel operations use the same periodic addressing as the spot lookups.
int wrapIndex(int i, int n) {
    const int r = i % n;
    return r < 0 ? r + n : r;
}

// Rounded, so that an 8-bit image answers its own bytes.
int toByte(float v) {
    return static_cast<int>(std::lround(v * 255.0f));
}

host::ImageHandle firstSlot() {
    return activeList != nullptr ? activeList->first() : nullptr;
}

host::ImageHandle nextSlot(host::ImageHandle image) {
    const ImageEntry *entry = entryOf(image);
    if (entry == nullptr || entry->owner == nullptr) return nullptr;
    return entry->owner->next(image);
}

host::ImageHandle loadSlot(const char *fileName) {
    if (activeList == nullptr || fileName == nullptr) return nullptr;
    return activeList->load(fileName);
}

const char *nameSlot(host::ImageHandle image) {
    const ImageEntry *entry = entryOf(image);
    return entry != nullptr ? entry->name.c_str() : nullptr;
}

const char *fileNameSlot(host::ImageHandle image, int /*frame: stills only*/) {
    const ImageEntry *entry = entryOf(image);
    return entry != nullptr ? entry->fileName.c_str() : nullptr;
}

void prepareSlot(host::ImageHandle image) {
    ImageEntry *entry = entryOf(image);
    if (entry == nullptr) return;
    try {
        prepareMipLevels(*entry);
    } catch (const std::exception &) {
        // Out of memory: the image stays unprepared and wide lookups average exactly.
    }
}

void sizeSlot(host::ImageHandle image, int *width, int *height) {
    const ImageEntry *entry = entryOf(image);
    if (width != nullptr) *width = entry != nullptr ? entry->base.width : 0;
    if (height != nullptr) *height = entry != nullptr ? entry->base.height : 0;
}

int pixelLumaSlot(host::ImageHandle image, int column, int row) {
    const ImageEntry *entry = entryOf(image);
    if (entry == nullptr) return 0;
    const ImageLevel &level = entry->base;
    return toByte(level.lumaAt(wrapIndex(column, level.width), wrapIndex(row, level.height)));
}

void pixelRgbSlot(host::ImageHandle image, int column, int row, unsigned char rgb[3]) {
    if (rgb == nullptr) return;
    const ImageEntry *entry = entryOf(image);
    if (entry == nullptr) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return;
    }
    const ImageLevel &level = entry->base;
    const Texel &p = level.texel(wrapIndex(column, level.width), wrapIndex(row, level.height));
    rgb[0] = static_cast<unsigned char>(toByte(p.r));
    rgb[1] = static_cast<unsigned char>(toByte(p.g));
    rgb[2] = static_cast<unsigned char>(toByte(p.b));
}

constexpr host::ImageListService kRecord = {
    firstSlot,   nextSlot, loadSlot,      nameSlot,     fileNameSlot, nullptr,
    prepareSlot, sizeSlot, pixelLumaSlot, pixelRgbSlot, spotLumaSlot, spotRgbSlot,
};

}  // namespace

ImageList::ImageList() {
    activeList = this;
}

ImageList::~ImageList() {
    if (activeList == this) activeList = nullptr;
}

ImageList *ImageList::active() {
    return activeList;
}

const host::ImageListService *ImageList::record() const {
    return &kRecord;
}

host::ImageHandle ImageList::first() const {
    return images_.empty() ? nullptr : handleOf(images_.front().get());
}

host::ImageHandle ImageList::next(host::ImageHandle image) const {
    const ImageEntry *entry = entryOf(image);
    if (entry == nullptr || entry->owner != this) return nullptr;
    const std::size_t following = entry->index + 1;
    return following < images_.size() ? handleOf(images_[following].get()) : nullptr;
}

host::ImageHandle ImageList::load(const std::string &fileName) {
    for (const auto &listed : images_) {
        if (listed->fileName == fileName) return handleOf(listed.get());
    }
    try {
        DecodedImage decoded;
        if (!decodeImageFile(fileName, decoded, lastError_)) return nullptr;
        auto entry = std::make_unique<ImageEntry>();
        entry->name = baseNameOf(fileName);
        entry->fileName = fileName;
        initImageEntry(*entry, makeLevel(decoded.width, decoded.height, decoded.rgb.data()));
        return append(std::move(entry));
    } catch (const std::exception &e) {
        lastError_ = "Cannot read image \"" + fileName + "\": " + e.what();
        return nullptr;
    }
}

host::ImageHandle ImageList::add(const std::string &name, const std::string &fileName, int width,
                                 int height, const float *rgb) {
    if (width <= 0 || height <= 0 || rgb == nullptr) {
        lastError_ = "Cannot add image \"" + name + "\": no pixels";
        return nullptr;
    }
    auto entry = std::make_unique<ImageEntry>();
    entry->name = name;
    entry->fileName = fileName;
    initImageEntry(*entry, makeLevel(width, height, rgb));
    return append(std::move(entry));
}

host::ImageHandle ImageList::append(std::unique_ptr<ImageEntry> entry) {
    entry->owner = this;
    entry->index = images_.size();
    images_.push_back(std::move(entry));
    return handleOf(images_.back().get());
}

}  // namespace hostsim
