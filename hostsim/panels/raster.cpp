// A panel's raster.
#include "hostsim/panels/raster.h"

#include "hostsim/whole_file.h"

#include <algorithm>

namespace hostsim {

namespace {

// Draws opaque pixels and cairo content into one shared image, and reads them back. The direct
// path writes through data_ into the surface's memory, while the other path draws through cairo_.
// Two pending flags record which side touched the pixels last, so that cairo is flushed before
// memory is used directly and told of direct writes before it draws again. Every entry point
// passes through that hand-over, and resize() drops the flags with the surface.
std::uint32_t packed(Rgb color) {
    const auto channel = [](int value) {
        return static_cast<std::uint32_t>(std::clamp(value, 0, 255));
    };
    // Alpha is always full, so cairo's premultiplied format holds the colour unchanged: (255, 0,
    // 255) becomes 0xffff00ff. Without the clamp, a value of 256 would spill into the next
    // channel.
    return 0xff000000u | channel(color.r) << 16 | channel(color.g) << 8 | channel(color.b);
}

// Spans 0..10 and 8..20 meet in x 8, width 2. Rectangles that only touch give the all-zero one, so
// callers need to test the width alone.
PixelRect intersection(const PixelRect &a, const PixelRect &b) {
    const int x0 = std::max(a.x, b.x);
    const int y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.right(), b.right());
    const int y1 = std::min(a.bottom(), b.bottom());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

Raster::~Raster() {
    resize(0, 0);
}

void Raster::resize(int width, int height) {
    if (cairo_ != nullptr) cairo_destroy(cairo_);
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
    cairo_ = nullptr;
    surface_ = nullptr;
    data_ = nullptr;
    width_ = height_ = stride_ = 0;
    cairoPending_ = directPending_ = false;
    if (width <= 0 || height <= 0) return;
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports failure through the surface's status, not a null pointer. The raster then
    // stays empty, with zero size.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
        return;
    }
    cairo_ = cairo_create(surface_);
    data_ = cairo_image_surface_get_data(surface_);
    width_ = width;
    height_ = height;
    stride_ = cairo_image_surface_get_stride(surface_);
}

// Counts as drawing even if the caller draws nothing, so ask again after direct writes instead of
// keeping the pointer.
cairo_t *Raster::cairo() {
    if (directPending_) {
        cairo_surface_mark_dirty(surface_);
        directPending_ = false;
    }
    cairoPending_ = true;
    return cairo_;
}

void Raster::beginDirect() {
    if (cairoPending_) {
        cairo_surface_flush(surface_);
        cairoPending_ = false;
    }
    directPending_ = true;
}

void Raster::setPixel(int x, int y, Rgb color, const PixelRect &clip) {
    if (data_ == nullptr || !clip.contains(x, y) || x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    beginDirect();
    // The stride counts bytes, so the row is found before the cast and x then steps in whole
    // pixels.
    reinterpret_cast<std::uint32_t *>(data_ + y * stride_)[x] = packed(color);
}

void Raster::fill(PixelRect rect, Rgb color, const PixelRect &clip) {
    if (data_ == nullptr) return;
    rect = intersection(intersection(rect, clip), {0, 0, width_, height_});
    if (rect.width <= 0) return;
    beginDirect();
    const std::uint32_t value = packed(color);
    for (int y = rect.y; y < rect.bottom(); ++y) {
        auto *row = reinterpret_cast<std::uint32_t *>(data_ + y * stride_);
        std::fill(row + rect.x, row + rect.right(), value);
    }
}

// Alpha is dropped, and outside the raster the answer is black.
Rgb Raster::pixel(int x, int y) {
    if (data_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    if (cairoPending_) {
        cairo_surface_flush(surface_);
        cairoPending_ = false;
    }
    const std::uint32_t value = reinterpret_cast<const std::uint32_t *>(data_ + y * stride_)[x];
    return {static_cast<int>(value >> 16 & 0xff), static_cast<int>(value >> 8 & 0xff),
            static_cast<int>(value & 0xff)};
}

void Raster::layOver(Raster &top, PixelRect rect) {
    rect = intersection(rect, {0, 0, width_, height_});
    // Taking the layer through surface() flushes what was drawn on it.
    cairo_surface_t *layer = top.surface();
    if (rect.width <= 0 || layer == nullptr || top.width_ != width_ || top.height_ != height_) {
        return;
    }
    cairo_t *target = cairo();
    // Save and restore keep the clip and source from leaking into later drawing on the same
    // context.
    cairo_save(target);
    cairo_rectangle(target, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(target);
    cairo_set_source_surface(target, layer, 0, 0);
    cairo_paint(target);
    cairo_restore(target);
}

cairo_surface_t *Raster::surface() {
    if (surface_ == nullptr) return nullptr;
    if (cairoPending_) cairo_surface_flush(surface_);
    if (directPending_) cairo_surface_mark_dirty(surface_);
    cairoPending_ = directPending_ = false;
    return surface_;
}

bool Raster::writePng(const std::string &path) {
    cairo_surface_t *image = surface();
    return image != nullptr && writeWholeFile(path, [image](const std::string &temporary) {
               return cairo_surface_write_to_png(image, temporary.c_str()) == CAIRO_STATUS_SUCCESS;
           });
}

}  // namespace hostsim
