// The shading pass on large images from memory: six image channels on six different 4096 x 4096
// images, at random positions spread over the whole of each image (far more than the last-level
// cache holds), against one channel's evaluate at the same positions, and against the six
// lookups alone. The three run in turn within one run, each a lap behind the other through one
// list of positions, so that none finds the texels another has just fetched; the counters are
// their times per sample and the ratios to the one channel.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "host/shader_handler.h"
#include "hostsim/host.h"
#include "module/server_entries.h"
#include "preparation/frame_preparation.h"
#include "record/instance_lifecycle.h"
#include "shading/shading_pass.h"

namespace {

using velluto::kChannelCount;
using velluto::MapperInstance;

constexpr int kImageSize = 4096;
// Positions visited in turn; a third of them apart, the three cases never share a texel row
// that is still cached (a third is hundreds of megabytes of texel rows).
constexpr std::size_t kPositionCount = std::size_t{3} << 18;
constexpr std::size_t kRun = 4096;  // samples of one case before the next takes its turn

// splitmix64: a fixed, repeatable sequence.
std::uint64_t nextRandom(std::uint64_t &state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

double unitRandom(std::uint64_t &state) {
    return static_cast<double>(nextRandom(state) >> 11) * 0x1p-53;
}

struct LargeImages {
    hostsim::Host host;
    host::ImageHandle images[kChannelCount] = {};
    std::vector<double> positions;  // x, y pairs of object positions, -0.5..0.5
    host::ShadingRecord record{};
    MapperInstance *one = nullptr;
    MapperInstance *six = nullptr;
    std::string error;

    LargeImages() {
        host::ShaderHandler scratch{};
        velluto::activateShader(1, hostsim::Host::lookup, &scratch, nullptr);
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kImageSize) * kImageSize * 3);
        for (int c = 0; c < kChannelCount; ++c) {
            std::uint64_t seed = static_cast<std::uint64_t>(c) + 1;
            for (std::uint8_t &p : pixels) p = static_cast<std::uint8_t>(nextRandom(seed));
            images[c] = host.images.addBytes("large", "large" + std::to_string(c) + ".png",
                                             kImageSize, kImageSize, pixels.data());
            if (images[c] == nullptr) {
                error = host.images.lastError();
                return;
            }
        }
        std::uint64_t seed = 2027;
        positions.resize(2 * kPositionCount);
        for (double &p : positions) p = unitRandom(seed) - 0.5;

        // A footprint of about 1.5 texels: the antialiased path blends two pyramid levels.
        record.screenX = record.screenY = 10;
        record.geometricNormal[2] = record.shadingNormal[2] = 1.0;
        record.viewCosine = 0.8;
        record.spotSize = 1.5 / (2.0 * kImageSize);
        one = makeInstance(1);
        six = makeInstance(kChannelCount);
    }
    ~LargeImages() {
        velluto::destroyInstance(one);
        velluto::destroyInstance(six);
    }

    MapperInstance *makeInstance(int channels) {
        MapperInstance *m = velluto::createInstance();
        for (int c = 0; c < channels; ++c) {
            m->textureImage[c] = images[c];
            m->compositeMode[c] = static_cast<int>(velluto::CompositeMode::Overlay);
            m->textureOpacity[c] = 80;
            m->edgeOpacity[c] = 40;
        }
        velluto::initRender(*m);
        velluto::prepareFrame(*m, 1, 1 / 30.0);
        return m;
    }

    void startValues() {
        for (double &c : record.color) c = 0.5;
        record.luminosity = record.diffuse = record.specular = record.reflectivity =
            record.transparency = 0.5;
    }

    // kRun samples from position `first` on, through `instance`.
    void evaluateRun(const MapperInstance &instance, std::size_t first) {
        for (std::size_t k = 0; k < kRun; ++k) {
            const std::size_t at = (first + k) % kPositionCount;
            record.objectPosition[0] = positions[2 * at];
            record.objectPosition[1] = positions[2 * at + 1];
            startValues();
            velluto::evaluate(instance, record);
            benchmark::DoNotOptimize(record.color[0]);
            benchmark::DoNotOptimize(record.transparency);
        }
    }

    // The six lookups the six-channel evaluate makes, back to back, with nothing around them.
    void lookupRun(std::size_t first) {
        const host::ImageListService &list = *host.images.record();
        const double width = record.spotSize * kImageSize * 2.0;
        for (std::size_t k = 0; k < kRun; ++k) {
            const std::size_t at = (first + k) % kPositionCount;
            const double x = (positions[2 * at] + 0.5) * kImageSize;
            const double y = (0.5 - positions[2 * at + 1]) * kImageSize;
            double rgb[3];
            list.spotRgb(images[0], x, y, width, 1, rgb);
            double sum = rgb[0];
            for (int c = 1; c < kChannelCount; ++c) sum += list.spotLuma(images[c], x, y, width, 1);
            benchmark::DoNotOptimize(sum);
        }
    }
};

void BM_EvaluateSixLargeImagesRandom(benchmark::State &state) {
    static LargeImages large;
    if (!large.error.empty()) {
        state.SkipWithError(large.error.c_str());
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration spentOne{}, spentSix{}, spentLookups{};
    auto timed = [](auto &&run, Clock::duration &spent) {
        const auto start = Clock::now();
        run();
        spent += Clock::now() - start;
    };
    constexpr std::size_t kLap = kPositionCount / 3;
    std::size_t first = 0;
    std::size_t samples = 0;
    for (auto _ : state) {
        timed([&] { large.evaluateRun(*large.one, first); }, spentOne);
        timed([&] { large.evaluateRun(*large.six, first + kLap); }, spentSix);
        timed([&] { large.lookupRun(first + 2 * kLap); }, spentLookups);
        first += kRun;
        samples += kRun;
    }
    auto perSample = [&](Clock::duration spent) {
        return std::chrono::duration<double, std::nano>(spent).count() / samples;
    };
    state.counters["one ns/sample"] = perSample(spentOne);
    state.counters["six ns/sample"] = perSample(spentSix);
    state.counters["lookups ns/sample"] = perSample(spentLookups);
    state.counters["six/one"] = perSample(spentSix) / perSample(spentOne);
    state.counters["lookups/one"] = perSample(spentLookups) / perSample(spentOne);
}

BENCHMARK(BM_EvaluateSixLargeImagesRandom)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
