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

inline constexpr int kTileSize = 16;

// Computes one pixel's RGBA. Called from several threads at once.
using PixelFunction = std::function<void(int x, int y, float rgba[4])>;

// Every pixel of `image` exactly once, on `threads` threads (at least one); tiles are handed
// out in order so the result does not depend on the thread count. `progress` may be null.
void renderTiles(FrameImage &image, int threads, const PixelFunction &pixel, ProgressBar *progress);

// The threads `--threads 0` stands for: one per CPU the process may run on.
int hardwareThreads();

}  // namespace render
