// Spot lookups of the stand-in image list through its service record, beside two floors and
// OpenImageIO's TextureSystem on the same image and points, in scanline order and at random, on
// 8-bit, half-float and float images of 1024² and 4096², and 8192² for the comparisons that
// matter from memory (the half image read from an OpenEXR file, as only files give halves).
// The floors read the same texels in the same layout as the service keeps them: the bilinear
// floor is the fastest plain bilinear fetch (four lanes at a time, power-of-two wrap, no
// checks); the gather floor only loads the four texels and adds their first words, what the
// memory system delivers for the same two-row traffic.
//
// Random positions come from a table far larger than the last-level cache (kRandomPositions,
// each touching two rows), so that a 4096² image is read from memory, not from the cache a
// short table would keep warm.
//
// BM_VersusFloor, BM_VersusGather and BM_VersusTextureSystem time a reference and the service
// on alternate stretches of the same walk within one benchmark, so that what the neighbours on
// a shared machine do to the memory system weighs on both alike; their counters over_floor,
// over_gather and texture_system_over_service are the one's time per lookup over the other's.
// BM_TrilinearVersusBilinear does the same for a trilinear lookup and a bilinear one
// (over_bilinear), BM_HalvesVersusFloats for a half image and a float one (halves_over_floats).
// Every lookup runs on one thread and on all the process may use, all threads sharing one image
// list; the summary at the end gives each multi-thread rate over the one-thread rate times the
// threads (1.0 is perfect scaling). On an image the size of the demo's, trilinear lookups also run
// at the widths the demo's frame asks for.
#include <benchmark/benchmark.h>

#include <OpenImageIO/imageio.h>
#include <OpenImageIO/texture.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "hostsim/image_level.h"
#include "hostsim/image_level_allocator.h"
#include "hostsim/image_list.h"
#include "hostsim/image_texels.h"
#include "hostsim/processor_features.h"
#include "hostsim/usable_cpus.h"

namespace {

constexpr int kSides[] = {1024, 4096};
constexpr int kLargeSides[] = {4096, 8192};  // from memory: the images pass the cache
// 2^21 positions: some 200 MiB of distinct rows, against a last-level cache of tens of MiB.
constexpr int kRandomPositions = 1 << 21;
constexpr int kRandomStride = 4099;  // where each thread starts in the random table
constexpr double kWideWidth = 7.0;   // trilinear between levels 2 and 3
// The demo's footprints: its images are 256², its widths spread over levels 0 to 3, one to the
// next from lookup to lookup.
constexpr int kDemoSide = 256;
constexpr double kDemoWidths[] = {1.15, 1.52, 1.87, 2.46, 3.25, 4.0, 5.28, 6.96};
constexpr int kDemoWidthCount = sizeof kDemoWidths / sizeof kDemoWidths[0];
constexpr int kRowLength = 1024;  // lookups per benchmark iteration
constexpr float kTextureCacheMiB = 2048.0f;

using hostsim::Lanes;

enum class Format { Bytes, Halves, Floats };

// One noise image, held by the service and, for the floors, as the same texels in the same
// layout: bytes (r, g, b, 0), or halves or floats (r, g, b, packed, and a spare texel at the end
// for the last one's load, as the service keeps them).
struct BenchImage {
    int side = 0;
    hostsim::ImageList list;
    host::ImageHandle image = nullptr;
    const host::ImageListService *service = nullptr;
    // In the service's kind of memory too (huge pages where it has them).
    template <class T>
    using Texels = std::vector<T, hostsim::LevelAllocator<T>>;
    Texels<std::uint8_t> texels8;      // side * side * 4
    Texels<std::uint16_t> texelsHalf;  // (side * side + 1) * 3
    Texels<float> texelsFloat;         // (side * side + 1) * 3
    std::vector<double> randomX, randomY;
    std::string tiffFile;  // the 8-bit image for OpenImageIO's texture system

    BenchImage() = default;
    BenchImage(const BenchImage &) = delete;
    BenchImage &operator=(const BenchImage &) = delete;
    // The texture file goes with the image, at exit.
    ~BenchImage() {
        std::error_code ignored;
        if (!tiffFile.empty()) std::filesystem::remove(tiffFile, ignored);
    }
};

std::string writeTiff(int side, const std::vector<std::uint8_t> &rgb) {
    const std::string file =
        (std::filesystem::temp_directory_path() /
         ("image_list_bench_" + std::to_string(::getpid()) + "_" + std::to_string(side) + ".tif"))
            .string();
    auto out = OIIO::ImageOutput::create(file);
    OIIO::ImageSpec spec(side, side, 3, OIIO::TypeDesc::UINT8);
    spec.tile_width = spec.tile_height = 64;  // what the texture system reads best
    if (!out || !out->open(file, spec) || !out->write_image(OIIO::TypeDesc::UINT8, rgb.data())) {
        return {};
    }
    out->close();
    return file;
}

// The noise as a half-float OpenEXR file loaded into the list (the file goes at once), and the
// floor's copy of its halves.
host::ImageHandle loadHalves(BenchImage &d, const std::vector<float> &rgbFloat) {
    std::vector<std::uint16_t> halves(rgbFloat.size());
    if (!OIIO::convert_pixel_values(OIIO::TypeDesc::FLOAT, rgbFloat.data(), OIIO::TypeDesc::HALF,
                                    halves.data(), static_cast<int>(rgbFloat.size()))) {
        return nullptr;
    }
    d.texelsHalf.assign(halves.begin(), halves.end());
    d.texelsHalf.resize(halves.size() + 3, 0);
    const std::string file =
        (std::filesystem::temp_directory_path() /
         ("image_list_bench_" + std::to_string(::getpid()) + "_" + std::to_string(d.side) + ".exr"))
            .string();
    auto out = OIIO::ImageOutput::create(file);
    const OIIO::ImageSpec spec(d.side, d.side, 3, OIIO::TypeDesc::HALF);
    host::ImageHandle image = nullptr;
    if (out && out->open(file, spec) && out->write_image(OIIO::TypeDesc::HALF, halves.data())) {
        out->close();
        image = d.list.load(file);
    }
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return image;
}

BenchImage *makeImage(int side, Format format) {
    auto *d = new BenchImage;
    d->side = side;
    const std::size_t count = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
    std::mt19937 random(12345);
    std::vector<std::uint8_t> rgb(3 * count);
    for (std::uint8_t &v : rgb) v = static_cast<std::uint8_t>(random() & 0xff);
    d->list.setMemoryBudget(std::uint64_t{8} << 30);
    if (format == Format::Bytes) {
        d->texels8.resize(4 * count);
        for (std::size_t i = 0; i < count; ++i) std::memcpy(&d->texels8[4 * i], &rgb[3 * i], 3);
        d->image = d->list.addBytes("noise", "noise", side, side, rgb.data());
        d->tiffFile = writeTiff(side, rgb);
    } else {
        std::vector<float> rgbFloat(3 * count);
        for (std::size_t i = 0; i < 3 * count; ++i) rgbFloat[i] = rgb[i] / 255.0f;
        d->texelsFloat.assign(rgbFloat.begin(), rgbFloat.end());
        d->texelsFloat.resize(rgbFloat.size() + 3, 0.0f);
        d->image = format == Format::Halves
                       ? loadHalves(*d, rgbFloat)
                       : d->list.add("noise", "noise", side, side, rgbFloat.data());
    }
    d->service = d->list.record();
    d->service->prepareAntialiasing(d->image);
    std::uniform_real_distribution<double> position(0.0, side);
    for (int i = 0; i < kRandomPositions; ++i) {
        d->randomX.push_back(position(random));
        d->randomY.push_back(position(random));
    }
    return d;
}

// Made on first use and kept: threads of one benchmark share them.
const BenchImage &benchImage(int side, Format format) {
    static std::mutex mutex;
    static std::map<std::pair<int, Format>, std::unique_ptr<BenchImage>> images;
    const std::lock_guard<std::mutex> lock(mutex);
    auto &slot = images[{side, format}];
    if (!slot) slot.reset(makeImage(side, format));
    return *slot;
}

// Where texel i of the floors' copy lies: the service's layout for each format.
template <Format kFormat>
[[gnu::always_inline]] inline const unsigned char *texelAddress(const BenchImage &d,
                                                                std::size_t i) {
    if constexpr (kFormat == Format::Bytes) {
        return reinterpret_cast<const unsigned char *>(&d.texels8[4 * i]);
    } else if constexpr (kFormat == Format::Halves) {
        return reinterpret_cast<const unsigned char *>(&d.texelsHalf[3 * i]);
    } else {
        return reinterpret_cast<const unsigned char *>(&d.texelsFloat[3 * i]);
    }
}

// The floor: the same texels, four lanes at a time (widened as the service widens them, halves
// as `Half` does), float coordinates, power-of-two wrap.
template <Format kFormat, class Half>
[[gnu::always_inline]] inline Lanes texelLanes(const BenchImage &d, std::size_t i) {
    if constexpr (kFormat == Format::Bytes) {
        hostsim::Texel8 t;
        std::memcpy(&t, texelAddress<kFormat>(d, i), sizeof t);
        return hostsim::TexelTraits<hostsim::Texel8>::lanes(t);
    } else if constexpr (kFormat == Format::Halves) {
        return hostsim::TexelTraits<Half>::lanes(
            *reinterpret_cast<const Half *>(texelAddress<kFormat>(d, i)));
    } else {
        return hostsim::TexelTraits<hostsim::TexelFloat3>::lanes(
            *reinterpret_cast<const hostsim::TexelFloat3 *>(texelAddress<kFormat>(d, i)));
    }
}

template <Format kFormat, class Half>
[[gnu::noinline]] Lanes floorBilinearWith(const BenchImage &d, double x, double y) {
    constexpr float kScale = kFormat == Format::Bytes    ? 1.0f / 255.0f
                             : kFormat == Format::Halves ? hostsim::TexelTraits<Half>::kUnitScale
                                                         : 1.0f;
    const int mask = d.side - 1;
    const float sx = static_cast<float>(x) - 0.5f;  // >= -0.5: truncating after +1 is floor
    const float sy = static_cast<float>(y) - 0.5f;
    const int ix = static_cast<int>(sx + 1.0f) - 1;
    const int iy = static_cast<int>(sy + 1.0f) - 1;
    const float fx = sx - static_cast<float>(ix);
    const float fy = sy - static_cast<float>(iy);
    const std::size_t x0 = static_cast<std::size_t>(ix & mask);
    const std::size_t x1 = static_cast<std::size_t>((ix + 1) & mask);
    const std::size_t row0 = static_cast<std::size_t>(iy & mask) * d.side;
    const std::size_t row1 = static_cast<std::size_t>((iy + 1) & mask) * d.side;
    const float wy1 = fy * kScale;
    const float wy0 = (1.0f - fy) * kScale;
    return texelLanes<kFormat, Half>(d, row0 + x0) * ((1.0f - fx) * wy0) +
           texelLanes<kFormat, Half>(d, row0 + x1) * (fx * wy0) +
           texelLanes<kFormat, Half>(d, row1 + x0) * ((1.0f - fx) * wy1) +
           texelLanes<kFormat, Half>(d, row1 + x1) * (fx * wy1);
}

// Halves widened the way the service widens them on this processor.
template <Format kFormat>
Lanes floorBilinear(const BenchImage &d, double x, double y) {
#if defined(HOSTSIM_HALF_CONVERSION_ASM)
    if (kFormat == Format::Halves && hostsim::processorConvertsHalves()) {
        return floorBilinearWith<kFormat, hostsim::TexelHalfF16c>(d, x, y);
    }
#endif
    return floorBilinearWith<kFormat, hostsim::TexelHalf>(d, x, y);
}

// The gather floor: the bilinear floor's four texels, only loaded, their first words added.
template <Format kFormat>
[[gnu::always_inline]] inline std::uint32_t firstWord(const BenchImage &d, std::size_t i) {
    std::uint32_t word;
    std::memcpy(&word, texelAddress<kFormat>(d, i), sizeof word);
    return word;
}

template <Format kFormat>
[[gnu::noinline]] double gatherFour(const BenchImage &d, double x, double y) {
    const int mask = d.side - 1;
    const int ix = static_cast<int>(static_cast<float>(x) + 0.5f) - 1;  // floor(x - 0.5), x >= 0
    const int iy = static_cast<int>(static_cast<float>(y) + 0.5f) - 1;
    const std::size_t x0 = static_cast<std::size_t>(ix & mask);
    const std::size_t x1 = static_cast<std::size_t>((ix + 1) & mask);
    const std::size_t row0 = static_cast<std::size_t>(iy & mask) * d.side;
    const std::size_t row1 = static_cast<std::size_t>((iy + 1) & mask) * d.side;
    return static_cast<double>(firstWord<kFormat>(d, row0 + x0) + firstWord<kFormat>(d, row0 + x1) +
                               firstWord<kFormat>(d, row1 + x0) + firstWord<kFormat>(d, row1 + x1));
}

enum class Lookup {
    Gather,
    FloorRgb,
    NearestRgb,
    BilinearRgb,
    TrilinearRgb,
    FloorLuma,
    BilinearLuma,
    TrilinearLuma,
    DemoRgb,  // trilinear at the demo's widths
    DemoLuma,
    TextureSystemRgb,
};

// The demo width for a lookup at x: the next one along a scanline, any one at random.
inline double demoWidth(double x) {
    return kDemoWidths[static_cast<unsigned>(x) % kDemoWidthCount];
}
enum class Walk { Scanline, Random };

// OpenImageIO's texture system, bilinear and periodic like the service's one-pixel lookups.
struct TextureSystemLookup {
    OIIO::TextureSystem *system = nullptr;
    OIIO::TextureSystem::TextureHandle *handle = nullptr;
    OIIO::TextureSystem::Perthread *perThread = nullptr;
    OIIO::TextureOpt options;
    float invSide = 0.0f;

    TextureSystemLookup(const BenchImage &d) {
        static OIIO::TextureSystem *shared = [] {
            OIIO::TextureSystem *made = OIIO::TextureSystem::create(true);
            // Room for the 8192² image's tiles, so that it too is read from memory, not file.
            made->attribute("max_memory_MB", kTextureCacheMiB);
            return made;
        }();
        system = shared;
        perThread = system->get_perthread_info();
        handle = system->get_texture_handle(OIIO::ustring(d.tiffFile), perThread);
        options.interpmode = OIIO::TextureOpt::InterpBilinear;
        options.mipmode = OIIO::TextureOpt::MipModeNoMIP;
        options.swrap = options.twrap = OIIO::TextureOpt::WrapPeriodic;
        invSide = 1.0f / static_cast<float>(d.side);
    }
    double at(double x, double y) {
        float rgb[3] = {0.0f, 0.0f, 0.0f};
        system->texture(handle, perThread, options, static_cast<float>(x) * invSide,
                        static_cast<float>(y) * invSide, 0, 0, 0, 0, 3, rgb);
        return rgb[0] + rgb[1] + rgb[2];
    }
};

template <Lookup kLookup, Format kFormat>
double lookupAt(const BenchImage &d, double x, double y) {
    double rgb[3] = {0.0, 0.0, 0.0};
    switch (kLookup) {
        case Lookup::Gather:
            return gatherFour<kFormat>(d, x, y);
        case Lookup::FloorRgb: {
            const Lanes p = floorBilinear<kFormat>(d, x, y);
            rgb[0] = p[0];
            rgb[1] = p[1];
            rgb[2] = p[2];
            break;
        }
        case Lookup::NearestRgb:
            d.service->spotRgb(d.image, x, y, 1.0, 0, rgb);
            break;
        case Lookup::BilinearRgb:
            d.service->spotRgb(d.image, x, y, 1.0, 1, rgb);
            break;
        case Lookup::TrilinearRgb:
            d.service->spotRgb(d.image, x, y, kWideWidth, 1, rgb);
            break;
        case Lookup::FloorLuma: {
            const Lanes p = floorBilinear<kFormat>(d, x, y);
            return hostsim::kLumaRed * p[0] + hostsim::kLumaGreen * p[1] +
                   hostsim::kLumaBlue * p[2];
        }
        case Lookup::BilinearLuma:
            return d.service->spotLuma(d.image, x, y, 1.0, 1);
        case Lookup::TrilinearLuma:
            return d.service->spotLuma(d.image, x, y, kWideWidth, 1);
        case Lookup::DemoRgb:
            d.service->spotRgb(d.image, x, y, demoWidth(x), 1, rgb);
            break;
        case Lookup::DemoLuma:
            return d.service->spotLuma(d.image, x, y, demoWidth(x), 1);
        case Lookup::TextureSystemRgb:
            break;  // see BM_Spot
    }
    return rgb[0] + rgb[1] + rgb[2];
}

// Where one thread's walk stands: its row and column in scanline order, its place in the
// random table otherwise.
struct Walker {
    int row;
    int column = 0;
    int next;
    Walker(int thread) : row(thread), next((thread * kRandomStride) % kRandomPositions) {}

    // kRowLength lookups further along the walk.
    template <Walk kWalk, class Lookup>
    double run(const BenchImage &d, int threads, Lookup lookup) {
        double sum = 0.0;
        if constexpr (kWalk == Walk::Scanline) {
            // Rows narrower than kRowLength take several, so that every lookup stays inside.
            for (int done = 0; done < kRowLength;) {
                const int run = std::min(kRowLength - done, d.side - column);
                const double y = row + 0.7;
                for (int i = 0; i < run; ++i) sum += lookup(column + i + 0.3, y);
                done += run;
                column += run;
                if (column >= d.side) {
                    column = 0;
                    row = (row + threads) % d.side;
                }
            }
        } else {
            for (int i = 0; i < kRowLength; ++i) {
                sum += lookup(d.randomX[next], d.randomY[next]);
                next = (next + 1) & (kRandomPositions - 1);
            }
        }
        return sum;
    }
};

// One iteration is kRowLength lookups. In scanline order each thread walks its own rows
// (thread k takes rows k, k + n, ...); at random, its own stretch of the position table.
template <Lookup kLookup, Walk kWalk, Format kFormat>
void BM_Spot(benchmark::State &state) {
    const int side = static_cast<int>(state.range(0));
    const BenchImage &d = benchImage(side, kFormat);
    if (d.image == nullptr) {
        state.SkipWithError(d.list.lastError().c_str());
        return;
    }
    std::unique_ptr<TextureSystemLookup> textureSystem;
    if constexpr (kLookup == Lookup::TextureSystemRgb) {
        if (d.tiffFile.empty()) {
            state.SkipWithError("no texture file for OpenImageIO");
            return;
        }
        textureSystem = std::make_unique<TextureSystemLookup>(d);
    }
    auto lookup = [&](double x, double y) {
        if constexpr (kLookup == Lookup::TextureSystemRgb) {
            return textureSystem->at(x, y);
        } else {
            return lookupAt<kLookup, kFormat>(d, x, y);
        }
    };
    Walker walker(state.thread_index());
    const int threads = state.threads();
    double sum = 0.0;
    for (auto _ : state) {
        sum += walker.run<kWalk>(d, threads, lookup);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRowLength);
}

constexpr Lookup floorOf(Lookup lookup) {
    return lookup == Lookup::BilinearLuma ? Lookup::FloorLuma : Lookup::FloorRgb;
}

// Two lookups in turn on successive stretches of one walk (fresh texels for each), the one that
// goes first alternating; each stretch timed on its own, so that both meet the same neighbours.
// Sets `referenceRate`, `service_M_per_s` and `counter`, the service lookup's time over the
// reference's (or, with `referenceOverService`, the reference's over the service's).
template <Walk kWalk, class Reference, class Service>
void alternate(benchmark::State &state, const BenchImage &d, Reference &&referenceLookup,
               Service &&serviceLookup, const char *referenceRate, const char *counter,
               bool referenceOverService = false) {
    using Clock = std::chrono::steady_clock;
    Walker walker(state.thread_index());
    const int threads = state.threads();
    Clock::duration referenceTime{}, serviceTime{};
    double sum = 0.0;
    bool referenceFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool referenceTurn = (turn == 0) == referenceFirst;
            const Clock::time_point start = Clock::now();
            sum += referenceTurn ? walker.run<kWalk>(d, threads, referenceLookup)
                                 : walker.run<kWalk>(d, threads, serviceLookup);
            (referenceTurn ? referenceTime : serviceTime) += Clock::now() - start;
        }
        referenceFirst = !referenceFirst;
        benchmark::DoNotOptimize(sum);
    }
    const double lookups = static_cast<double>(state.iterations()) * kRowLength;
    auto rate = [&](Clock::duration t) {
        return lookups / std::chrono::duration<double>(t).count() / 1e6;
    };
    state.counters[referenceRate] = rate(referenceTime);
    state.counters["service_M_per_s"] = rate(serviceTime);
    const double serviceOverReference =
        std::chrono::duration<double>(serviceTime) / std::chrono::duration<double>(referenceTime);
    state.counters[counter] =
        referenceOverService ? 1.0 / serviceOverReference : serviceOverReference;
    state.SetItemsProcessed(state.iterations() * 2 * kRowLength);
}

// Two of the service's own lookups, or a floor and the service, in turn.
template <Lookup kReference, Lookup kService, Walk kWalk, Format kFormat>
void alternate(benchmark::State &state, const char *referenceRate, const char *counter) {
    const BenchImage &d = benchImage(static_cast<int>(state.range(0)), kFormat);
    if (d.image == nullptr) {
        state.SkipWithError(d.list.lastError().c_str());
        return;
    }
    alternate<kWalk>(
        state, d, [&](double x, double y) { return lookupAt<kReference, kFormat>(d, x, y); },
        [&](double x, double y) { return lookupAt<kService, kFormat>(d, x, y); }, referenceRate,
        counter);
}

// The floor and the service in turn; over_floor is the service's time over the floor's.
template <Lookup kLookup, Walk kWalk, Format kFormat>
void BM_VersusFloor(benchmark::State &state) {
    alternate<floorOf(kLookup), kLookup, kWalk, kFormat>(state, "floor_M_per_s", "over_floor");
}

// The gather floor and the service in turn; over_gather is the service's time over the
// gather's.
template <Lookup kLookup, Walk kWalk, Format kFormat>
void BM_VersusGather(benchmark::State &state) {
    alternate<Lookup::Gather, kLookup, kWalk, kFormat>(state, "gather_M_per_s", "over_gather");
}

// OpenImageIO's TextureSystem and the service's bilinear colour lookup in turn, on the same
// 8-bit image; texture_system_over_service is how many times longer the texture system takes.
template <Walk kWalk>
void BM_VersusTextureSystem(benchmark::State &state) {
    const BenchImage &d = benchImage(static_cast<int>(state.range(0)), Format::Bytes);
    if (d.image == nullptr || d.tiffFile.empty()) {
        state.SkipWithError("no image, or no texture file for OpenImageIO");
        return;
    }
    TextureSystemLookup textureSystem(d);
    alternate<kWalk>(
        state, d, [&](double x, double y) { return textureSystem.at(x, y); },
        [&](double x, double y) { return lookupAt<Lookup::BilinearRgb, Format::Bytes>(d, x, y); },
        "texture_system_M_per_s", "texture_system_over_service", true);
}

// The same lookup on the float image and on the half one in turn (the same noise, the same
// positions); halves_over_floats is the half lookups' time over the float ones'.
template <Lookup kLookup, Walk kWalk>
void BM_HalvesVersusFloats(benchmark::State &state) {
    const int side = static_cast<int>(state.range(0));
    const BenchImage &floats = benchImage(side, Format::Floats);
    const BenchImage &halves = benchImage(side, Format::Halves);
    if (floats.image == nullptr || halves.image == nullptr) {
        state.SkipWithError("no float or no half image");
        return;
    }
    alternate<kWalk>(
        state, halves,
        [&](double x, double y) { return lookupAt<kLookup, Format::Floats>(floats, x, y); },
        [&](double x, double y) { return lookupAt<kLookup, Format::Halves>(halves, x, y); },
        "floats_M_per_s", "halves_over_floats");
}

constexpr Lookup bilinearOf(Lookup trilinear) {
    return trilinear == Lookup::TrilinearLuma ? Lookup::BilinearLuma : Lookup::BilinearRgb;
}

// A trilinear lookup and the bilinear one of the same kind in turn; over_bilinear is the
// trilinear one's time over the bilinear one's.
template <Lookup kLookup, Walk kWalk, Format kFormat>
void BM_TrilinearVersusBilinear(benchmark::State &state) {
    alternate<bilinearOf(kLookup), kLookup, kWalk, kFormat>(state, "bilinear_M_per_s",
                                                            "over_bilinear");
}

// Each side on one thread and on all the process may use.
template <std::size_t kCount>
void sidesAndThreads(benchmark::internal::Benchmark *b, const int (&sides)[kCount]) {
    for (int side : sides) b->Arg(side);
    b->Threads(1);
    const int all = hostsim::usableCpuCount();
    if (all > 1) b->Threads(all);
    b->UseRealTime();
}

void sizesAndThreads(benchmark::internal::Benchmark *b) {
    sidesAndThreads(b, kSides);
}

void largeSizesAndThreads(benchmark::internal::Benchmark *b) {
    sidesAndThreads(b, kLargeSides);
}

void demoSizeAndThreads(benchmark::internal::Benchmark *b) {
    const int demoSides[] = {kDemoSide};
    sidesAndThreads(b, demoSides);
}

#define SPOT_BENCHMARK(lookup, walk, format) \
    BENCHMARK_TEMPLATE(BM_Spot, Lookup::lookup, Walk::walk, Format::format)->Apply(sizesAndThreads)

#define SPOT_BENCHMARKS(walk, format)           \
    SPOT_BENCHMARK(FloorRgb, walk, format);     \
    SPOT_BENCHMARK(NearestRgb, walk, format);   \
    SPOT_BENCHMARK(BilinearRgb, walk, format);  \
    SPOT_BENCHMARK(TrilinearRgb, walk, format); \
    SPOT_BENCHMARK(FloorLuma, walk, format);    \
    SPOT_BENCHMARK(BilinearLuma, walk, format); \
    SPOT_BENCHMARK(TrilinearLuma, walk, format)

SPOT_BENCHMARKS(Scanline, Bytes);
SPOT_BENCHMARKS(Random, Bytes);
SPOT_BENCHMARKS(Scanline, Halves);
SPOT_BENCHMARKS(Random, Halves);
SPOT_BENCHMARKS(Scanline, Floats);
SPOT_BENCHMARKS(Random, Floats);

// Bilinear and trilinear lookups on an image the demo's size, trilinear ones at its widths.
#define DEMO_BENCHMARK(lookup, walk)                                       \
    BENCHMARK_TEMPLATE(BM_Spot, Lookup::lookup, Walk::walk, Format::Bytes) \
        ->Apply(demoSizeAndThreads)

#define DEMO_BENCHMARKS(walk)           \
    DEMO_BENCHMARK(BilinearRgb, walk);  \
    DEMO_BENCHMARK(DemoRgb, walk);      \
    DEMO_BENCHMARK(BilinearLuma, walk); \
    DEMO_BENCHMARK(DemoLuma, walk)

DEMO_BENCHMARKS(Scanline);
DEMO_BENCHMARKS(Random);
SPOT_BENCHMARK(TextureSystemRgb, Scanline, Bytes);
SPOT_BENCHMARK(TextureSystemRgb, Random, Bytes);

#define VERSUS_FLOOR(lookup, walk, format)                                         \
    BENCHMARK_TEMPLATE(BM_VersusFloor, Lookup::lookup, Walk::walk, Format::format) \
        ->Apply(sizesAndThreads)

VERSUS_FLOOR(BilinearRgb, Scanline, Bytes);
VERSUS_FLOOR(BilinearRgb, Random, Bytes);
VERSUS_FLOOR(BilinearRgb, Scanline, Halves);
VERSUS_FLOOR(BilinearRgb, Random, Halves);
VERSUS_FLOOR(BilinearRgb, Scanline, Floats);
VERSUS_FLOOR(BilinearRgb, Random, Floats);
VERSUS_FLOOR(BilinearLuma, Scanline, Bytes);
VERSUS_FLOOR(BilinearLuma, Random, Bytes);

#define VERSUS_GATHER(lookup, walk, format, sizes) \
    BENCHMARK_TEMPLATE(BM_VersusGather, Lookup::lookup, Walk::walk, Format::format)->Apply(sizes)

VERSUS_GATHER(BilinearRgb, Scanline, Bytes, sizesAndThreads);
VERSUS_GATHER(BilinearRgb, Random, Bytes, largeSizesAndThreads);
VERSUS_GATHER(BilinearLuma, Random, Bytes, largeSizesAndThreads);
VERSUS_GATHER(BilinearRgb, Random, Halves, largeSizesAndThreads);
VERSUS_GATHER(BilinearLuma, Random, Halves, largeSizesAndThreads);
VERSUS_GATHER(BilinearRgb, Random, Floats, sizesAndThreads);
VERSUS_GATHER(BilinearLuma, Random, Floats, sizesAndThreads);

BENCHMARK_TEMPLATE(BM_VersusTextureSystem, Walk::Scanline)->Apply(sizesAndThreads);
BENCHMARK_TEMPLATE(BM_VersusTextureSystem, Walk::Random)->Apply(largeSizesAndThreads);

void sizesOneThread(benchmark::internal::Benchmark *b) {
    for (int side : kSides) b->Arg(side);
    b->UseRealTime();
}

#define HALVES_VERSUS_FLOATS(lookup, walk) \
    BENCHMARK_TEMPLATE(BM_HalvesVersusFloats, Lookup::lookup, Walk::walk)->Apply(sizesOneThread)

HALVES_VERSUS_FLOATS(BilinearRgb, Scanline);
HALVES_VERSUS_FLOATS(BilinearRgb, Random);
HALVES_VERSUS_FLOATS(BilinearLuma, Scanline);
HALVES_VERSUS_FLOATS(BilinearLuma, Random);
HALVES_VERSUS_FLOATS(TrilinearRgb, Scanline);
HALVES_VERSUS_FLOATS(TrilinearRgb, Random);
HALVES_VERSUS_FLOATS(TrilinearLuma, Scanline);
HALVES_VERSUS_FLOATS(TrilinearLuma, Random);

#define TRILINEAR_VERSUS_BILINEAR(lookup, walk, format)                                        \
    BENCHMARK_TEMPLATE(BM_TrilinearVersusBilinear, Lookup::lookup, Walk::walk, Format::format) \
        ->Apply(sizesAndThreads)

#define TRILINEAR_VERSUS_BILINEAR_ALL(walk, format)        \
    TRILINEAR_VERSUS_BILINEAR(TrilinearRgb, walk, format); \
    TRILINEAR_VERSUS_BILINEAR(TrilinearLuma, walk, format)

TRILINEAR_VERSUS_BILINEAR_ALL(Scanline, Bytes);
TRILINEAR_VERSUS_BILINEAR_ALL(Random, Bytes);
TRILINEAR_VERSUS_BILINEAR_ALL(Scanline, Halves);
TRILINEAR_VERSUS_BILINEAR_ALL(Random, Halves);
TRILINEAR_VERSUS_BILINEAR_ALL(Scanline, Floats);
TRILINEAR_VERSUS_BILINEAR_ALL(Random, Floats);

// The console table, then each multi-thread rate beside the same benchmark's one-thread rate.
class ScalingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const auto rate = run.counters.find("items_per_second");
            if (rate == run.counters.end()) continue;
            std::string name = run.benchmark_name();
            const std::size_t at = name.rfind("/threads:");
            if (at != std::string::npos) name.resize(at);
            rates_[name][static_cast<int>(run.threads)] = rate->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        bool heading = false;
        for (const auto &[name, byThreads] : rates_) {
            const auto one = byThreads.find(1);
            if (one == byThreads.end() || one->second <= 0.0) continue;
            for (const auto &[threads, rate] : byThreads) {
                if (threads == 1) continue;
                if (!heading) {
                    std::printf("\nScaling (rate on n threads / (n x rate on one)):\n");
                    heading = true;
                }
                std::printf("  %5.3f  %s, %d threads\n", rate / (threads * one->second),
                            name.c_str(), threads);
            }
        }
    }

  private:
    std::map<std::string, std::map<int, double>> rates_;
};

}  // namespace

int main(int argc, char **argv) {
    // Another output format keeps the library's own reporter.
    bool console = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg.starts_with("--benchmark_format=") && arg != "--benchmark_format=console") {
            console = false;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (console) {
        ScalingReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
