// Image sampling driven by a channel's per-frame plan (preparation/ builds it): filter
// widths, flips, the host's lookups, negatives and tone tables, inline for the shading pass.
#pragma once

#include <cmath>
#include <cstdint>

#include "host/image_list.h"
#include "record/mapper_instance.h"
#include "shading/byte_scale.h"
#include "shading/frame_divisor.h"
#include "shading/vec3.h"

namespace velluto {

inline constexpr double kUnfilteredWidth = 1.0;  // one pixel

// The Color channel's hue, lightness and saturation step on one 0..255 colour.
void adjustHls(const MapperInstance &instance, int &r, int &g, int &b);

// Filter width of one lookup: spot size x P x 2 / S, or one pixel for corner samples and
// without antialiasing.
inline double plannedFilterWidth(const ChannelPlan &plan, double halfPerimeter,
                                 const FrameDivisor &mapSize, double spotSize, bool cornerSample) {
    if (cornerSample || !plan.filtered) return kUnfilteredWidth;
    const double width = divideBy(spotSize * halfPerimeter * 2.0, mapSize);
    // A zero size or scale leaves no footprint to measure: such a sample (and any other whose
    // width is not a number) is filtered over one pixel.
    return std::isfinite(width) ? width : kUnfilteredWidth;
}

// contrast[brightness[trunc(x x 255)]] of one channel and target, on the 0..255 scale (the
// two tables composed with the plans).
inline std::uint8_t adjustTone(const MapperInstance &m, int channel, int target, double x) {
    return m.toneTable[channel][target][tableIndex(x)];
}

// Where one lookup samples and over what width: the pixel position after the flips, and the
// filter width. The shading pass finds every channel's spots before it makes any lookup.
struct LookupSpot {
    double x, y, width;
};

[[gnu::always_inline]] inline LookupSpot alphaSpot(const ChannelPlan &plan, TexturePoint at,
                                                   double spotSize, bool cornerSample) {
    const double u = plan.flipAlphaH ? 1.0 - at.u : at.u;
    const double v = plan.flipAlphaV ? 1.0 - at.v : at.v;
    return {plan.alphaWidth * u, plan.alphaHeight * v,
            plannedFilterWidth(plan, plan.alphaHalfPerimeter, plan.alphaMapSize, spotSize,
                               cornerSample)};
}

// kPlain (here and below): the plan's plainImage is set, so no flip, negative or table
// applies.
template <bool kPlain = false>
[[gnu::always_inline]] inline LookupSpot textureSpot(const ChannelPlan &plan, TexturePoint at,
                                                     double spotSize, bool cornerSample) {
    const double u = !kPlain && plan.flipImageH ? 1.0 - at.u : at.u;
    const double v = !kPlain && plan.flipImageV ? 1.0 - at.v : at.v;
    return {plan.textureWidth * u, plan.textureHeight * v,
            plannedFilterWidth(plan, plan.textureHalfPerimeter, plan.textureMapSize, spotSize,
                               cornerSample)};
}

// The host's lookups at a spot.
inline double lookUpLuma(const host::ImageListService &images, host::ImageHandle image,
                         const LookupSpot &spot, int blend) {
    return images.spotLuma(image, spot.x, spot.y, spot.width, blend);
}

inline Rgb lookUpRgb(const host::ImageListService &images, host::ImageHandle image,
                     const LookupSpot &spot, int blend) {
    double rgb[3];  // the host fills all three
    images.spotRgb(image, spot.x, spot.y, spot.width, blend, rgb);
    // A copy whose address the host never sees can stay in registers through the composite
    // and the write-back, rather than being stored by parts and reloaded whole.
    return {rgb[0], rgb[1], rgb[2]};
}

// Negative and tone tables on the alpha image's lookup.
inline double finishAlpha(const MapperInstance &m, int c, const ChannelPlan &plan, double a) {
    if (plan.negativeAlpha) a = 1.0 - a;
    if (plan.adjustAlpha) a = byteFraction(adjustTone(m, c, kTargetAlpha, a));
    return a;
}

// Alpha value of the channel's alpha image at `at`; 0 without an image list.
inline double plannedAlpha(const MapperInstance &m, int c, const ChannelPlan &plan,
                           const host::ImageListService *images, TexturePoint at, double spotSize,
                           bool cornerSample) {
    if (images == nullptr) return 0.0;
    const LookupSpot spot = alphaSpot(plan, at, spotSize, cornerSample);
    return finishAlpha(m, c, plan, lookUpLuma(*images, m.alphaImage[c], spot, m.pixelBlending[c]));
}

// Negative and tone tables on a single-value channel's texture value.
template <bool kPlain = false>
inline double finishLevel(const MapperInstance &m, int c, const ChannelPlan &plan, double level) {
    if constexpr (kPlain) return level;
    if (plan.negativeImage) level = 1.0 - level;
    if (plan.adjustImage) level = byteFraction(adjustTone(m, c, kTargetImage, level));
    return level;
}

// Negative, tone tables and the hue, lightness and saturation step on the Color channel's
// texture value.
template <bool kPlain = false>
inline void finishColor(const MapperInstance &m, const ChannelPlan &plan, Rgb &t) {
    if constexpr (kPlain) return;
    if (plan.negativeImage) {
        for (double &x : t) x = 1.0 - x;
    }
    if (!plan.adjustImage) return;
    // Table results stay on the 0..255 scale between the steps: k / 255 scaled back by 255
    // truncates to k again for every byte k.
    int r = adjustTone(m, kColor, kTargetImage, t[0]);
    int g = adjustTone(m, kColor, kTargetImage, t[1]);
    int b = adjustTone(m, kColor, kTargetImage, t[2]);
    adjustHls(m, r, g, b);
    t = {scaleFraction(r), scaleFraction(g), scaleFraction(b)};
}

// The Color channel's texture value from its image; black without an image list.
template <bool kPlain = false>
inline Rgb plannedColor(const MapperInstance &m, const ChannelPlan &plan,
                        const host::ImageListService *images, TexturePoint at, double spotSize,
                        bool cornerSample) {
    Rgb t{0.0, 0.0, 0.0};
    if (images != nullptr) [[likely]] {
        const LookupSpot spot = textureSpot<kPlain>(plan, at, spotSize, cornerSample);
        t = lookUpRgb(*images, m.textureImage[kColor], spot, m.pixelBlending[kColor]);
    }
    finishColor<kPlain>(m, plan, t);
    return t;
}

// A single-value channel's texture value from its image; 0 without an image list.
template <bool kPlain = false>
inline double plannedLevel(const MapperInstance &m, int c, const ChannelPlan &plan,
                           const host::ImageListService *images, TexturePoint at, double spotSize,
                           bool cornerSample) {
    double level = 0.0;
    if (images != nullptr) {
        const LookupSpot spot = textureSpot<kPlain>(plan, at, spotSize, cornerSample);
        level = lookUpLuma(*images, m.textureImage[c], spot, m.pixelBlending[c]);
    }
    return finishLevel<kPlain>(m, c, plan, level);
}

// The texture value of a channel that ignores its image: the key colour or the fixed value,
// then negative and tables. It holds for the whole frame.
inline Rgb fixedTextureValue(const MapperInstance &m, int c, const ChannelPlan &plan) {
    if (c == kColor) {
        Rgb t{m.curKeyColor[0], m.curKeyColor[1], m.curKeyColor[2]};
        finishColor(m, plan, t);
        return t;
    }
    const double level = finishLevel(m, c, plan, m.curFixedValue[c]);
    return {level, level, level};
}

}  // namespace velluto
