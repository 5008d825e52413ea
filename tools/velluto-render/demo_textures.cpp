// The demo's images are computed, so the project ships no binary assets.
#include "demo_textures.h"

#include <OpenImageIO/imageio.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <future>
#include <vector>

#include "vec_math.h"

namespace render {

namespace {

// Computes the demo's pictures and torus mesh and writes them into one folder as parallel jobs.
// writeTexture calls a colour function at the centre of each pixel of a square image with this
// side length and stores the result as 8-bit channels. The colour functions depend on u and v
// alone, and the noisy ones build on one integer hash, so the jobs share no changing state and the
// pixels repeat from run to run. Each job reports into its own error string, from which
// writeDemoAssets picks one.
constexpr int kTextureSize = 256;

using Shader = std::function<Vec3(double u, double v)>;  // u, v in 0..1, v downwards

bool writeTexture(const std::filesystem::path &file, int channels, const Shader &shader,
                  std::string &error) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kTextureSize) * kTextureSize *
                                     channels);
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            const Vec3 c = shader((x + 0.5) / kTextureSize, (y + 0.5) / kTextureSize);
            // Only the first `channels` components are read, so a one-channel image takes its
            // value from x alone, and `channels` must not exceed the three of a Vec3.
            for (int k = 0; k < channels; ++k) {
                // Blend weights can leave 0..1 (planet's land weight reaches about 1.8), and
                // without the clamp such a colour could wrap around in the byte.
                const double value = std::clamp(c[k], 0.0, 1.0);
                pixels[(static_cast<std::size_t>(y) * kTextureSize + x) * channels + k] =
                    static_cast<std::uint8_t>(std::lround(value * 255.0));
            }
        }
    }
    auto out = OIIO::ImageOutput::create(file.string());
    const OIIO::ImageSpec layout(kTextureSize, kTextureSize, channels, OIIO::TypeDesc::UINT8);
    bool ok = out && out->open(file.string(), layout) &&
              out->write_image(OIIO::TypeDesc::UINT8, pixels.data());
    // close() stands first so that it runs even after a failed write, and its own failure also
    // fails the texture.
    if (out) ok = out->close() && ok;
    if (!ok) error = file.string() + ": cannot write the demo texture";
    return ok;
}

// Smooth value noise on a lattice, repeating every `period` cells, so textures tile.
double latticeValue(int x, int y, int period) {
    // Unsigned arithmetic: the hash is meant to wrap.
    const auto cellX = static_cast<std::uint32_t>((x % period + period) % period);
    const auto cellY = static_cast<std::uint32_t>((y % period + period) % period);
    std::uint32_t h = cellX * 374761393u + cellY * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 16 bits over 65535 give 0 to 1, both ends included.
    return ((h ^ (h >> 16)) & 0xffff) / 65535.0;
}

// Blends the four lattice corners around the point. In the last cell x0 + 1 equals `period`, which
// wraps to cell 0, so the right edge meets the left one without a seam.
double valueNoise(double u, double v, int period) {
    const double x = u * period, y = v * period;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    // The smoothstep weight has zero slope at 0 and 1, which hides the lattice lines; fx = 0.25
    // gives 0.15625.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double top =
        latticeValue(x0, y0, period) * (1 - sx) + latticeValue(x0 + 1, y0, period) * sx;
    const double bottom =
        latticeValue(x0, y0 + 1, period) * (1 - sx) + latticeValue(x0 + 1, y0 + 1, period) * sx;
    return top * (1 - sy) + bottom * sy;
}

// Adds five octaves, periods 4, 8, 16, 32 and 64, with amplitudes halving from 0.5. The sum
// therefore stays within 0..0.96875 and does not reach 1.
double turbulence(double u, double v) {
    double sum = 0.0, amplitude = 0.5;
    for (int period = 4; period <= 64; period *= 2, amplitude *= 0.5) {
        sum += amplitude * valueNoise(u, v, period);
    }
    return sum;
}

Vec3 checker(double u, double v) {
    const bool odd = (static_cast<int>(u * 8) + static_cast<int>(v * 8)) % 2 == 1;
    return odd ? Vec3{0.92, 0.86, 0.72} : Vec3{0.25, 0.12, 0.08};
}

Vec3 marble(double u, double v) {
    // Across the width u * 4 adds 4 pi, two whole sine waves, so the veins still tile.
    const double vein = 0.5 + 0.5 * std::sin((u * 4.0 + turbulence(u, v) * 6.0) * kPi);
    // The exponent lifts middle values (0.5 becomes about 0.76), leaving mostly light stone with
    // narrow dark veins.
    const double t = std::pow(vein, 0.4);
    return lerp(Vec3{0.30, 0.32, 0.38}, Vec3{0.95, 0.94, 0.90}, t);
}

Vec3 planet(double u, double v) {
    const double land = turbulence(u, v * 0.5);
    // Ice covers v below 0.08 and above 0.92.
    const double ice = std::fabs(v - 0.5) > 0.42 ? 1.0 : 0.0;
    // Land begins at weight 0 at the 0.52 threshold, while the sea's weight has climbed to about
    // 0.99 there.
    Vec3 c = land > 0.52 ? lerp(Vec3{0.2, 0.45, 0.15}, Vec3{0.55, 0.45, 0.25}, (land - 0.52) * 4)
                         : lerp(Vec3{0.02, 0.1, 0.35}, Vec3{0.1, 0.35, 0.6}, land * 1.9);
    return lerp(c, Vec3{0.95, 0.97, 1.0}, ice);
}

Vec3 stripes(double u, double v) {
    const double phase = v * 6.0 + 0.15 * std::sin(u * 2.0 * kPi * 3.0);
    const int band = static_cast<int>(std::floor(phase)) % 3;
    const Vec3 colors[3] = {{0.9, 0.25, 0.2}, {0.95, 0.8, 0.2}, {0.2, 0.5, 0.9}};
    // The sine can push the phase below 0 at the top edge, where % yields -1; adding 3 turns that
    // into colour 2, the colour of the bottom band, so the stripes tile.
    return colors[(band + 3) % 3];
}

Vec3 bricks(double u, double v) {
    const double rows = 8.0, columns = 4.0;
    const double row = std::floor(v * rows);
    // Odd rows move by half a brick, giving a running bond.
    const double shifted = u * columns + (static_cast<int>(row) % 2 == 0 ? 0.0 : 0.5);
    const double fu = shifted - std::floor(shifted), fv = v * rows - row;
    // Both joints are equally thick: 0.05 of a quarter width and 0.1 of an eighth height are each
    // 0.0125 of the image.
    const bool mortar = fu < 0.05 || fv < 0.1;
    const double grain = 0.85 + 0.15 * valueNoise(u, v, 32);
    return mortar ? Vec3{0.8, 0.8, 0.78} : Vec3{0.62, 0.22, 0.14} * grain;
}

Vec3 spotAlpha(double u, double v) {
    const double r = std::sqrt((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5)) * 2.0;
    // Fully opaque up to r = 2/7, then falling in a straight line to 0 at r = 1, where the circle
    // touches the image edges; the corners clamp to 0.
    const double a = std::clamp(1.4 - r * 1.4, 0.0, 1.0);
    return {a, a, a};
}

bool writeTorus(const std::filesystem::path &file, std::string &error) {
    constexpr int kRing = 48, kTube = 24;
    constexpr double kMajor = 0.6, kMinor = 0.25;
    std::ofstream out(file);
    for (int i = 0; i < kRing; ++i) {
        const double a = 2 * kPi * i / kRing;
        for (int j = 0; j < kTube; ++j) {
            const double b = 2 * kPi * j / kTube;
            const Vec3 n{std::cos(a) * std::cos(b), std::sin(b), std::sin(a) * std::cos(b)};
            const Vec3 p = Vec3{std::cos(a) * kMajor, 0, std::sin(a) * kMajor} + n * kMinor;
            out << "v " << p.x << ' ' << p.y << ' ' << p.z << "\nvn " << n.x << ' ' << n.y << ' '
                << n.z << '\n';
        }
    }
    // OBJ indices start at 1, and the modulo joins the last ring and tube steps to the first:
    // index(48, 24) is 1 again.
    auto index = [](int i, int j) { return (i % kRing) * kTube + (j % kTube) + 1; };
    for (int i = 0; i < kRing; ++i) {
        for (int j = 0; j < kTube; ++j) {
            const int a = index(i, j), b = index(i + 1, j), c = index(i + 1, j + 1),
                      d = index(i, j + 1);
            // The order a, d, c, b winds each quad so that its face normal agrees with the vertex
            // normals: at i = j = 0 the edges run along +Y, then +Z, whose cross product is +X.
            out << "f " << a << "//" << a << ' ' << d << "//" << d << ' ' << c << "//" << c << ' '
                << b << "//" << b << '\n';
        }
    }
    if (!out) error = file.string() + ": cannot write the demo mesh";
    return static_cast<bool>(out);
}

}  // namespace

bool writeDemoAssets(const std::filesystem::path &folder, std::string &error) {
    std::error_code ec;
    // The result is not examined here: if the folder is missing, the writers cannot open their
    // files and report that.
    std::filesystem::create_directories(folder, ec);
    // Each file is its own job: written one after another they hold up the demo's first frame.
    using Writer = std::function<bool(std::string &)>;
    const auto texture = [&](const char *name, int channels, Shader shader) -> Writer {
        return [file = folder / name, channels, shader](std::string &why) {
            return writeTexture(file, channels, shader, why);
        };
    };
    const std::array<Writer, 7> writers{
        texture("checker.png", 3, checker),
        texture("marble.png", 3, marble),
        texture("planet.png", 3, planet),
        texture("stripes.png", 3, stripes),
        texture("bricks.png", 3, bricks),
        texture("spot_alpha.png", 1, spotAlpha),
        [file = folder / "torus.obj"](std::string &why) { return writeTorus(file, why); },
    };
    // Declared before the futures, so it is destroyed after them; a future from std::async waits
    // for its job, which keeps these strings alive while jobs write to them.
    std::array<std::string, writers.size()> errors;
    std::array<std::future<bool>, writers.size()> written;
    for (std::size_t i = 0; i < writers.size(); ++i) {
        written[i] = std::async(std::launch::async, writers[i], std::ref(errors[i]));
    }
    bool ok = true;
    for (std::size_t i = 0; i < writers.size(); ++i) {
        // Every job is waited for, even after a failure.
        const bool done = written[i].get();
        if (!done && ok) error = errors[i];  // the first failure, in the order listed
        ok = ok && done;
    }
    return ok;
}

}  // namespace render
