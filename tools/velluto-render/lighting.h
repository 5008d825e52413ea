// The six-channel lighting model: diffuse and specular light from the scene's lights,
// luminosity, reflection and transparency, from the channel values the shader left.
#pragma once

#include <cmath>
#include <vector>

#include "host/shading_record.h"
#include "scene.h"

namespace render {

// The channel values lighting uses, read from a shading record. Mixing weights
// (reflectivity, transparency) are clamped to 0..1 and the others to 0 and above, since
// the shader passes values outside those ranges through unclamped.
struct SurfaceValues {
    Vec3 color;
    double luminosity = 0.0;
    double diffuse = 0.0;
    double specular = 0.0;
    double reflectivity = 0.0;
    double transparency = 0.0;
};

SurfaceValues surfaceValues(const host::ShadingRecord &record);

// The record's channel values before any shader: the object's base surface.
void writeBaseSurface(const BaseSurface &surface, host::ShadingRecord &record);

// Environment gradient: nadir below, horizon at the horizon, zenith straight up.
Vec3 environmentColor(const Environment &environment, Vec3 direction);
// The same for a unit direction, without normalising it.
Vec3 environmentTowards(const Environment &environment, Vec3 unitDirection);

// Phong exponent of a glossiness 0..1.
double specularExponent(double glossiness);

// Raising to the Phong exponent. For glossiness in tenths the exponent is a whole power of
// two, and squaring is then much cheaper than pow, off by a few units in the last place.
struct SpecularPower {
    double exponent = 1.0;
    int squarings = -1;  // exponent == 2^squarings; -1 when it is not such a power
    double of(double x) const;
    // x^exponent for two values of x^2 at once, in place: the squarings of two lights run
    // side by side instead of one chain after another.
    void ofSquares(double &a, double &b) const {
        if (squarings < 1) {
            a = std::pow(a, exponent * 0.5), b = std::pow(b, exponent * 0.5);
            return;
        }
        for (int i = 1; i < squarings; ++i) a *= a, b *= b;
    }
};
SpecularPower specularPower(double glossiness);

// The way from a surface point to one light.
struct LightPath {
    bool lit = false;       // the light lies in front of the surface
    Vec3 towardsLight;      // unit
    double distance = 0.0;  // HUGE_VAL for a distant light
    double falloff = 1.0;
    double lambert = 0.0;  // N.L
    double visible = 1.0;  // share of the light that arrives, 0..1, from the shadow ray
};

// `normal` faces the viewer.
LightPath lightPath(const Light &source, Vec3 position, Vec3 normal);
// Where a shadow ray from a lit point starts: just off the surface.
Vec3 shadowRayOrigin(Vec3 position, Vec3 normal);

// Light leaving the surface towards the viewer from the lights, the ambient light and
// luminosity: diffuse * colour * (N.L) + specular * (N.H)^exponent per light. `paths` holds
// one path per scene light, in order, visibility included. `normal` faces the viewer;
// `towardsViewer` is unit length; `power` is the surface's specularPower.
Vec3 localLight(const Scene &scene, const SurfaceValues &values, const SpecularPower &power,
                Vec3 normal, Vec3 towardsViewer, const LightPath *paths);

// Fraction of a light that reaches a point, 0..1, supplied by the caller.
class ShadowTest {
  public:
    virtual ~ShadowTest() = default;
    virtual double visibility(Vec3 point, Vec3 towardsLight, double distance) const = 0;
};

// The same for one point, its shadow rays asked of `shadows` one at a time.
Vec3 localLight(const Scene &scene, const SurfaceValues &values, const SpecularPower &power,
                Vec3 position, Vec3 normal, Vec3 towardsViewer, const ShadowTest &shadows);

// The final mix: transparency shows what lies behind, reflectivity what the mirror sees.
Vec3 combineLight(const SurfaceValues &values, Vec3 local, Vec3 reflected, Vec3 behind);

}  // namespace render
