// The shading pass per sample: six fixed-value channels; six image channels through the
// stand-in image service; and the same with alpha images, alpha spectra and hue, lightness and
// saturation on Color. Beside the image cases, the same image lookups alone (the floor), and
// both in turn within one run (`ratio`). Every case makes its own instance, so that neither
// run order nor random interleaving changes a case's figure. Last, velluto-render's demo
// frame: the shading records its instances were handed, replayed through velluto.p
// (`--module=PATH` names another build of it, to compare two builds), and with
// `--compare=PATH` the same records through two builds in turn within one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/shader_handler.h"
#include "hostsim/host.h"
#include "module/server_entries.h"
#include "preparation/frame_preparation.h"
#include "record/instance_lifecycle.h"
#include "services/module_state.h"
#include "shading/shading_pass.h"

// velluto-render's side: the demo scene, the renderer and the module's instances.
#include "demo_frame_setup.h"
#include "frame_renderer.h"
#include "velluto_surfaces.h"

namespace {

using velluto::kChannelCount;
using velluto::MapperInstance;

constexpr int kImageSize = 1024;
// Samples walk the surface in scanline order, one per texel row position.
constexpr int kWalk = 1024;

// The images and sample records every case reads, built once. The images are prepared for
// antialiased sampling here, so that a case that samples them without an instance (the floors)
// filters them as the evaluate cases do, whichever case runs first.
struct Images {
    hostsim::Host host;
    host::ImageHandle textures[kChannelCount] = {};
    host::ImageHandle alphas[kChannelCount] = {};
    std::vector<host::ShadingRecord> samples;

    Images() {
        std::vector<float> pixels(static_cast<std::size_t>(kImageSize) * kImageSize * 3);
        for (int c = 0; c < kChannelCount; ++c) {
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                pixels[i] = static_cast<float>((i * (c + 7) + i / 3071) % 251) / 250.0f;
            }
            textures[c] = host.images.add("texture", "texture" + std::to_string(c) + ".png",
                                          kImageSize, kImageSize, pixels.data());
            alphas[c] = host.images.add("alpha", "alpha" + std::to_string(c) + ".png", kImageSize,
                                        kImageSize, pixels.data());
            host.images.record()->prepareAntialiasing(textures[c]);
            host.images.record()->prepareAntialiasing(alphas[c]);
        }
        // A footprint of about 1.5 texels: the antialiased path blends two pyramid levels.
        const double spot = 1.5 / (2.0 * kImageSize);
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < kWalk; ++column) {
                host::ShadingRecord r{};
                r.screenX = column + 10;
                r.screenY = row + 10;
                r.objectPosition[0] = (column + 0.5) / kWalk - 0.5;
                r.objectPosition[1] = 0.5 - (row * 128 + 0.5) / kImageSize;
                r.geometricNormal[2] = r.shadingNormal[2] = 1.0;
                r.viewCosine = 0.8;
                r.spotSize = spot;
                for (double &c : r.color) c = 0.5;
                r.luminosity = r.diffuse = r.specular = r.reflectivity = r.transparency = 0.5;
                samples.push_back(r);
            }
        }
    }
};

Images &images() {
    static Images shared;
    return shared;
}

// Settings of one case, applied to a fresh instance.
using Settings = void (*)(const Images &, MapperInstance &);

// One case's own instance: created with the defaults, given the case's settings and prepared
// for a frame, so that no case sees what another left behind, in whatever order they run.
class CaseInstance {
  public:
    explicit CaseInstance(Settings settings) {
        Images &shared = images();
        host::ShaderHandler scratch{};
        velluto::activateShader(1, hostsim::Host::lookup, &scratch, nullptr);
        instance_ = velluto::createInstance();
        settings(shared, *instance_);
        velluto::initRender(*instance_);
        velluto::prepareFrame(*instance_, 1, 1 / 30.0);
    }
    ~CaseInstance() { velluto::destroyInstance(instance_); }
    CaseInstance(const CaseInstance &) = delete;
    CaseInstance &operator=(const CaseInstance &) = delete;
    const MapperInstance &get() const { return *instance_; }

  private:
    MapperInstance *instance_ = nullptr;
};

void fixedValues(const Images &, MapperInstance &m) {
    for (int c = 0; c < kChannelCount; ++c) {
        m.ignoreImage[c] = 1;
        m.fixedValue[c] = 20 + 10 * c;
        m.compositeMode[c] = static_cast<int>(velluto::CompositeMode::Screen);
        m.edgeOpacity[c] = 40;
    }
    m.keyColors[0][0] = 200;
}

void withImages(const Images &shared, MapperInstance &m) {
    for (int c = 0; c < kChannelCount; ++c) {
        m.textureImage[c] = shared.textures[c];
        m.compositeMode[c] = static_cast<int>(velluto::CompositeMode::Overlay);
        m.textureOpacity[c] = 80;
        m.edgeOpacity[c] = 40;
    }
}

// Images with alpha images, alpha spectra and tone tables on every channel, and hue,
// lightness and saturation on Color.
void everythingOn(const Images &shared, MapperInstance &m) {
    withImages(shared, m);
    for (int c = 0; c < kChannelCount; ++c) {
        m.alphaImage[c] = shared.alphas[c];
        m.useAlphaSpectrum[c] = 1;
        m.spectrumSourceChannel[c] = static_cast<std::uint8_t>((c + 1) % 6);
        for (int k = 0; k < 3; ++k) m.spectra[0]->active[c * 6 + k] = 1;
        m.adjustColor[c][0] = m.adjustColor[c][1] = 1;
    }
    m.hue = 30;
    m.lightness = 10;
    m.saturation = -20;
}

// The channel values a pass overwrites, put back after it so that every pass over a sample
// starts from the same values. Restoring these few fields, rather than copying the whole
// record into a fresh one before each pass, keeps the copy's cost out of the figure.
struct ChannelValues {
    double color[3];
    double luminosity, diffuse, specular, reflectivity, transparency;

    explicit ChannelValues(const host::ShadingRecord &r)
        : color{r.color[0], r.color[1], r.color[2]},
          luminosity(r.luminosity),
          diffuse(r.diffuse),
          specular(r.specular),
          reflectivity(r.reflectivity),
          transparency(r.transparency) {}
    void restore(host::ShadingRecord &r) const {
        for (int i = 0; i < 3; ++i) r.color[i] = color[i];
        r.luminosity = luminosity;
        r.diffuse = diffuse;
        r.specular = specular;
        r.reflectivity = reflectivity;
        r.transparency = transparency;
    }
};

// Shades `count` sample records from `first` on (wrapping round), each from the same values.
void evaluateRun(const MapperInstance &instance, std::size_t first, std::size_t count) {
    std::vector<host::ShadingRecord> &samples = images().samples;
    const ChannelValues start(samples[0]);  // every sample starts from the same values
    for (std::size_t k = 0; k < count; ++k) {
        host::ShadingRecord &r = samples[(first + k) % samples.size()];
        velluto::evaluate(instance, r);
        benchmark::DoNotOptimize(r.color[0]);
        benchmark::DoNotOptimize(r.transparency);
        start.restore(r);
    }
}

// The lookups evaluate makes for `count` samples from `first` on, at the same positions and
// widths, with nothing around them; with alpha images when `alpha` is set.
void floorRun(bool alpha, std::size_t first, std::size_t count) {
    const Images &shared = images();
    const host::ImageListService &list = *shared.host.images.record();
    const double width = shared.samples[0].spotSize * kImageSize * 2.0;
    for (std::size_t k = 0; k < count; ++k) {
        const host::ShadingRecord &r = shared.samples[(first + k) % shared.samples.size()];
        const double x = (r.objectPosition[0] + 0.5) * kImageSize;
        const double y = (0.5 - r.objectPosition[1]) * kImageSize;
        double rgb[3];
        double sum = 0.0;
        for (int c = 0; c < kChannelCount; ++c) {
            if (alpha) sum += list.spotLuma(shared.alphas[c], x, y, width, 1);
            if (c == 0) {
                list.spotRgb(shared.textures[c], x, y, width, 1, rgb);
                sum += rgb[0];
            } else {
                sum += list.spotLuma(shared.textures[c], x, y, width, 1);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

void setPerSample(benchmark::State &state) {
    state.SetItemsProcessed(state.iterations() * kChannelCount);
    state.counters["ns/sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void runEvaluate(benchmark::State &state, Settings settings) {
    const CaseInstance instance(settings);
    std::size_t i = 0;
    for (auto _ : state) {
        evaluateRun(instance.get(), i, 1);
        if (++i == images().samples.size()) i = 0;
    }
    setPerSample(state);
}

void runFloor(benchmark::State &state, bool alpha) {
    images();  // built (and prepared) before the clock starts
    std::size_t i = 0;
    for (auto _ : state) {
        floorRun(alpha, i, 1);
        if (++i == images().samples.size()) i = 0;
    }
    setPerSample(state);
}

// Evaluate and its lookups alone over the same samples in turn, a b b a over runs of a
// thousand samples, so that both see the same load on a shared machine: `ratio` is evaluate's
// time over the lookups' (the plug-in's own work is what it adds above 1).
void runAgainstFloor(benchmark::State &state, Settings settings, bool alpha) {
    const CaseInstance instance(settings);
    constexpr std::size_t kRun = 1024;
    using Clock = std::chrono::steady_clock;
    Clock::duration spentEvaluate{}, spentFloor{};
    std::size_t first = 0;
    auto timed = [](auto &&run, Clock::duration &spent) {
        const auto start = Clock::now();
        run();
        spent += Clock::now() - start;
    };
    const MapperInstance &m = instance.get();
    for (auto _ : state) {
        timed([&] { evaluateRun(m, first, kRun); }, spentEvaluate);
        timed([&] { floorRun(alpha, first, kRun); }, spentFloor);
        timed([&] { floorRun(alpha, first + kRun, kRun); }, spentFloor);
        timed([&] { evaluateRun(m, first + kRun, kRun); }, spentEvaluate);
        first += 2 * kRun;
    }
    const double samples = static_cast<double>(first);
    state.counters["evaluate ns/sample"] =
        std::chrono::duration<double, std::nano>(spentEvaluate).count() / samples;
    state.counters["lookups ns/sample"] =
        std::chrono::duration<double, std::nano>(spentFloor).count() / samples;
    state.counters["ratio"] = std::chrono::duration<double>(spentEvaluate).count() /
                              std::chrono::duration<double>(spentFloor).count();
}

void BM_Evaluate1_FixedValues(benchmark::State &state) {
    runEvaluate(state, fixedValues);
}

void BM_Evaluate2_Images(benchmark::State &state) {
    runEvaluate(state, withImages);
}

void BM_Evaluate2_Floor(benchmark::State &state) {
    runFloor(state, false);
}

void BM_Evaluate2_ImagesToFloor(benchmark::State &state) {
    runAgainstFloor(state, withImages, false);
}

void BM_Evaluate3_ImagesAlphaSpectrumHls(benchmark::State &state) {
    runEvaluate(state, everythingOn);
}

void BM_Evaluate3_Floor(benchmark::State &state) {
    runFloor(state, true);
}

void BM_Evaluate3_ImagesAlphaSpectrumHlsToFloor(benchmark::State &state) {
    runAgainstFloor(state, everythingOn, true);
}

// The demo frame as velluto-render shades it (640 x 480, 4 samples per pixel, one thread),
// every kDemoStride-th shading record kept as the renderer handed it to the object's instances.
constexpr int kDemoFrame = 1;
constexpr int kDemoStride = 8;

std::string demoModulePath = VELLUTO_MODULE_PATH;
std::string compareModulePath;  // empty: no comparison

struct DemoSample {
    std::size_t object;
    host::ShadingRecord record;
};

// Keeps every kDemoStride-th record, before the instances change it, and shades it.
class RecordingHook final : public render::ShadeHook {
  public:
    RecordingHook(render::ShadeHook &inner, std::vector<DemoSample> &kept)
        : inner_(inner), kept_(kept) {}
    void shade(std::size_t objectIndex, host::ShadingRecord &record) override {
        if (seen_++ % kDemoStride == 0) kept_.push_back({objectIndex, record});
        inner_.shade(objectIndex, record);
    }

  private:
    render::ShadeHook &inner_;
    std::vector<DemoSample> &kept_;
    std::uint64_t seen_ = 0;
};

struct DemoReplay {
    DemoFrameSetup setup;
    render::VellutoSurfaces *surfaces = nullptr;  // null when `error` says why
    std::vector<DemoSample> samples;
    double callsPerSample = 0.0;
    std::string error = setup.error;

    // `tag` keeps the scene folders of two replays in one process apart.
    explicit DemoReplay(const std::string &modulePath, const std::string &tag = "")
        : setup{"velluto-evaluate-bench" + tag, modulePath, kDemoFrame, [](render::Scene &) {}} {
        if (!setup.surfaces) return;
        RecordingHook recorder(*setup.surfaces, samples);
        render::renderFrame(setup.scene, setup.shapes, recorder, kDemoFrame, 1, nullptr, nullptr);
        if (samples.empty()) {
            error = "the demo frame shaded nothing";
            return;
        }
        surfaces = setup.surfaces.get();
        countCalls();
    }
    // Shades `count` records from `first` on (wrapping round), each from its recorded values.
    void shadeRun(std::size_t first, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k) {
            DemoSample &s = samples[(first + k) % samples.size()];
            const ChannelValues start(s.record);
            surfaces->shade(s.object, s.record);
            benchmark::DoNotOptimize(s.record.color[0]);
            start.restore(s.record);
        }
    }
    // One counted pass over copies of the records.
    void countCalls() {
        surfaces->setProfiling(true);
        const std::uint64_t before = surfaces->evaluateCalls();
        for (const DemoSample &s : samples) {
            host::ShadingRecord copy = s.record;
            surfaces->shade(s.object, copy);
        }
        surfaces->setProfiling(false);
        callsPerSample = static_cast<double>(surfaces->evaluateCalls() - before) / samples.size();
    }
};

// Per shaded sample: all of the object's instances (the Ring has two), through velluto.p's
// evaluate as the renderer calls it; `calls/sample` says how many evaluate calls that is.
void BM_Evaluate4_DemoFrame(benchmark::State &state) {
    static DemoReplay demo(demoModulePath);
    if (!demo.surfaces || !demo.error.empty()) {
        state.SkipWithError(demo.error.c_str());
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        demo.shadeRun(i, 1);
        if (++i == demo.samples.size()) i = 0;
    }
    state.counters["ns/sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["calls/sample"] = demo.callsPerSample;
}

// --compare=PATH: the demo records through the --module build (a) and the PATH build (b) in
// turn, a b b a over runs of a few thousand records, so that both see the same load on a shared
// machine; `b/a` is the ratio of their times per sample.
void BM_Evaluate5_DemoFrameCompared(benchmark::State &state) {
    if (compareModulePath.empty()) {
        state.SkipWithError("no --compare=PATH given");
        return;
    }
    static DemoReplay a(demoModulePath, "-a");
    static DemoReplay b(compareModulePath, "-b");
    for (const DemoReplay *d : {&a, &b}) {
        if (!d->surfaces || !d->error.empty()) {
            state.SkipWithError(d->error.c_str());
            return;
        }
    }
    constexpr std::size_t kRun = 2048;
    using Clock = std::chrono::steady_clock;
    Clock::duration spentA{}, spentB{};
    std::size_t first = 0;
    auto timed = [](DemoReplay &d, std::size_t from, Clock::duration &spent) {
        const auto start = Clock::now();
        d.shadeRun(from, kRun);
        spent += Clock::now() - start;
    };
    for (auto _ : state) {
        timed(a, first, spentA);
        timed(b, first, spentB);
        timed(b, first + kRun, spentB);
        timed(a, first + kRun, spentA);
        first += 2 * kRun;
    }
    const double samples = static_cast<double>(first);
    state.counters["a ns/sample"] =
        std::chrono::duration<double, std::nano>(spentA).count() / samples;
    state.counters["b ns/sample"] =
        std::chrono::duration<double, std::nano>(spentB).count() / samples;
    state.counters["b/a"] = std::chrono::duration<double>(spentB).count() /
                            std::chrono::duration<double>(spentA).count();
}

BENCHMARK(BM_Evaluate1_FixedValues);
BENCHMARK(BM_Evaluate2_Images);
BENCHMARK(BM_Evaluate2_Floor);
BENCHMARK(BM_Evaluate2_ImagesToFloor);
BENCHMARK(BM_Evaluate3_ImagesAlphaSpectrumHls);
BENCHMARK(BM_Evaluate3_Floor);
BENCHMARK(BM_Evaluate3_ImagesAlphaSpectrumHlsToFloor);
// Last: their stand-in hosts become the current one.
BENCHMARK(BM_Evaluate4_DemoFrame);
BENCHMARK(BM_Evaluate5_DemoFrameCompared);

}  // namespace

int main(int argc, char **argv) {
    // --module=PATH: the velluto.p the demo cases load; --compare=PATH: the build the compared
    // case sets beside it. The other arguments are the library's.
    constexpr const char *kModuleFlag = "--module=";
    constexpr const char *kCompareFlag = "--compare=";
    int kept = 1;
    for (int a = 1; a < argc; ++a) {
        if (std::strncmp(argv[a], kModuleFlag, std::strlen(kModuleFlag)) == 0) {
            demoModulePath = argv[a] + std::strlen(kModuleFlag);
        } else if (std::strncmp(argv[a], kCompareFlag, std::strlen(kCompareFlag)) == 0) {
            compareModulePath = argv[a] + std::strlen(kCompareFlag);
        } else {
            argv[kept++] = argv[a];
        }
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
