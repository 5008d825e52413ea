// Image sampling: filter width, flips and the host's filtered lookups, then the negatives and
// the colour adjustment tables.
#include "shading/image_sampling.h"

#include <cmath>
#include <cstdint>

#include "module/module_state.h"
#include "shading/byte_scale.h"
#include "shading/colour_conversion.h"

namespace velluto {

namespace {

constexpr double kUnfilteredWidth = 1.0;  // one pixel

using ToneTable = std::uint8_t[kTableSize];

struct ImageView {
    host::ImageHandle image;
    int width, height;
    bool flipH, flipV;
};

ImageView textureView(const MapperInstance &m, int c) {
    return {m.textureImage[c], m.textureImageWidth[c], m.textureImageHeight[c],
            m.flipImageH[c] == 1, m.flipImageV[c] == 1};
}

ImageView alphaView(const MapperInstance &m, int c) {
    return {m.alphaImage[c], m.alphaImageWidth[c], m.alphaImageHeight[c], m.flipAlphaH[c] == 1,
            m.flipAlphaV[c] == 1};
}

struct PixelPosition {
    double x, y;
};

PixelPosition pixelPosition(const ImageView &view, TexturePoint at) {
    const double u = view.flipH ? 1.0 - at.u : at.u;
    const double v = view.flipV ? 1.0 - at.v : at.v;
    return {view.width * u, view.height * v};
}

// contrast[brightness[k]] of one pair, k already in 0..255.
int adjustTone(const ToneTable &brightness, const ToneTable &contrast, int k) {
    return contrast[brightness[k]];
}

// The Color channel's hue, lightness and saturation step on one 0..255 colour.
void adjustHls(const MapperInstance &m, int &r, int &g, int &b) {
    rgbToHsl(r, g, b);  // now hue, lightness, saturation
    r = m.hueTable[clampIndex(r)];
    g = m.lightnessTable[clampIndex(g)];
    b = m.saturationTable[clampIndex(b)];
    hslToRgb(r, g, b);
}

Rgb sourceValue(const MapperInstance &m, int c, TexturePoint at, double spotSize, bool corner) {
    const bool ignore = m.ignoreImage[c] != 0;
    if (c == kColor) {
        if (ignore) return {m.curKeyColor[0], m.curKeyColor[1], m.curKeyColor[2]};
    } else if (ignore) {
        const double fixed = m.curFixedValue[c];
        return {fixed, fixed, fixed};
    }
    // Without the image list (the server entry refuses to start without it) nothing is sampled.
    const host::ImageListService *images = hostServices().imageList;
    if (images == nullptr) return {0.0, 0.0, 0.0};
    const ImageView view = textureView(m, c);
    const PixelPosition p = pixelPosition(view, at);
    const double width = filterWidth(m, c, false, spotSize, corner);
    if (c == kColor) {
        Rgb rgb{};
        images->spotRgb(view.image, p.x, p.y, width, m.pixelBlending[c], rgb.data());
        return rgb;
    }
    const double luma = images->spotLuma(view.image, p.x, p.y, width, m.pixelBlending[c]);
    return {luma, luma, luma};
}

}  // namespace

double filterWidth(const MapperInstance &instance, int channel, bool alphaImage, double spotSize,
                   bool cornerSample) {
    if (cornerSample || instance.antialiasing[channel] != 1) return kUnfilteredWidth;
    const ImageView view =
        alphaImage ? alphaView(instance, channel) : textureView(instance, channel);
    const double(&size)[3] =
        alphaImage ? instance.alphaTextureSize[channel] : instance.textureSize[channel];
    const double(&scale)[3] = instance.refScale[channel];
    // Halved in integer arithmetic (an odd sum drops its half), computed wide.
    const std::int64_t halfPerimeter = (static_cast<std::int64_t>(view.width) + view.height) / 2;
    const double mapSize = (size[0] * scale[0] + size[1] * scale[1] + size[2] * scale[2]) / 3.0;
    const double width = spotSize * static_cast<double>(halfPerimeter) * 2.0 / mapSize;
    // A zero size or scale leaves no footprint to measure: such a sample (and any other whose
    // width is not a number) is filtered over one pixel.
    return std::isfinite(width) ? width : kUnfilteredWidth;
}

double sampleAlpha(const MapperInstance &instance, int channel, TexturePoint at, double spotSize,
                   bool cornerSample) {
    const host::ImageListService *images = hostServices().imageList;
    if (images == nullptr) return 0.0;
    const ImageView view = alphaView(instance, channel);
    const PixelPosition p = pixelPosition(view, at);
    const double width = filterWidth(instance, channel, true, spotSize, cornerSample);
    double a = images->spotLuma(view.image, p.x, p.y, width, instance.pixelBlending[channel]);
    if (instance.negativeAlpha[channel] == 1) a = 1.0 - a;
    if (instance.adjustColor[channel][kTargetAlpha] == 1) {
        const int adjusted =
            adjustTone(instance.brightnessTable[channel][kTargetAlpha],
                       instance.contrastTable[channel][kTargetAlpha], tableIndex(a));
        a = adjusted / kByteScale;
    }
    return a;
}

Rgb sampleTexture(const MapperInstance &instance, int channel, TexturePoint at, double spotSize,
                  bool cornerSample) {
    Rgb t = sourceValue(instance, channel, at, spotSize, cornerSample);
    if (instance.negativeImage[channel] == 1) {
        for (double &x : t) x = 1.0 - x;
    }
    if (instance.adjustColor[channel][kTargetImage] != 1) return t;

    const ToneTable &brightness = instance.brightnessTable[channel][kTargetImage];
    const ToneTable &contrast = instance.contrastTable[channel][kTargetImage];
    // Table results stay on the 0..255 scale between the steps: k / 255 scaled back by 255
    // truncates to k again for every byte k.
    if (channel != kColor) {
        // The three components are equal here: one lookup serves them all.
        const double level = adjustTone(brightness, contrast, tableIndex(t[0])) / kByteScale;
        return {level, level, level};
    }
    int r = adjustTone(brightness, contrast, tableIndex(t[0]));
    int g = adjustTone(brightness, contrast, tableIndex(t[1]));
    int b = adjustTone(brightness, contrast, tableIndex(t[2]));
    adjustHls(instance, r, g, b);
    return {r / kByteScale, g / kByteScale, b / kByteScale};
}

}  // namespace velluto
