// Tiles are taken from a shared counter, so fast threads take more of them.
#include "tile_renderer.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace render {

int hardwareThreads() {
    return std::max(1u, std::thread::hardware_concurrency());
}

void renderTiles(FrameImage &image, int threads, const PixelFunction &pixel,
                 ProgressBar *progress) {
    const int tilesX = (image.width + kTileSize - 1) / kTileSize;
    const int tilesY = (image.height + kTileSize - 1) / kTileSize;
    const int tileCount = tilesX * tilesY;
    std::atomic<int> nextTile{0};
    std::atomic<int> doneTiles{0};

    auto work = [&] {
        for (int tile = nextTile++; tile < tileCount; tile = nextTile++) {
            const int x0 = (tile % tilesX) * kTileSize, y0 = (tile / tilesX) * kTileSize;
            const int x1 = std::min(x0 + kTileSize, image.width);
            const int y1 = std::min(y0 + kTileSize, image.height);
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) pixel(x, y, image.pixel(x, y));
            }
            ++doneTiles;
            doneTiles.notify_one();
        }
    };

    const int count = std::clamp(threads, 1, std::max(1, tileCount));
    std::vector<std::jthread> workers;
    workers.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) workers.emplace_back(work);
    if (progress != nullptr) {
        for (int done = doneTiles.load(); done < tileCount; done = doneTiles.load()) {
            progress->update(static_cast<double>(done) / tileCount);
            doneTiles.wait(done);
        }
        progress->update(1.0);
    }
}

}  // namespace render
