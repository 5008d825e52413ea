// Tiles are taken from a shared counter, so fast threads take more of them.
#include "tile_renderer.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

#include "hostsim/usable_cpus.h"
#include "interruption.h"

namespace render {

int hardwareThreads() {
    return hostsim::usableCpuCount();
}

void renderTiles(FrameImage &image, int threads, const TileFunction &render,
                 ProgressBar *progress) {
    const int tilesX = (image.width + kTileSize - 1) / kTileSize;
    const int tilesY = (image.height + kTileSize - 1) / kTileSize;
    const int tileCount = tilesX * tilesY;
    std::atomic<int> nextTile{0};
    std::atomic<int> doneTiles{0};

    auto work = [&] {
        // An interrupted frame is abandoned, so its remaining tiles need not be rendered.
        for (int tile = nextTile++; tile < tileCount && tools::interruptionSignal() == 0;
             tile = nextTile++) {
            const int x0 = (tile % tilesX) * kTileSize, y0 = (tile / tilesX) * kTileSize;
            const int x1 = std::min(x0 + kTileSize, image.width);
            const int y1 = std::min(y0 + kTileSize, image.height);
            render({x0, y0, x1, y1}, image);
            ++doneTiles;
            doneTiles.notify_one();
        }
        // Tiles left untaken count as done, so that the progress loop ends.
        if (tools::interruptionSignal() != 0) {
            doneTiles = tileCount;
            doneTiles.notify_one();
        }
    };

    const int count = std::clamp(threads, 1, std::max(1, tileCount));
    std::vector<std::jthread> workers;
    workers.reserve(static_cast<std::size_t>(count));
    try {
        for (int i = 0; i < count; ++i) workers.emplace_back(work);
    } catch (const std::system_error &) {
        // The system gave fewer threads than asked for: the ones running share the tiles.
    }
    if (workers.empty()) work();
    if (progress != nullptr) {
        for (int done = doneTiles.load(); done < tileCount; done = doneTiles.load()) {
            progress->update(static_cast<double>(done) / tileCount);
            doneTiles.wait(done);
        }
        progress->update(1.0);
    }
}

void renderTiles(FrameImage &image, int threads, const PixelFunction &pixel,
                 ProgressBar *progress) {
    renderTiles(
        image, threads,
        [&pixel](const TileArea &tile, FrameImage &out) {
            for (int y = tile.y0; y < tile.y1; ++y) {
                for (int x = tile.x0; x < tile.x1; ++x) pixel(x, y, out.pixel(x, y));
            }
        },
        progress);
}

}  // namespace render
