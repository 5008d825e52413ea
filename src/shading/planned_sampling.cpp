// The hue, lightness and saturation step of the Color channel's texture value.
#include "shading/planned_sampling.h"

#include "shading/byte_hls.h"

namespace velluto {

// The tone tables hand this step bytes, so it takes the byte conversions; their results are
// bytes too, and index the tables as they are.
void adjustHls(const MapperInstance &m, int &r, int &g, int &b) {
    const HlsBytes hls = bytesToHsl(r, g, b);
    const RgbBytes rgb =
        hslBytesToRgb(m.hueTable[hls.h], m.lightnessTable[hls.l], m.saturationTable[hls.s]);
    r = rgb.r;
    g = rgb.g;
    b = rgb.b;
}

}  // namespace velluto
