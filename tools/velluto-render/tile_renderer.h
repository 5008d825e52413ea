// Renders an image in square tiles on several threads.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "progress_bar.h"

namespace render {

struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<float> rgba;  // row by row from the top, four floats per pixel

    FrameImage() = default;
    FrameImage(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4) {}
    float *pixel(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const float *pixel(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

// Small enough that a tile's rays and their records stay in the processor's cache.
inline constexpr int kTileSize = 8;

// The pixels x0 <= x < x1, y0 <= y < y1.
struct TileArea {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Computes one tile's pixels into the image. Called from several threads at once.
using TileFunction = std::function<void(const TileArea &tile, FrameImage &image)>;
// Computes one pixel's RGBA.
using PixelFunction = std::function<void(int x, int y, float rgba[4])>;

// Every tile of `image` exactly once, on `threads` threads (at least one); tiles are handed
// out in order so the result does not depend on the thread count. `progress` may be null.
void renderTiles(FrameImage &image, int threads, const TileFunction &tile, ProgressBar *progress);
// The same pixel by pixel.
void renderTiles(FrameImage &image, int threads, const PixelFunction &pixel, ProgressBar *progress);

// The threads `--threads 0` stands for: one per CPU the process may run on.
int hardwareThreads();

}  // namespace render
