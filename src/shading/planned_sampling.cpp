// The hue, lightness and saturation step of the Color channel's texture value.
#include "shading/planned_sampling.h"

#include "shading/color_conversion.h"

namespace velluto {

void adjustHls(const MapperInstance &m, int &r, int &g, int &b) {
    rgbToHsl(r, g, b);  // now hue, lightness, saturation
    r = m.hueTable[clampIndex(r)];
    g = m.lightnessTable[clampIndex(g)];
    b = m.saturationTable[clampIndex(b)];
    hslToRgb(r, g, b);
}

}  // namespace velluto
