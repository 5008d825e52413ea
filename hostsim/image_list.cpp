// The stand-in image list: load order, decoding, and the slots of its service record.
#include "hostsim/image_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <utility>

#include "hostsim/image_decode.h"
#include "hostsim/image_entry.h"
#include "hostsim/image_spot.h"

namespace hostsim {
namespace {

// Keeps decoded images in load order and offers them both through the list's own methods and
// through a constant table of plain functions. Table functions that are given a handle work from
// the entry behind it, while those without one go through the pointer below. Reading a file,
// adding floats and adding bytes are different ways in: each checks the memory budget before
// pixels are allocated, then meets the others in addLevel, which charges the image's bytes, and
// append, which records its owner and position. A refusal returns null and leaves its reason in
// lastError_.
ImageList *activeList = nullptr;

std::string baseNameOf(const std::string &fileName) {
    return std::filesystem::path(fileName).filename().string();
}

// Pixel operations use the same periodic addressing as the spot lookups.
int wrapIndex(int i, int n) {
    // The remainder takes the sign of i, so negatives need a shift: for n = 4, i = -1 gives -1 and
    // then 3, the last column. n must be above 0.
    const int r = i % n;
    return r < 0 ? r + n : r;
}

// "1.5 GiB", "12.0 MiB", "300 bytes": enough to compare a need with a budget.
std::string describeBytes(std::uint64_t bytes) {
    constexpr double kMiB = 1024.0 * 1024.0;
    constexpr double kGiB = 1024.0 * kMiB;
    char text[64];
    const double b = static_cast<double>(bytes);
    if (b >= kGiB) {
        std::snprintf(text, sizeof text, "%.1f GiB", b / kGiB);
    } else if (b >= kMiB) {
        std::snprintf(text, sizeof text, "%.1f MiB", b / kMiB);
    } else {
        std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
    }
    return text;
}

// Rounded, so that an 8-bit image answers its own bytes.
int toByte(float v) {
    // The product can land just under a whole number, where truncating would lose a step. Inputs
    // in 0..1 give 0..255, so the casts to unsigned char keep the value; 0.5 gives 127.5 and
    // answers 128.
    return static_cast<int>(std::lround(v * 255.0f));
}

host::ImageHandle firstSlot() {
    return activeList != nullptr ? activeList->first() : nullptr;
}

host::ImageHandle nextSlot(host::ImageHandle image) {
    const ImageEntry *entry = entryOf(image);
    // Asks the image's own list, not the active one, so a walk begun in one list stays there after
    // another becomes active.
    if (entry == nullptr || entry->owner == nullptr) return nullptr;
    return entry->owner->next(image);
}

host::ImageHandle loadSlot(const char *fileName) {
    if (activeList == nullptr || fileName == nullptr) return nullptr;
    return activeList->load(fileName);
}

const char *nameSlot(host::ImageHandle image) {
    const ImageEntry *entry = entryOf(image);
    // The pointer is into the entry's own string. Entries are held by unique_ptr, so growth of the
    // list does not move them.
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
    // Must come before the wrapping, which would otherwise divide by a zero width or height.
    if (entry == nullptr || entry->base.texelCount() == 0) return 0;
    const ImageLevel &level = entry->base;
    const TexelFloat p =
        unitTexel(level, wrapIndex(column, level.width), wrapIndex(row, level.height));
    return toByte(unitLuma(p));
}

void pixelRgbSlot(host::ImageHandle image, int column, int row, unsigned char rgb[3]) {
    if (rgb == nullptr) return;
    const ImageEntry *entry = entryOf(image);
    if (entry == nullptr || entry->base.texelCount() == 0) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return;
    }
    const ImageLevel &level = entry->base;
    const TexelFloat p =
        unitTexel(level, wrapIndex(column, level.width), wrapIndex(row, level.height));
    rgb[0] = static_cast<unsigned char>(toByte(p.r));
    rgb[1] = static_cast<unsigned char>(toByte(p.g));
    rgb[2] = static_cast<unsigned char>(toByte(p.b));
}

// Filled by position, so the order here has to follow the fields of ImageListService. The sixth
// slot is left null.
constexpr host::ImageListService kRecord = {
    firstSlot,   nextSlot, loadSlot,      nameSlot,     fileNameSlot, nullptr,
    prepareSlot, sizeSlot, pixelLumaSlot, pixelRgbSlot, spotLumaSlot, spotRgbSlot,
};

}  // namespace

ImageList::ImageList() {
    activeList = this;
}

ImageList::~ImageList() {
    // Destroying an older list leaves the newer one active. Destroying the active one does not
    // bring an older list back: the pointer stays null until another list is constructed.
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
    // An index means something only in the list that assigned it, so another list's image ends the
    // walk.
    if (entry == nullptr || entry->owner != this) return nullptr;
    const std::size_t following = entry->index + 1;
    return following < images_.size() ? handleOf(images_[following].get()) : nullptr;
}

host::ImageHandle ImageList::find(const std::string &fileName) const {
    for (const auto &listed : images_) {
        // Compares the text exactly: "a.png" and "./a.png" count as different images. Adding from
        // memory does not check for duplicates, and the earliest match wins.
        if (listed->fileName == fileName) return handleOf(listed.get());
    }
    return nullptr;
}

host::ImageHandle ImageList::load(const std::string &fileName) {
    // A listed image is answered before the file is opened, so later changes on disk are not seen.
    // Success does not clear lastError_, which therefore tells something only after a null.
    if (host::ImageHandle listed = find(fileName)) return listed;
    try {
        ImageFileReader reader;
        if (!reader.open(fileName, lastError_)) return nullptr;
        const int width = reader.width();
        const int height = reader.height();
        // Widened before multiplying: 50000 x 50000 is 2.5 billion, past a 32-bit int.
        const std::uint64_t baseBytes = static_cast<std::uint64_t>(width) *
                                        static_cast<std::uint64_t>(height) *
                                        bytesPerTexel(reader.storageFormat());
        // Decoding holds the first level and the decoder's own copy; the pyramid comes later.
        const std::uint64_t peak = std::max(steadyImageBytes(width, height, reader.storageFormat()),
                                            baseBytes + reader.decoderBytes());
        // The larger need decides. With 48 MiB of base, 30 MiB in the decoder and 64 MiB steady,
        // the peak is max(64, 78) = 78 MiB.
        if (!fitsBudget("load image \"" + fileName + "\"", width, height, peak)) return nullptr;
        ImageLevel base;
        if (!reader.decodeInto(base, lastError_)) return nullptr;
        return addLevel(baseNameOf(fileName), fileName, std::move(base));
    } catch (const std::exception &e) {
        lastError_ = "Cannot read image \"" + fileName + "\": " + e.what();
        return nullptr;
    }
}

host::ImageHandle ImageList::add(const std::string &name, const std::string &fileName, int width,
                                 int height, const float *rgb) {
    // Budgeted as floats even if the values turn out to be halves, because makeLevel fills a float
    // level before it can narrow it.
    const std::uint64_t bytes = steadyImageBytes(width, height, TexelFormat::Float);
    if (!mayAdd(name, width, height, rgb != nullptr, bytes)) return nullptr;
    return addLevel(name, fileName, makeLevel(width, height, rgb));
}

host::ImageHandle ImageList::addBytes(const std::string &name, const std::string &fileName,
                                      int width, int height, const std::uint8_t *rgb) {
    const std::uint64_t bytes = steadyImageBytes(width, height, TexelFormat::Unorm8);
    if (!mayAdd(name, width, height, rgb != nullptr, bytes)) return nullptr;
    return addLevel(name, fileName, makeLevel(width, height, rgb));
}

bool ImageList::mayAdd(const std::string &name, int width, int height, bool hasPixels,
                       std::uint64_t bytes) {
    if (width <= 0 || height <= 0 || !hasPixels) {
        lastError_ = "Cannot add image \"" + name + "\": no pixels";
        return false;
    }
    return fitsBudget("add image \"" + name + "\"", width, height, bytes);
}

bool ImageList::fitsBudget(const std::string &what, int width, int height, std::uint64_t bytes) {
    // Subtracting avoids the overflow that adding a huge need could cause, and the first test
    // keeps the subtraction from wrapping when the budget was lowered below what is in use. With a
    // budget of 2048 MiB and 1500 in use, 548 fits and 549 does not.
    if (memoryInUse_ <= memoryBudget_ && bytes <= memoryBudget_ - memoryInUse_) return true;
    lastError_ = "Cannot " + what + ": its " + std::to_string(width) + " x " +
                 std::to_string(height) + " pixels need " + describeBytes(bytes) +
                 ", more than the image memory budget of " + describeBytes(memoryBudget_) +
                 " leaves";
    if (memoryInUse_ > 0) lastError_ += " (" + describeBytes(memoryInUse_) + " already in use)";
    return false;
}

host::ImageHandle ImageList::addLevel(const std::string &name, const std::string &fileName,
                                      ImageLevel &&level) {
    auto entry = std::make_unique<ImageEntry>();
    entry->name = name;
    entry->fileName = fileName;
    initImageEntry(*entry, std::move(level));
    // Charged once, here; building the pyramid later through prepareSlot adds nothing to the sum.
    memoryInUse_ += entry->bytes;
    return append(std::move(entry));
}

host::ImageHandle ImageList::append(std::unique_ptr<ImageEntry> entry) {
    entry->owner = this;
    // Set before the push, when the size is still the new image's position: the third image gets
    // 2. Since images are only appended, next() can rely on it.
    entry->index = images_.size();
    images_.push_back(std::move(entry));
    // Read back from the list because entry is empty after the move.
    return handleOf(images_.back().get());
}

}  // namespace hostsim
