// Image sampling: coordinates to alpha and texture values through the host's image list,
// with flips, negatives and the colour adjustment tables.
#pragma once

#include "instance/record/mapper_instance.h"
#include "shading/vec3.h"

namespace velluto {

// Alpha value of the channel's alpha image (which must be set) at `at`.
double sampleAlpha(const MapperInstance &instance, int channel, TexturePoint at, double spotSize,
                   bool cornerSample);

// Texture value: the texture image, or the key colour / fixed value when the image is ignored.
Rgb sampleTexture(const MapperInstance &instance, int channel, TexturePoint at, double spotSize,
                  bool cornerSample);

// Filter width of one lookup (1.0 for corner samples and without antialiasing).
double filterWidth(const MapperInstance &instance, int channel, bool alphaImage, double spotSize,
                   bool cornerSample);

}  // namespace velluto
