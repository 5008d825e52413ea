// Memory the stand-in image list takes for a texture (an 8-bit PNG, a half-float OpenEXR file, a
// float one, and a float one whose values are all halves): the steady size once its MIP pyramid
// is built and the peak while loading, per texel, from the resident set of a child process that
// loads only that image (so that each size starts from a clean process).
//
// Counters: steady_B_per_texel, held_B_per_texel (what the list itself counts the image as,
// without what the decoder leaves in the allocator), peak_B_per_texel, peak_over_steady,
// max_rss_MiB (the child's whole maximum resident set, libraries included).
#include <benchmark/benchmark.h>

#include <OpenImageIO/imageio.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "hostsim/image_list.h"

namespace {

namespace fs = std::filesystem;

constexpr const char *kChildFlag = "--load-and-report";

std::uint64_t residentBytes() {
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<std::uint64_t>(resident) *
           static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

std::uint64_t maxResidentBytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;  // reported in KiB
}

fs::path benchDir() {
    static const fs::path dir = [] {
        fs::path d =
            fs::temp_directory_path() / ("image_memory_bench_" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// What the file holds: 8-bit values, or the same pattern in halves or floats.
enum Source { kBytes, kHalves, kFloats, kFloatsThatAreHalves };

// A patterned image (it compresses well, so writing an 8192² file stays quick). Its values are
// byte steps (k / 255, not halves) except for kFloatsThatAreHalves (k / 256, all halves).
std::string writeImage(int side, int channels, Source source) {
    const char *kinds[] = {"bytes.png", "halves.exr", "floats.exr", "float-halves.exr"};
    const fs::path file =
        benchDir() / (std::to_string(side) + "_" + std::to_string(channels) + "_" + kinds[source]);
    if (fs::exists(file)) return file.string();
    std::vector<float> pixels(static_cast<std::size_t>(side) * side * channels);
    const float step = source == kFloatsThatAreHalves ? 1.0f / 256.0f : 1.0f / 255.0f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            for (int c = 0; c < channels; ++c) {
                pixels[(static_cast<std::size_t>(y) * side + x) * channels + c] =
                    static_cast<float>(((x * (c + 1)) ^ (y * 3)) & 0xff) * step;
            }
        }
    }
    const OIIO::TypeDesc types[] = {OIIO::TypeDesc::UINT8, OIIO::TypeDesc::HALF,
                                    OIIO::TypeDesc::FLOAT, OIIO::TypeDesc::FLOAT};
    auto out = OIIO::ImageOutput::create(file.string());
    const OIIO::ImageSpec spec(side, side, channels, types[source]);
    if (!out || !out->open(file.string(), spec) ||
        !out->write_image(OIIO::TypeDesc::FLOAT, pixels.data())) {
        return {};
    }
    out->close();
    return file.string();
}

// In the child: load a 1x1 image first (the decoder's libraries settle in), then the texture;
// print the resident bytes before, the maximum after loading, the resident bytes once the
// pyramid is built, and the maximum at the end.
int loadAndReport(const char *tiny, const char *file) {
    hostsim::ImageList list;
    list.setMemoryBudget(std::uint64_t{16} << 30);
    const host::ImageListService *service = list.record();
    if (service->load(tiny) == nullptr) return 1;
    const std::uint64_t before = residentBytes();
    const host::ImageHandle image = service->load(file);
    if (image == nullptr) {
        std::fprintf(stderr, "%s\n", list.lastError().c_str());
        return 1;
    }
    const std::uint64_t loadPeak = maxResidentBytes();
    service->prepareAntialiasing(image);
    const std::uint64_t prepared = residentBytes();
    std::printf("%llu %llu %llu %llu %llu\n", static_cast<unsigned long long>(before),
                static_cast<unsigned long long>(loadPeak),
                static_cast<unsigned long long>(prepared),
                static_cast<unsigned long long>(maxResidentBytes()),
                static_cast<unsigned long long>(list.memoryInUse()));
    return 0;
}

void BM_Load(benchmark::State &state) {
    const int side = static_cast<int>(state.range(0));
    const int channels = static_cast<int>(state.range(1));
    const Source source = static_cast<Source>(state.range(2));
    const std::string tiny = writeImage(1, 3, kBytes);
    const std::string file = writeImage(side, channels, source);
    if (file.empty() || tiny.empty()) {
        state.SkipWithError("cannot write the test image");
        return;
    }
    const std::string command = "'" + fs::read_symlink("/proc/self/exe").string() + "' " +
                                kChildFlag + " '" + tiny + "' '" + file + "'";
    unsigned long long before = 0, loadPeak = 0, prepared = 0, maxRss = 0, held = 0;
    for (auto _ : state) {
        FILE *child = ::popen(command.c_str(), "r");
        const int read = child != nullptr ? std::fscanf(child, "%llu %llu %llu %llu %llu", &before,
                                                        &loadPeak, &prepared, &maxRss, &held)
                                          : 0;
        if (child == nullptr || ::pclose(child) != 0 || read != 5) {
            state.SkipWithError("the child could not load the image");
            return;
        }
    }
    const double texels = static_cast<double>(side) * side;
    const double steady = static_cast<double>(prepared - before);
    const double peak = static_cast<double>(maxRss - before);
    state.counters["steady_B_per_texel"] = steady / texels;
    state.counters["held_B_per_texel"] = static_cast<double>(held) / texels;
    state.counters["load_peak_B_per_texel"] = static_cast<double>(loadPeak - before) / texels;
    state.counters["peak_B_per_texel"] = peak / texels;
    state.counters["peak_over_steady"] = peak / steady;
    state.counters["max_rss_MiB"] = static_cast<double>(maxRss) / (1024.0 * 1024.0);
}

BENCHMARK(BM_Load)
    ->ArgNames({"side", "channels", "source"})
    ->Args({1024, 3, kBytes})
    ->Args({4096, 3, kBytes})
    ->Args({8192, 3, kBytes})
    ->Args({4096, 4, kBytes})
    ->Args({4096, 3, kHalves})
    ->Args({4096, 4, kHalves})
    ->Args({4096, 3, kFloats})
    ->Args({4096, 3, kFloatsThatAreHalves})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
    if (argc == 4 && std::string(argv[1]) == kChildFlag) return loadAndReport(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(benchDir());
    return 0;
}
