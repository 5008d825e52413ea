// The four composite modes that exchange HSV components; the nine per-component modes are
// inline in the header.
#include "shading/composite.h"

#include "shading/byte_scale.h"
#include "shading/color_conversion.h"

namespace velluto {

namespace {

struct Hsv {
    int h, s, v;
};

Hsv toHsv(const Rgb &color) {
    Hsv hsv{truncateToInt(color[0] * kByteScale), truncateToInt(color[1] * kByteScale),
            truncateToInt(color[2] * kByteScale)};
    rgbToHsv(hsv.h, hsv.s, hsv.v);
    return hsv;
}

}  // namespace

// Luminosity takes V, the largest component, not a lightness.
void compositeHsv(CompositeMode mode, const Rgb &old, Rgb &value) {
    Hsv result = toHsv(old);
    const Hsv texture = toHsv(value);
    if (mode == CompositeMode::Hue || mode == CompositeMode::Color) result.h = texture.h;
    if (mode == CompositeMode::Saturation || mode == CompositeMode::Color) result.s = texture.s;
    if (mode == CompositeMode::Luminosity) result.v = texture.v;
    hsvToRgb(result.h, result.s, result.v);
    value = {scaleFraction(result.h), scaleFraction(result.s), scaleFraction(result.v)};
}

}  // namespace velluto
