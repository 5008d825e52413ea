// The shading pass per sample: six fixed-value channels; six image channels through the
// stand-in image service; and the same with alpha images, alpha spectra and hue, lightness and
// saturation on Color. Beside the image cases, the same image lookups alone (the floor).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "host/shader_handler.h"
#include "hostsim/host.h"
#include "instance/preparation/frame_preparation.h"
#include "instance/record/instance_lifecycle.h"
#include "module/server_entries.h"
#include "module/services/module_state.h"
#include "shading/shading_pass.h"

namespace {

using velluto::kChannelCount;
using velluto::MapperInstance;

constexpr int kImageSize = 1024;
// Samples walk the surface in scanline order, one per texel row position.
constexpr int kWalk = 1024;

struct Fixture {
    hostsim::Host host;
    MapperInstance *instance = nullptr;
    host::ImageHandle textures[kChannelCount] = {};
    host::ImageHandle alphas[kChannelCount] = {};
    std::vector<host::ShadingRecord> samples;

    Fixture() {
        host::ShaderHandler scratch{};
        velluto::activateShader(1, hostsim::Host::lookup, &scratch, nullptr);
        std::vector<float> pixels(static_cast<std::size_t>(kImageSize) * kImageSize * 3);
        for (int c = 0; c < kChannelCount; ++c) {
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                pixels[i] = static_cast<float>((i * (c + 7) + i / 3071) % 251) / 250.0f;
            }
            textures[c] = host.images.add("texture", "texture" + std::to_string(c) + ".png",
                                          kImageSize, kImageSize, pixels.data());
            alphas[c] = host.images.add("alpha", "alpha" + std::to_string(c) + ".png", kImageSize,
                                        kImageSize, pixels.data());
        }
        instance = velluto::createInstance();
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
    ~Fixture() {
        velluto::destroyInstance(instance);
        velluto::moduleState().services = {};
    }

    void useImages(bool alpha) {
        for (int c = 0; c < kChannelCount; ++c) {
            instance->textureImage[c] = textures[c];
            instance->alphaImage[c] = alpha ? alphas[c] : nullptr;
            instance->compositeMode[c] = static_cast<int>(velluto::CompositeMode::Overlay);
            instance->textureOpacity[c] = 80;
            instance->edgeOpacity[c] = 40;
        }
    }
    void useSpectraAndHls() {
        for (int c = 0; c < kChannelCount; ++c) {
            instance->useAlphaSpectrum[c] = 1;
            instance->spectrumSourceChannel[c] = static_cast<std::uint8_t>((c + 1) % 6);
            for (int k = 0; k < 3; ++k) instance->spectra[0]->active[c * 6 + k] = 1;
            instance->adjustColor[c][0] = instance->adjustColor[c][1] = 1;
        }
        instance->hue = 30;
        instance->lightness = 10;
        instance->saturation = -20;
    }
    void prepare() {
        velluto::initRender(*instance);
        velluto::prepareFrame(*instance, 1, 1 / 30.0);
    }
};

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

void runEvaluate(benchmark::State &state, Fixture &f) {
    f.prepare();
    const ChannelValues start(f.samples[0]);  // every sample starts from the same values
    std::size_t i = 0;
    for (auto _ : state) {
        host::ShadingRecord &r = f.samples[i];
        velluto::evaluate(*f.instance, r);
        benchmark::DoNotOptimize(r.color[0]);
        benchmark::DoNotOptimize(r.transparency);
        start.restore(r);
        if (++i == f.samples.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations() * kChannelCount);
    state.counters["ns/sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The lookups evaluate makes, at the same positions and widths, with nothing around them.
void runFloor(benchmark::State &state, Fixture &f, bool alpha) {
    f.prepare();
    const host::ImageListService &images = *f.host.images.record();
    const double width = f.samples[0].spotSize * kImageSize * 2.0;
    std::size_t i = 0;
    for (auto _ : state) {
        const host::ShadingRecord &r = f.samples[i];
        const double x = (r.objectPosition[0] + 0.5) * kImageSize;
        const double y = (0.5 - r.objectPosition[1]) * kImageSize;
        double rgb[3];
        double sum = 0.0;
        for (int c = 0; c < kChannelCount; ++c) {
            if (alpha) sum += images.spotLuma(f.alphas[c], x, y, width, 1);
            if (c == 0) {
                images.spotRgb(f.textures[c], x, y, width, 1, rgb);
                sum += rgb[0];
            } else {
                sum += images.spotLuma(f.textures[c], x, y, width, 1);
            }
        }
        benchmark::DoNotOptimize(sum);
        if (++i == f.samples.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations() * kChannelCount);
    state.counters["ns/sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

Fixture &fixture() {
    static Fixture f;
    return f;
}

void BM_Evaluate1_FixedValues(benchmark::State &state) {
    Fixture &f = fixture();
    for (int c = 0; c < kChannelCount; ++c) {
        f.instance->textureImage[c] = nullptr;
        f.instance->alphaImage[c] = nullptr;
        f.instance->ignoreImage[c] = 1;
        f.instance->fixedValue[c] = 20 + 10 * c;
        f.instance->compositeMode[c] = static_cast<int>(velluto::CompositeMode::Screen);
        f.instance->edgeOpacity[c] = 40;
    }
    f.instance->keyColors[0][0] = 200;
    runEvaluate(state, f);
    for (int c = 0; c < kChannelCount; ++c) f.instance->ignoreImage[c] = 0;
}

void BM_Evaluate2_Images(benchmark::State &state) {
    Fixture &f = fixture();
    f.useImages(false);
    runEvaluate(state, f);
}

void BM_Evaluate2_Floor(benchmark::State &state) {
    runFloor(state, fixture(), false);
}

void BM_Evaluate3_ImagesAlphaSpectrumHls(benchmark::State &state) {
    Fixture &f = fixture();
    f.useImages(true);
    f.useSpectraAndHls();
    runEvaluate(state, f);
}

void BM_Evaluate3_Floor(benchmark::State &state) {
    runFloor(state, fixture(), true);
}

BENCHMARK(BM_Evaluate1_FixedValues);
BENCHMARK(BM_Evaluate2_Images);
BENCHMARK(BM_Evaluate2_Floor);
BENCHMARK(BM_Evaluate3_ImagesAlphaSpectrumHls);
BENCHMARK(BM_Evaluate3_Floor);

}  // namespace

BENCHMARK_MAIN();
