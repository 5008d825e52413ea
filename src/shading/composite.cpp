// The thirteen composite modes: nine per component, four that exchange HSV components.
#include "shading/composite.h"

#include "instance/enumerations.h"
#include "shading/byte_scale.h"
#include "shading/colour_conversion.h"

namespace velluto {

namespace {

double screen(double o, double t) {
    return 1.0 - (1.0 - o) * (1.0 - t);
}

double compositeComponent(CompositeMode mode, double o, double t) {
    switch (mode) {
        case CompositeMode::Multiply:
            return o * t;
        case CompositeMode::Screen:
            return screen(o, t);
        case CompositeMode::Overlay:
            // Screen and Multiply weighted by the old value itself.
            return screen(o, t) * o + (1.0 - o) * (o * t);
        case CompositeMode::Difference:
            return o - t < 0.0 ? t - o : o - t;
        case CompositeMode::Addition:
            return o + t > 1.0 ? 1.0 : o + t;
        case CompositeMode::Subtract:
            return o - t < 0.0 ? 0.0 : o - t;
        case CompositeMode::Darken:
            return o < t ? o : t;
        case CompositeMode::Lighten:
            return o < t ? t : o;
        default:
            return t;
    }
}

struct Hsv {
    int h, s, v;
};

Hsv toHsv(const Rgb &colour) {
    Hsv hsv{truncateToInt(colour[0] * kByteScale), truncateToInt(colour[1] * kByteScale),
            truncateToInt(colour[2] * kByteScale)};
    rgbToHsv(hsv.h, hsv.s, hsv.v);
    return hsv;
}

// Hue, Saturation, Color and Luminosity: the old colour takes components of the texture's
// HSV (Luminosity takes V, the largest component, not a lightness).
void compositeHsv(CompositeMode mode, const Rgb &old, Rgb &value) {
    Hsv result = toHsv(old);
    const Hsv texture = toHsv(value);
    if (mode == CompositeMode::Hue || mode == CompositeMode::Color) result.h = texture.h;
    if (mode == CompositeMode::Saturation || mode == CompositeMode::Color) result.s = texture.s;
    if (mode == CompositeMode::Luminosity) result.v = texture.v;
    hsvToRgb(result.h, result.s, result.v);
    value = {result.h / kByteScale, result.s / kByteScale, result.v / kByteScale};
}

}  // namespace

void composite(int mode, const Rgb &old, Rgb &value) {
    if (mode < 0 || mode >= kCompositeModeCount) return;
    const auto named = static_cast<CompositeMode>(mode);
    if (named >= CompositeMode::Hue) {
        compositeHsv(named, old, value);
        return;
    }
    for (int i = 0; i < 3; ++i) value[i] = compositeComponent(named, old[i], value[i]);
}

}  // namespace velluto
