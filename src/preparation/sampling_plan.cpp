/*
 * Turns a channel's image sizes, texture sizes and switches into the sampling terms of its plan.
 * The map sizes depend on refScale, which is rewritten each frame, so the plan has to be filled
 * after it.
 */
#include "preparation/sampling_plan.h"

#include <cstdint>

#include "shading/frame_divisor.h"

namespace velluto {

namespace {

// (width + height) / 2 in integer arithmetic (an odd sum drops its half), computed wide.
double halfPerimeter(std::int32_t width, std::int32_t height) {
    // The conversion to double follows the integer division: 5 by 4 pixels give 9 / 2 = 4.0, not
    // 4.5.
    return static_cast<double>((static_cast<std::int64_t>(width) + height) / 2);
}

// Mean of the scaled edge lengths: sizes 1, 2, 3 at scale 2 give (2 + 4 + 6) / 3 = 4.
double mapSize(const double (&size)[3], const double (&scale)[3]) {
    return (size[0] * scale[0] + size[1] * scale[1] + size[2] * scale[2]) / 3.0;
}

}  // namespace

void planSampling(const MapperInstance &m, int c, ChannelPlan &plan) {
    plan.textureHalfPerimeter = halfPerimeter(m.textureImageWidth[c], m.textureImageHeight[c]);
    plan.alphaHalfPerimeter = halfPerimeter(m.alphaImageWidth[c], m.alphaImageHeight[c]);
    plan.textureMapSize = makeFrameDivisor(mapSize(m.textureSize[c], m.refScale[c]));
    plan.alphaMapSize = makeFrameDivisor(mapSize(m.alphaTextureSize[c], m.refScale[c]));
    plan.textureWidth = m.textureImageWidth[c];
    plan.textureHeight = m.textureImageHeight[c];
    plan.alphaWidth = m.alphaImageWidth[c];
    plan.alphaHeight = m.alphaImageHeight[c];
    // Only a stored 1 switches these on; any other value counts as off.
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

}  // namespace velluto
