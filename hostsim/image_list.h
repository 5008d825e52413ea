// The stand-in "LW Image List": owns the decoded images and answers the service record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/image_list.h"

namespace hostsim {

struct ImageEntry;
struct ImageLevel;

// The record's slots that take no image (first, load) reach the list through a process-wide
// "active list": the constructor makes the new list active and the destructor clears it. Only
// one ImageList is meant to exist at a time; the newest one wins.
//
// The spot lookups (see image_spot.h) may run on any number of threads at once; loading and
// preparing happen before a frame, one call at a time.
//
// Images keep their load order. Loading a file name that is already listed answers the
// listed image instead of decoding it again.
class ImageList {
  public:
    ImageList();
    ~ImageList();
    ImageList(const ImageList &) = delete;
    ImageList &operator=(const ImageList &) = delete;

    // Decodes an image file (PNG, JPEG, TIFF, TGA, OpenEXR and whatever else OpenImageIO
    // reads) and appends it; null on failure, with lastError() naming the file and the reason.
    host::ImageHandle load(const std::string &fileName);

    // Appends an image from memory: width * height interleaved RGB, row 0 at the top, as
    // floats 0..1 (others are clamped; kept as floats) or as bytes (kept as bytes). `name` is
    // what the name slot answers, `fileName` what the file-name slot answers. Null (see
    // lastError()) for an empty size, no pixels, or an image past the memory budget.
    host::ImageHandle add(const std::string &name, const std::string &fileName, int width,
                          int height, const float *rgb);
    host::ImageHandle addBytes(const std::string &name, const std::string &fileName, int width,
                               int height, const std::uint8_t *rgb);

    const std::string &lastError() const { return lastError_; }

    // The listed image whose file name is `fileName`; null when none is.
    host::ImageHandle find(const std::string &fileName) const;

    // The bytes that decoded images may take in all, pyramids included. A load that would
    // pass it, with what is already loaded, fails before anything is allocated, with
    // lastError() saying what the image needs and what the budget is.
    static constexpr std::uint64_t kDefaultMemoryBudget = std::uint64_t{2} << 30;
    void setMemoryBudget(std::uint64_t bytes) { memoryBudget_ = bytes; }
    std::uint64_t memoryBudget() const { return memoryBudget_; }
    // What the listed images take once their pyramids are built.
    std::uint64_t memoryInUse() const { return memoryInUse_; }

    host::ImageHandle first() const;
    host::ImageHandle next(host::ImageHandle image) const;
    std::size_t count() const { return images_.size(); }

    // The service record; the same slots for every list, they find the list as said above.
    const host::ImageListService *record() const;

    // The list the handle-less slots use; null when none exists.
    static ImageList *active();

  private:
    // False (with lastError() set) when an image needing `bytes` at its peak would pass the
    // budget.
    bool fitsBudget(const std::string &what, int width, int height, std::uint64_t bytes);
    // The checks of add: pixels there and within the budget.
    bool mayAdd(const std::string &name, int width, int height, bool hasPixels,
                std::uint64_t bytes);
    host::ImageHandle addLevel(const std::string &name, const std::string &fileName,
                               ImageLevel &&level);
    host::ImageHandle append(std::unique_ptr<ImageEntry> entry);

    std::vector<std::unique_ptr<ImageEntry>> images_;
    std::string lastError_;
    std::uint64_t memoryBudget_ = kDefaultMemoryBudget;
    std::uint64_t memoryInUse_ = 0;
};

}  // namespace hostsim
