// The lighting model applied after the shader has set the six channels.
#include "lighting.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// Distance in scene units, along the normal, between the surface and the start of a shadow ray. At
// zero, rounding could put the start on or behind the surface, and the ray could then hit the
// surface it leaves.
constexpr double kShadowBias = 1e-6;
constexpr double kMinExponentPower = 2.0;    // glossiness 0: exponent 4
constexpr double kExponentPowerSpan = 10.0;  // glossiness 1: exponent 4096

double clampUnit(double v) {
    return std::clamp(v, 0.0, 1.0);
}
double nonNegative(double v) {
    return std::max(v, 0.0);
}

}  // namespace

// Reading is where values get limited. A reflectivity of 1.3 becomes 1 here; unclamped,
// combineLight would weight the local light by -0.3. Colours and the other strengths may stay
// above 1.
SurfaceValues surfaceValues(const host::ShadingRecord &record) {
    SurfaceValues v;
    v.color = {nonNegative(record.color[0]), nonNegative(record.color[1]),
               nonNegative(record.color[2])};
    v.luminosity = nonNegative(record.luminosity);
    v.diffuse = nonNegative(record.diffuse);
    v.specular = nonNegative(record.specular);
    v.reflectivity = clampUnit(record.reflectivity);
    v.transparency = clampUnit(record.transparency);
    return v;
}

// Copies the values without clamping them; surfaceValues does that when it reads the record back.
void writeBaseSurface(const BaseSurface &surface, host::ShadingRecord &record) {
    record.color[0] = surface.color.x;
    record.color[1] = surface.color.y;
    record.color[2] = surface.color.z;
    record.luminosity = surface.luminosity;
    record.diffuse = surface.diffuse;
    record.specular = surface.specular;
    record.reflectivity = surface.reflectivity;
    record.transparency = surface.transparency;
}

// A zero-length direction is passed on undivided, since dividing by its length would give NaN. Its
// y of 0 then selects the horizon colour.
Vec3 environmentColor(const Environment &environment, Vec3 direction) {
    const double l = length(direction);
    return environmentTowards(environment, l > 0.0 ? direction / l : direction);
}

// The square root makes the colour change fastest near the horizon: y = 0.25 is already halfway
// from horizon to zenith.
Vec3 environmentTowards(const Environment &environment, Vec3 unitDirection) {
    const double up = unitDirection.y;
    if (up >= 0.0) return lerp(environment.horizon, environment.zenith, std::sqrt(up));
    return lerp(environment.horizon, environment.nadir, std::sqrt(-up));
}

// Each 0.1 of glossiness doubles the exponent: 0.5 gives 2^(2 + 5) = 128. Values outside 0..1 use
// the nearest end.
double specularExponent(double glossiness) {
    return std::pow(2.0, kMinExponentPower + kExponentPowerSpan * clampUnit(glossiness));
}

SpecularPower specularPower(double glossiness) {
    SpecularPower power;
    power.exponent = specularExponent(glossiness);
    int binaryExponent = 0;
    // frexp splits a number into a fraction from 0.5 up to 1 and a power of two, so a fraction of
    // exactly 0.5 marks a whole power of two. 128 is 0.5 * 2^8, which gives 7 squarings. Otherwise
    // squarings stays -1 and pow is used.
    if (std::frexp(power.exponent, &binaryExponent) == 0.5) power.squarings = binaryExponent - 1;
    return power;
}

double SpecularPower::of(double x) const {
    if (squarings < 0) return std::pow(x, exponent);
    for (int i = 0; i < squarings; ++i) x *= x;
    return x;
}

LightPath lightPath(const Light &source, Vec3 position, Vec3 normal) {
    LightPath path;
    if (source.type == LightType::Distant) {
        path.towardsLight = -source.direction;
        // At this distance the falloff stays at its default of 1, and a shadow ray towards the
        // light has no end point.
        path.distance = HUGE_VAL;
    } else {
        const Vec3 offset = source.position - position;
        path.distance = length(offset);
        // A light exactly at the point has no direction. The path returns with lit still false, so
        // localLight skips it and nothing is divided by zero.
        if (path.distance <= 0.0) return path;
        const double inverse = 1.0 / path.distance;
        path.towardsLight = offset * inverse;
        // 1 / max(distance^2, 1): no blow-up near the light.
        path.falloff = path.distance > 1.0 ? inverse * inverse : 1.0;
    }
    path.lambert = dot(normal, path.towardsLight);
    path.lit = path.lambert > 0.0;
    return path;
}

Vec3 shadowRayOrigin(Vec3 position, Vec3 normal) {
    return position + normal * kShadowBias;
}

Vec3 localLight(const Scene &scene, const SurfaceValues &values, const SpecularPower &power,
                Vec3 normal, Vec3 towardsViewer, const LightPath *paths) {
    // The part that needs no light source: ambient light scaled by diffuse, and the surface's own
    // luminosity.
    Vec3 light = mul(scene.environment.ambient, values.color) * values.diffuse +
                 values.color * values.luminosity;
    const auto arriving = [&](std::size_t i) { return paths[i].lit && paths[i].visible > 0.0; };
    // (N.H)^2 without normalising H: (N.H)^2 / H.H. Zero where no light arrives, or no
    // specular asks for the power.
    const auto squaredCosine = [&](std::size_t i) {
        if (values.specular <= 0.0 || !arriving(i)) return 0.0;
        const Vec3 halfway = paths[i].towardsLight + towardsViewer;
        // The sign is tested before squaring, which would turn a cosine of -0.5 into a highlight
        // of 0.25. The halfway vector is zero when light and viewer lie in exactly opposite
        // directions, hence the second test.
        const double cosine = dot(normal, halfway), squaredLength = dot(halfway, halfway);
        return cosine > 0.0 && squaredLength > 0.0 ? cosine * cosine / squaredLength : 0.0;
    };
    const auto add = [&](std::size_t i, double highlight) {
        if (!arriving(i)) return;
        const Light &source = scene.lights[i];
        const LightPath &path = paths[i];
        const Vec3 radiance = source.color * (source.intensity * path.falloff * path.visible);
        // Only the diffuse part takes the surface colour and N.L; the highlight keeps the light's
        // own colour.
        light += mul(radiance, values.color) * (values.diffuse * path.lambert) +
                 radiance * (values.specular * highlight);
    };
    // Lights two at a time: their highlights are raised to the power together.
    const std::size_t count = scene.lights.size();
    for (std::size_t i = 0; i < count; i += 2) {
        double first = squaredCosine(i);
        // With an odd number of lights the last pair is filled up with 0, which stays 0 when
        // raised to the power and is never added.
        double second = i + 1 < count ? squaredCosine(i + 1) : 0.0;
        power.ofSquares(first, second);
        add(i, first);
        if (i + 1 < count) add(i + 1, second);
    }
    return light;
}

Vec3 localLight(const Scene &scene, const SurfaceValues &values, const SpecularPower &power,
                Vec3 position, Vec3 normal, Vec3 towardsViewer, const ShadowTest &shadows) {
    std::vector<LightPath> paths;
    for (const Light &source : scene.lights) {
        LightPath path = lightPath(source, position, normal);
        if (path.lit && source.shadows) {
            path.visible = shadows.visibility(shadowRayOrigin(position, normal), path.towardsLight,
                                              path.distance);
        }
        // Unlit paths are stored too, because the other localLight matches paths to scene lights
        // by index.
        paths.push_back(path);
    }
    return localLight(scene, values, power, normal, towardsViewer, paths.data());
}

// The three weights sum to 1 as long as both mixing values lie in 0..1. Reflectivity 0.5 with
// transparency 0.25 gives 0.375 local, 0.375 reflected and 0.25 behind.
Vec3 combineLight(const SurfaceValues &values, Vec3 local, Vec3 reflected, Vec3 behind) {
    const Vec3 opaque = local * (1.0 - values.reflectivity) + reflected * values.reflectivity;
    return opaque * (1.0 - values.transparency) + behind * values.transparency;
}

}  // namespace render
