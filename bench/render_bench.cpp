// velluto-render's demo scene at 640 x 480 with 4 samples per pixel, on one thread and on all:
// samples per second, the scaling, and (in a separate sampled run) the share of the render
// thread's time spent in the shader's evaluate and, within it, in the image service.
//
// The shares come from a sampling profile (see sampling_profile.h): a sample in velluto.p's code
// is the plug-in's own work, one taken while the image service's slots run (they are marked) is
// the image service's, and evaluate is the two together. Timing each call with clock reads
// instead makes evaluate look larger than it is: the reads themselves cost more than a lookup.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "demo_frame_setup.h"
#include "frame_renderer.h"
#include "host/image_list.h"
#include "sampling_profile.h"
#include "scene_images.h"
#include "tile_renderer.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSamples = 4;
constexpr int kFrame = 1;
// The kernel takes samples at its tick (often 4 ms) however short the interval asked for; frames
// are rendered until there are enough for a share within about 1.5 % (one standard error).
constexpr std::uint64_t kMinSamples = 1000;
constexpr int kSampleMicroseconds = 1000;  // of CPU time between samples

// The demo scene loaded once at the benchmark's picture size, its instances prepared for kFrame.
struct DemoSetup : DemoFrameSetup {
    DemoSetup()
        : DemoFrameSetup("velluto-bench", VELLUTO_MODULE_PATH, kFrame, [](render::Scene &loaded) {
              loaded.image.width = kWidth;
              loaded.image.height = kHeight;
              loaded.image.samples = kSamples;
          }) {}
};

DemoSetup &demo() {
    static DemoSetup setup;
    return setup;
}

// Samples per second of the last run of each thread count, for the summary.
std::map<int, double> measuredRate;

void BM_DemoFrame(benchmark::State &state) {
    DemoSetup &d = demo();
    if (!d.surfaces) {
        state.SkipWithError(d.error.c_str());
        return;
    }
    const int threads = static_cast<int>(state.range(0));
    std::uint64_t samples = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        render::FrameStats stats;
        const render::FrameImage image =
            render::renderFrame(d.scene, d.shapes, *d.surfaces, kFrame, threads, nullptr, &stats);
        benchmark::DoNotOptimize(image.rgba.data());
        samples += stats.samples;
    }
    state.counters["samples_per_second"] =
        benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(static_cast<std::int64_t>(samples));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds > 0.0) measuredRate[threads] = samples / seconds;
}

// The image list's slots that sample, each marked while it runs; everything else as the scene's
// lookup hands it out.
const host::ImageListService *realImages = nullptr;
host::ImageListService markedImages{};

int markedPixelLuma(host::ImageHandle image, int column, int row) {
    const bench::ProfileMark mark;
    return realImages->pixelLuma(image, column, row);
}

void markedPixelRgb(host::ImageHandle image, int column, int row, unsigned char rgb[3]) {
    const bench::ProfileMark mark;
    realImages->pixelRgb(image, column, row, rgb);
}

double markedSpotLuma(host::ImageHandle image, double x, double y, double width, int blend) {
    const bench::ProfileMark mark;
    return realImages->spotLuma(image, x, y, width, blend);
}

void markedSpotRgb(host::ImageHandle image, double x, double y, double width, int blend,
                   double rgb[3]) {
    const bench::ProfileMark mark;
    realImages->spotRgb(image, x, y, width, blend, rgb);
}

void *markedImageLookup(const char *serviceName, int useType) {
    void *service = render::sceneImageLookup(serviceName, useType);
    if (service == nullptr || serviceName == nullptr ||
        std::strcmp(serviceName, host::kImageListName) != 0) {
        return service;
    }
    realImages = static_cast<const host::ImageListService *>(service);
    markedImages = *realImages;
    markedImages.pixelLuma = &markedPixelLuma;
    markedImages.pixelRgb = &markedPixelRgb;
    markedImages.spotLuma = &markedSpotLuma;
    markedImages.spotRgb = &markedSpotRgb;
    return &markedImages;
}

// One frame outside the benchmark loop, for a thread count the filter left out.
double timedFrame(int threads) {
    DemoSetup &d = demo();
    render::FrameStats stats;
    const auto start = std::chrono::steady_clock::now();
    render::renderFrame(d.scene, d.shapes, *d.surfaces, kFrame, threads, nullptr, &stats);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return stats.samples / seconds;
}

// Frames on one thread under the sampling profile.
bench::SamplingProfile::Counts sampledFrames() {
    DemoSetup &d = demo();
    // The instances take the image service when their frame is prepared, so a frame is
    // prepared again after each change of service.
    d.plugin.reactivate(&markedImageLookup);
    d.surfaces->prepareFrame(kFrame, render::frameTime(d.scene, kFrame));
    bench::SamplingProfile::start(bench::loadedCode("velluto.p"), bench::loadedCode("libm.so"),
                                  kSampleMicroseconds);
    while (bench::SamplingProfile::samplesSoFar() < kMinSamples) {
        render::renderFrame(d.scene, d.shapes, *d.surfaces, kFrame, 1, nullptr, nullptr);
    }
    const bench::SamplingProfile::Counts counts = bench::SamplingProfile::stop();
    d.plugin.reactivate(&hostsim::Host::lookup);
    d.surfaces->prepareFrame(kFrame, render::frameTime(d.scene, kFrame));
    return counts;
}

}  // namespace

BENCHMARK(BM_DemoFrame)
    ->Arg(1)
    ->Arg(render::hardwareThreads())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (!demo().surfaces) {
        std::fprintf(stderr, "render_bench: %s\n", demo().error.c_str());
        return 1;
    }
    const int all = render::hardwareThreads();
    const double one = measuredRate.count(1) != 0 ? measuredRate[1] : timedFrame(1);
    const double many = measuredRate.count(all) != 0 ? measuredRate[all] : timedFrame(all);
    const bench::SamplingProfile::Counts counts = sampledFrames();
    const double total = counts.total > 0 ? static_cast<double>(counts.total) : 1.0;
    auto percent = [&](std::uint64_t n) { return 100.0 * static_cast<double>(n) / total; };
    std::printf("\nDemo frame %d x %d, %d samples per pixel\n", kWidth, kHeight, kSamples);
    std::printf("  1 thread:   %.0f samples/s\n", one);
    std::printf("  %d threads: %.0f samples/s\n", all, many);
    std::printf("  scaling:    %.2f (all-thread speed / one-thread speed / %d; goal 0.85)\n",
                many / one / all, all);
    std::printf(
        "  evaluate:   %.1f %% of the render thread's time (sampling profile, 1 thread, "
        "%llu samples)\n",
        percent(counts.inModule + counts.marked), static_cast<unsigned long long>(counts.total));
    std::printf("  plug-in:    %.1f %% in velluto.p's own code\n", percent(counts.inModule));
    std::printf("  images:     %.1f %% in the image service's slots, within evaluate\n",
                percent(counts.marked));
    std::printf("  libm:       %.1f %% in the mathematics library (plug-in or renderer)\n",
                percent(counts.inLibm));
    benchmark::Shutdown();
    return 0;
}
