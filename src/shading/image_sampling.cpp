// Image sampling: the sampling decisions a channel's settings make, and the lookups through
// them for callers that have no per-frame plan at hand.
#include "shading/image_sampling.h"

#include <cstdint>

#include "module/services/module_state.h"
#include "shading/colour_conversion.h"
#include "shading/frame_divisor.h"
#include "shading/planned_sampling.h"

namespace velluto {

namespace {

// (width + height) / 2 in integer arithmetic (an odd sum drops its half), computed wide.
double halfPerimeter(std::int32_t width, std::int32_t height) {
    return static_cast<double>((static_cast<std::int64_t>(width) + height) / 2);
}

// Averages size times scale over the three axes, so sizes 200, 100 and 0 at scale 1 give 100. A
// result of 0 is allowed: the width divided by it is not finite, and plannedFilterWidth then uses
// one pixel.
double mapSize(const double (&size)[3], const double (&scale)[3]) {
    return (size[0] * scale[0] + size[1] * scale[1] + size[2] * scale[2]) / 3.0;
}

}  // namespace

// Fills just the fields that the lookups in planned_sampling.h read. The projection fields of the
// plan, such as axis and wrapU, keep what the caller put there.
void planSampling(const MapperInstance &m, int c, ChannelPlan &plan) {
    plan.textureHalfPerimeter = halfPerimeter(m.textureImageWidth[c], m.textureImageHeight[c]);
    plan.alphaHalfPerimeter = halfPerimeter(m.alphaImageWidth[c], m.alphaImageHeight[c]);
    // A map size of 128 is stored with its exact reciprocal and multiplies; 100 has none and
    // divides.
    plan.textureMapSize = makeFrameDivisor(mapSize(m.textureSize[c], m.refScale[c]));
    plan.alphaMapSize = makeFrameDivisor(mapSize(m.alphaTextureSize[c], m.refScale[c]));
    plan.textureWidth = m.textureImageWidth[c];
    plan.textureHeight = m.textureImageHeight[c];
    plan.alphaWidth = m.alphaImageWidth[c];
    plan.alphaHeight = m.alphaImageHeight[c];
    // Settings count as on at exactly 1 from here down; any other nonzero value is off.
    plan.filtered = m.antialiasing[c] == 1;
    plan.flipImageH = m.flipImageH[c] == 1;
    plan.flipImageV = m.flipImageV[c] == 1;
    plan.flipAlphaH = m.flipAlphaH[c] == 1;
    plan.flipAlphaV = m.flipAlphaV[c] == 1;
    plan.negativeImage = m.negativeImage[c] == 1;
    plan.negativeAlpha = m.negativeAlpha[c] == 1;
    plan.adjustImage = m.adjustColor[c][kTargetImage] == 1;
    plan.adjustAlpha = m.adjustColor[c][kTargetAlpha] == 1;
}

void adjustHls(const MapperInstance &m, int &r, int &g, int &b) {
    rgbToHsl(r, g, b);  // now hue, lightness, saturation
    // Each table must meet its own component: rgbToHsl leaves lightness in g and saturation in b,
    // the order hslToRgb takes back.
    r = m.hueTable[clampIndex(r)];
    g = m.lightnessTable[clampIndex(g)];
    b = m.saturationTable[clampIndex(b)];
    hslToRgb(r, g, b);
}

// For a 512 x 256 image the half perimeter is 384; with map size 128 and spot size 0.5 the
// filtered width is 0.5 x 384 x 2 / 128 = 3 pixels.
double filterWidth(const MapperInstance &instance, int channel, bool alphaImage, double spotSize,
                   bool cornerSample) {
    ChannelPlan plan{};
    planSampling(instance, channel, plan);
    return alphaImage ? plannedFilterWidth(plan, plan.alphaHalfPerimeter, plan.alphaMapSize,
                                           spotSize, cornerSample)
                      : plannedFilterWidth(plan, plan.textureHalfPerimeter, plan.textureMapSize,
                                           spotSize, cornerSample);
}

double sampleAlpha(const MapperInstance &instance, int channel, TexturePoint at, double spotSize,
                   bool cornerSample) {
    ChannelPlan plan{};
    // The plan is rebuilt on each call, so changed settings take effect at once, at the cost of
    // repeating this work per sample.
    planSampling(instance, channel, plan);
    return plannedAlpha(instance, channel, plan, hostServices().imageList, at, spotSize,
                        cornerSample);
}

Rgb sampleTexture(const MapperInstance &instance, int channel, TexturePoint at, double spotSize,
                  bool cornerSample) {
    ChannelPlan plan{};
    planSampling(instance, channel, plan);
    // Answered before the image list is fetched; position, spot size and corner flag have no
    // effect on this value.
    if (instance.ignoreImage[channel] != 0) return fixedTextureValue(instance, channel, plan);
    const host::ImageListService *images = hostServices().imageList;
    if (channel == kColor) return plannedColour(instance, plan, images, at, spotSize, cornerSample);
    const double level = plannedLevel(instance, channel, plan, images, at, spotSize, cornerSample);
    // Channels other than Color carry one luma value, repeated so that callers get the same triple
    // either way.
    return {level, level, level};
}

}  // namespace velluto
