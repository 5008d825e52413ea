// The thirteen composite modes that lay a texture value over a channel's current value.
#pragma once

#include "record/enumerations.h"
#include "shading/vec3.h"

namespace velluto {

inline double screenComponent(double o, double t) {
    return 1.0 - (1.0 - o) * (1.0 - t);
}

// Modes 0..8 on one component: o is the channel's value, t the texture's. Inline, as the
// shading pass calls it for every channel of every sample.
[[gnu::always_inline]] inline double compositeComponent(CompositeMode mode, double o, double t) {
    switch (mode) {
        case CompositeMode::Multiply:
            return o * t;
        case CompositeMode::Screen:
            return screenComponent(o, t);
        case CompositeMode::Overlay:
            // Screen and Multiply weighted by the old value itself.
            return screenComponent(o, t) * o + (1.0 - o) * (o * t);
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

// Hue, Saturation, Color and Luminosity (mode at least Hue): the old colour takes components
// of the texture's HSV.
void compositeHsv(CompositeMode mode, const Rgb &old, Rgb &value);

// The composite of `old` (the channel's value) and `value`, as a new triple. Modes outside
// 0..12 give `value` as it is (as Normal does). Only the HSV modes hand a copy to a function,
// so the shading pass keeps the common modes' triples in registers.
[[gnu::always_inline]] inline Rgb compositeColor(int mode, const Rgb &old, const Rgb &value) {
    if (mode < 0 || mode >= kCompositeModeCount) return value;
    const auto named = static_cast<CompositeMode>(mode);
    if (named >= CompositeMode::Hue) [[unlikely]] {
        Rgb exchanged = value;
        compositeHsv(named, old, exchanged);
        return exchanged;
    }
    return {compositeComponent(named, old[0], value[0]),
            compositeComponent(named, old[1], value[1]),
            compositeComponent(named, old[2], value[2])};
}

// Overwrites `value` with the composite of `old` and `value`.
inline void composite(int mode, const Rgb &old, Rgb &value) {
    value = compositeColor(mode, old, value);
}

}  // namespace velluto
