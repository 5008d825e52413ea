#include "shading/image_sampling.h"

namespace velluto {

double filterWidth(const MapperInstance &, int, bool, double, bool) { return 1.0; }

double sampleAlpha(const MapperInstance &, int, TexturePoint, double, bool) { return 1.0; }

Rgb sampleTexture(const MapperInstance &instance, int channel, TexturePoint, double, bool) {
    if (channel == kColor) {
        return {instance.curKeyColor[0], instance.curKeyColor[1], instance.curKeyColor[2]};
    }
    const double v = instance.curFixedValue[channel];
    return {v, v, v};
}

}  // namespace velluto
