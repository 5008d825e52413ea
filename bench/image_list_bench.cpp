// Spot lookups of the stand-in image list through its service record, beside a plain
// bilinear fetch from a flat float array (the floor), in scanline order and at random.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "hostsim/image_list.h"
#include "hostsim/usable_cpus.h"

namespace {

constexpr int kSide = 1024;  // the image is kSide x kSide
constexpr int kMask = kSide - 1;
constexpr int kRandomPositions = 1 << 16;
constexpr int kRandomStride = 4099;  // where each thread starts in the random table
constexpr double kWideWidth = 7.0;

struct BenchImage {
    hostsim::ImageList list;
    host::ImageHandle image = nullptr;
    const host::ImageListService *service = nullptr;
    std::vector<float> flatRgb;  // the floor's own copy, interleaved RGB
    std::vector<float> flatLuma;
    std::vector<double> randomX, randomY;
};

const BenchImage &benchImage() {
    static BenchImage *data = [] {
        auto *d = new BenchImage;
        std::mt19937 random(12345);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        d->flatRgb.resize(3 * kSide * kSide);
        for (float &v : d->flatRgb) v = unit(random);
        d->flatLuma.resize(kSide * kSide);
        for (int i = 0; i < kSide * kSide; ++i) {
            d->flatLuma[i] = 0.2126f * d->flatRgb[3 * i] + 0.7152f * d->flatRgb[3 * i + 1] +
                             0.0722f * d->flatRgb[3 * i + 2];
        }
        d->image = d->list.add("noise", "noise", kSide, kSide, d->flatRgb.data());
        d->service = d->list.record();
        d->service->prepareAntialiasing(d->image);
        std::uniform_real_distribution<double> position(0.0, kSide);
        for (int i = 0; i < kRandomPositions; ++i) {
            d->randomX.push_back(position(random));
            d->randomY.push_back(position(random));
        }
        return d;
    }();
    return *data;
}

// The floor: bilinear with power-of-two wrap, straight from interleaved floats.
[[gnu::noinline]] void floorBilinearRgb(const float *pixels, double x, double y, double rgb[3]) {
    const float sx = static_cast<float>(x) - 0.5f;
    const float sy = static_cast<float>(y) - 0.5f;
    const float x0f = std::floor(sx);
    const float y0f = std::floor(sy);
    const float fx = sx - x0f;
    const float fy = sy - y0f;
    const int x0 = static_cast<int>(x0f) & kMask;
    const int y0 = static_cast<int>(y0f) & kMask;
    const int x1 = (x0 + 1) & kMask;
    const int y1 = (y0 + 1) & kMask;
    const float *p00 = pixels + 3 * (y0 * kSide + x0);
    const float *p10 = pixels + 3 * (y0 * kSide + x1);
    const float *p01 = pixels + 3 * (y1 * kSide + x0);
    const float *p11 = pixels + 3 * (y1 * kSide + x1);
    for (int i = 0; i < 3; ++i) {
        const float top = p00[i] + (p10[i] - p00[i]) * fx;
        const float bottom = p01[i] + (p11[i] - p01[i]) * fx;
        rgb[i] = top + (bottom - top) * fy;
    }
}

[[gnu::noinline]] double floorBilinearLuma(const float *pixels, double x, double y) {
    const float sx = static_cast<float>(x) - 0.5f;
    const float sy = static_cast<float>(y) - 0.5f;
    const float x0f = std::floor(sx);
    const float y0f = std::floor(sy);
    const float fx = sx - x0f;
    const float fy = sy - y0f;
    const int x0 = static_cast<int>(x0f) & kMask;
    const int y0 = static_cast<int>(y0f) & kMask;
    const int x1 = (x0 + 1) & kMask;
    const int y1 = (y0 + 1) & kMask;
    const float top =
        pixels[y0 * kSide + x0] + (pixels[y0 * kSide + x1] - pixels[y0 * kSide + x0]) * fx;
    const float bottom =
        pixels[y1 * kSide + x0] + (pixels[y1 * kSide + x1] - pixels[y1 * kSide + x0]) * fx;
    return top + (bottom - top) * fy;
}

enum class Lookup { FloorRgb, NearestRgb, BilinearRgb, WideRgb, FloorLuma, BilinearLuma, WideLuma };
enum class Walk { Scanline, Random };

template <Lookup kLookup>
double lookupAt(const BenchImage &d, double x, double y) {
    double rgb[3] = {0.0, 0.0, 0.0};
    switch (kLookup) {
        case Lookup::FloorRgb:
            floorBilinearRgb(d.flatRgb.data(), x, y, rgb);
            break;
        case Lookup::NearestRgb:
            d.service->spotRgb(d.image, x, y, 1.0, 0, rgb);
            break;
        case Lookup::BilinearRgb:
            d.service->spotRgb(d.image, x, y, 1.0, 1, rgb);
            break;
        case Lookup::WideRgb:
            d.service->spotRgb(d.image, x, y, kWideWidth, 1, rgb);
            break;
        case Lookup::FloorLuma:
            return floorBilinearLuma(d.flatLuma.data(), x, y);
        case Lookup::BilinearLuma:
            return d.service->spotLuma(d.image, x, y, 1.0, 1);
        case Lookup::WideLuma:
            return d.service->spotLuma(d.image, x, y, kWideWidth, 1);
    }
    return rgb[0] + rgb[1] + rgb[2];
}

// One iteration is one row of kSide lookups. In scanline order each thread walks its own rows
// (thread k takes rows k, k + n, ...); at random, its own stretch of the position table.
template <Lookup kLookup, Walk kWalk>
void BM_Spot(benchmark::State &state) {
    const BenchImage &d = benchImage();
    const int thread = state.thread_index();
    const int threads = state.threads();
    int row = thread;
    int next = (thread * kRandomStride) % kRandomPositions;
    double sum = 0.0;
    for (auto _ : state) {
        if constexpr (kWalk == Walk::Scanline) {
            const double y = row + 0.7;
            for (int column = 0; column < kSide; ++column) {
                sum += lookupAt<kLookup>(d, column + 0.3, y);
            }
            row = (row + threads) % kSide;
        } else {
            for (int i = 0; i < kSide; ++i) {
                sum += lookupAt<kLookup>(d, d.randomX[next], d.randomY[next]);
                next = (next + 1) & (kRandomPositions - 1);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSide);
}

void threadCounts(benchmark::internal::Benchmark *b) {
    b->Threads(1);
    const int all = hostsim::usableCpuCount();
    if (all > 1) b->Threads(all);
    b->UseRealTime();
}

#define SPOT_BENCHMARK(lookup, walk) \
    BENCHMARK_TEMPLATE(BM_Spot, Lookup::lookup, Walk::walk)->Apply(threadCounts)

SPOT_BENCHMARK(FloorRgb, Scanline);
SPOT_BENCHMARK(NearestRgb, Scanline);
SPOT_BENCHMARK(BilinearRgb, Scanline);
SPOT_BENCHMARK(WideRgb, Scanline);
SPOT_BENCHMARK(FloorLuma, Scanline);
SPOT_BENCHMARK(BilinearLuma, Scanline);
SPOT_BENCHMARK(WideLuma, Scanline);
SPOT_BENCHMARK(FloorRgb, Random);
SPOT_BENCHMARK(NearestRgb, Random);
SPOT_BENCHMARK(BilinearRgb, Random);
SPOT_BENCHMARK(WideRgb, Random);
SPOT_BENCHMARK(FloorLuma, Random);
SPOT_BENCHMARK(BilinearLuma, Random);
SPOT_BENCHMARK(WideLuma, Random);

}  // namespace

BENCHMARK_MAIN();
