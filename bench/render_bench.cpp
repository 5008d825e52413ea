// velluto-render's demo scene at 640 x 480 with 4 samples per pixel, on one thread and on all:
// samples per second, the scaling, and (in a separate counting run) the share of the render
// thread's time spent in the shader's evaluate and, within it, in the image service.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "demo_frame_setup.h"
#include "frame_renderer.h"
#include "image_service_timer.h"
#include "tile_renderer.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSamples = 4;
constexpr int kFrame = 1;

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

// One timed frame outside the benchmark loop, for a thread count the filter left out and for
// the counting run.
double timedFrame(int threads, bool profiling, double *evaluateShare, double *imageShare) {
    DemoSetup &d = demo();
    d.surfaces->setProfiling(profiling);
    // The instances take the image service when their frame is prepared, so a frame is
    // prepared again after each change of service.
    if (profiling) {
        d.plugin.reactivate(&render::timedImageLookup);
        d.surfaces->prepareFrame(kFrame, render::frameTime(d.scene, kFrame));
        render::resetImageServiceTime();
    }
    const double callsBefore = d.surfaces->evaluateSeconds();
    render::FrameStats stats;
    const auto start = std::chrono::steady_clock::now();
    render::renderFrame(d.scene, d.shapes, *d.surfaces, kFrame, threads, nullptr, &stats);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (evaluateShare != nullptr) {
        *evaluateShare = (d.surfaces->evaluateSeconds() - callsBefore) / (seconds * threads);
    }
    if (imageShare != nullptr) {
        *imageShare = render::imageServiceTime().seconds / (seconds * threads);
    }
    if (profiling) {
        d.plugin.reactivate(&hostsim::Host::lookup);
        d.surfaces->prepareFrame(kFrame, render::frameTime(d.scene, kFrame));
    }
    d.surfaces->setProfiling(false);
    return stats.samples / seconds;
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
    const double one =
        measuredRate.count(1) != 0 ? measuredRate[1] : timedFrame(1, false, nullptr, nullptr);
    const double many =
        measuredRate.count(all) != 0 ? measuredRate[all] : timedFrame(all, false, nullptr, nullptr);
    double evaluateShare = 0.0, imageShare = 0.0;
    timedFrame(1, true, &evaluateShare, &imageShare);
    std::printf("\nDemo frame %d x %d, %d samples per pixel\n", kWidth, kHeight, kSamples);
    std::printf("  1 thread:   %.0f samples/s\n", one);
    std::printf("  %d threads: %.0f samples/s\n", all, many);
    std::printf("  scaling:    %.2f (all-thread speed / one-thread speed / %d; goal 0.85)\n",
                many / one / all, all);
    std::printf("  evaluate:   %.1f %% of the render thread's time (counting run, 1 thread)\n",
                100.0 * evaluateShare);
    std::printf("  images:     %.1f %% in the image service's sampling, within evaluate\n",
                100.0 * imageShare);
    benchmark::Shutdown();
    return 0;
}
