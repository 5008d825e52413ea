// Per-pixel sampling: the RGB mean of the samples, alpha the share of samples on a surface.
#include "frame_renderer.h"

#include <cmath>
#include <span>
#include <vector>

#include "camera.h"
#include "tracer.h"

namespace render {

namespace {

// The plastic-number sequence (Roberts' R2) fills the unit square evenly for any count.
constexpr double kR2First = 0.7548776662466927;
constexpr double kR2Second = 0.5698402909980532;

double hashToUnit(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h / 4294967296.0;
}

// The fractional part of a non-negative number, exactly as fmod(x, 1) but without the call.
double fraction(double x) {
    return x - std::floor(x);
}

// A pixel's offset of the sample pattern, the same for all its samples.
struct PixelOffset {
    double u = 0.0, v = 0.0;
};

PixelOffset pixelOffset(int x, int y) {
    const auto seed =
        static_cast<std::uint32_t>(x) * 73856093U ^ static_cast<std::uint32_t>(y) * 19349663U;
    return {hashToUnit(seed), hashToUnit(seed ^ 0x9e3779b9U)};
}

void offsetSample(const PixelOffset &offset, int index, int count, double &u, double &v) {
    if (count <= 1) {
        u = v = 0.5;
        return;
    }
    u = fraction(offset.u + index * kR2First);
    v = fraction(offset.v + index * kR2Second);
}

}  // namespace

void samplePosition(int x, int y, int index, int count, double &u, double &v) {
    offsetSample(pixelOffset(x, y), index, count, u, v);
}

FrameImage renderFrame(const Scene &scene, const SceneShapes &shapes, ShadeHook &hook, int frame,
                       int threads, ProgressBar *progress, FrameStats *stats) {
    const Camera camera(scene.camera, frame, scene.image.width, scene.image.height);
    const SceneWorld world(scene, shapes, frame);
    const Tracer tracer(scene, world, hook, camera);
    const int count = scene.image.samples;

    FrameImage image(scene.image.width, scene.image.height);
    renderTiles(
        image, threads,
        [&](const TileArea &tile, FrameImage &out) {
            // Sample by sample, each over the whole tile: neighbouring rays go together, and
            // a batch this small keeps the tracer's records in the processor's cache.
            const int pixels = (tile.x1 - tile.x0) * (tile.y1 - tile.y0);
            std::vector<ImageSample> samples(static_cast<std::size_t>(pixels));
            std::vector<TraceResult> results(static_cast<std::size_t>(pixels) * count);
            std::vector<PixelOffset> offsets;  // hashed once per pixel, not once per sample
            offsets.reserve(static_cast<std::size_t>(pixels));
            for (int y = tile.y0; y < tile.y1; ++y) {
                for (int x = tile.x0; x < tile.x1; ++x) offsets.push_back(pixelOffset(x, y));
            }
            for (int s = 0; s < count; ++s) {
                for (int y = tile.y0, p = 0; y < tile.y1; ++y) {
                    for (int x = tile.x0; x < tile.x1; ++x, ++p) {
                        double u, v;
                        offsetSample(offsets[static_cast<std::size_t>(p)], s, count, u, v);
                        samples[static_cast<std::size_t>(p)] = {x + u, y + v, x, y};
                    }
                }
                tracer.trace(camera, samples,
                             std::span(results).subspan(static_cast<std::size_t>(s) * pixels,
                                                        static_cast<std::size_t>(pixels)));
            }
            for (int y = tile.y0, p = 0; y < tile.y1; ++y) {
                for (int x = tile.x0; x < tile.x1; ++x, ++p) {
                    Vec3 sum;
                    int covered = 0;
                    for (int s = 0; s < count; ++s) {
                        const TraceResult &r = results[static_cast<std::size_t>(s * pixels + p)];
                        sum += r.color;
                        covered += r.hitSurface ? 1 : 0;
                    }
                    const Vec3 mean = sum / count;
                    float *rgba = out.pixel(x, y);
                    rgba[0] = static_cast<float>(mean.x);
                    rgba[1] = static_cast<float>(mean.y);
                    rgba[2] = static_cast<float>(mean.z);
                    rgba[3] = static_cast<float>(covered) / static_cast<float>(count);
                }
            }
        },
        progress);
    if (stats != nullptr) {
        stats->samples += static_cast<std::uint64_t>(image.width) * image.height * count;
    }
    return image;
}

}  // namespace render
