// A panel's raster: a cairo ARGB32 image that the control looks, the plug-in's drawing-table
// calls and snapshots share. Direct pixel writes and cairo drawing are kept in step here.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace hostsim {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb &) const = default;
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool contains(int px, int py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    int right() const { return x + width; }
    int bottom() const { return y + height; }
};

class Raster {
  public:
    Raster() = default;
    ~Raster();
    Raster(const Raster &) = delete;
    Raster &operator=(const Raster &) = delete;

    // Drops the old pixels; a raster of zero size holds nothing.
    void resize(int width, int height);
    bool empty() const { return surface_ == nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Cairo drawing on the raster; direct writes made before are handed over first.
    cairo_t *cairo();
    // Pixels, opaque, clipped to `clip`.
    void setPixel(int x, int y, Rgb color, const PixelRect &clip);
    void fill(PixelRect rect, Rgb color, const PixelRect &clip);
    Rgb pixel(int x, int y);
    // Lays `top` (a raster of the same size, transparent where it holds nothing) over this
    // one within `rect`.
    void layOver(Raster &top, PixelRect rect);

    // The surface with every drawing flushed into it, for reading or writing PNGs.
    cairo_surface_t *surface();
    bool writePng(const std::string &path);

  private:
    void beginDirect();

    cairo_surface_t *surface_ = nullptr;
    cairo_t *cairo_ = nullptr;
    std::uint8_t *data_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    bool cairoPending_ = false;   // cairo drew since the last direct write
    bool directPending_ = false;  // direct writes cairo has not been told of
};

}  // namespace hostsim
