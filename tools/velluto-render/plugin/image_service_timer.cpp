// Timed forwarding of the image list's sampling slots; everything else goes straight through.
#include "image_service_timer.h"

#include <atomic>
#include <chrono>
#include <cstring>

#include "host/image_list.h"
#include "scene_images.h"

namespace render {

namespace {

// Counts and times the calls made through the image list's four sampling slots. timedImageLookup
// keeps the service it is given in `real`, copies its table into `timed` and puts the wrappers
// below into the copy. Each wrapper forwards through `real` while a Stopwatch on its stack adds to
// the two atomic totals, which render threads can do at once. The lookup has to run before any
// wrapper, as `real` is null until then.
const host::ImageListService *real = nullptr;
host::ImageListService timed{};
std::atomic<std::uint64_t> callCount{0};
std::atomic<std::uint64_t> nanoseconds{0};

class Stopwatch {
  public:
    Stopwatch() : start_(std::chrono::steady_clock::now()) {}
    ~Stopwatch() {
        // The destructor runs after the forwarded call has returned, so the span covers the whole
        // call.
        const auto spent = std::chrono::steady_clock::now() - start_;
        nanoseconds += static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count());
        ++callCount;
    }
    Stopwatch(const Stopwatch &) = delete;
    Stopwatch &operator=(const Stopwatch &) = delete;

  private:
    std::chrono::steady_clock::time_point start_;
};

int pixelLuma(host::ImageHandle image, int column, int row) {
    Stopwatch watch;
    return real->pixelLuma(image, column, row);
}

void pixelRgb(host::ImageHandle image, int column, int row, unsigned char rgb[3]) {
    Stopwatch watch;
    real->pixelRgb(image, column, row, rgb);
}

double spotLuma(host::ImageHandle image, double x, double y, double width, int blend) {
    Stopwatch watch;
    return real->spotLuma(image, x, y, width, blend);
}

void spotRgb(host::ImageHandle image, double x, double y, double width, int blend, double rgb[3]) {
    Stopwatch watch;
    real->spotRgb(image, x, y, width, blend, rgb);
}

}  // namespace

void *timedImageLookup(const char *serviceName, int useType) {
    void *service = sceneImageLookup(serviceName, useType);
    // Other services, and a failed lookup, are handed back untouched.
    if (service == nullptr || serviceName == nullptr ||
        std::strcmp(serviceName, host::kImageListName) != 0) {
        return service;
    }
    real = static_cast<const host::ImageListService *>(service);
    // Copying the full table first keeps the slots that are not replaced pointing at the functions
    // the lookup supplied.
    timed = *real;
    timed.pixelLuma = &pixelLuma;
    timed.pixelRgb = &pixelRgb;
    timed.spotLuma = &spotLuma;
    timed.spotRgb = &spotRgb;
    return &timed;
}

ImageServiceTime imageServiceTime() {
    return {callCount.load(), nanoseconds.load() * 1e-9};
}

void resetImageServiceTime() {
    callCount = 0;
    nanoseconds = 0;
}

}  // namespace render
