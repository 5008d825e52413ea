/*
 * Computes the adjustment preview one pixel at a time from the scratch record. A canvas position
 * is flipped if asked, scaled to an image pixel or turned into a ramp value, then inverted and
 * passed through the tone tables; the Color texture also goes through the hue, lightness and
 * saturation tables. The draw callback repeats this for the whole canvas, so a slider's effect
 * appears as soon as its tables are rebuilt and a redraw is requested.
 */
#include "panel/color_adjust/color_adjust_preview.h"

#include "panel/color_adjust/color_adjust_state.h"
#include "panel/panel_calls.h"
#include "services/module_state.h"
#include "shading/byte_scale.h"
#include "shading/color_conversion.h"

namespace velluto {

namespace {

constexpr int kFull = 255;
constexpr int kLastColumn = kAdjustPreviewWidth - 1;
constexpr int kLastRow = kAdjustPreviewHeight - 1;
constexpr const char *kNoImageCaption = "(none)";
constexpr int kCaptionY = 54;

// A grey ramp, black along the top and left edges, brightest at the bottom right.
int greyRamp(int u, int w) {
    // Integer division keeps the ramp just short of white: at u = 159, w = 119 the first factor is
    // 253 and the result 250.
    return (u * kFull / kAdjustPreviewWidth) * w * kFull / kAdjustPreviewHeight / kFull;
}

PreviewColor textureColor(const MapperInstance &m, int c, int u, int w) {
    const host::ImageHandle image = m.textureImage[c];
    if (image != nullptr) {
        // Nearest-pixel scaling that stays inside the image because u is below 160: with a width
        // of 640, u = 159 gives column 636.
        const int column = u * m.textureImageWidth[c] / kAdjustPreviewWidth;
        const int row = w * m.textureImageHeight[c] / kAdjustPreviewHeight;
        if (c == kColor) {
            unsigned char rgb[3] = {};
            hostServices().imageList->pixelRgb(image, column, row, rgb);
            return {rgb[0], rgb[1], rgb[2]};
        }
        // Channels other than Color use a single value, repeated so that the caller can treat both
        // cases alike.
        const int luma = hostServices().imageList->pixelLuma(image, column, row);
        return {luma, luma, luma};
    }
    // Without an image, red grows to the right and blue downwards, giving the hue sliders a range
    // of colours to act on.
    if (c == kColor) return {u * kFull / kAdjustPreviewWidth, 0, w * kFull / kAdjustPreviewHeight};
    const int g = greyRamp(u, w);
    return {g, g, g};
}

int alphaGrey(const MapperInstance &m, int c, int u, int w) {
    const host::ImageHandle image = m.alphaImage[c];
    if (image == nullptr) return greyRamp(u, w);
    const int column = u * m.alphaImageWidth[c] / kAdjustPreviewWidth;
    const int row = w * m.alphaImageHeight[c] / kAdjustPreviewHeight;
    return hostServices().imageList->pixelLuma(image, column, row);
}

// A host that answers a value outside 0..255 must not index past the tables.
int tone(const MapperInstance &m, int c, int t, int k) {
    // Brightness is applied first and its result indexes the contrast table, so the two cannot be
    // swapped.
    return m.contrastTable[c][t][m.brightnessTable[c][t][clampIndex(k)]];
}

// The conversions work in place: h, l and s start out holding red, green and blue, and hold them
// again after hslToRgb.
void adjustHls(const MapperInstance &m, PreviewColor &p) {
    int h = p.r, l = p.g, s = p.b;
    rgbToHsl(h, l, s);
    h = m.hueTable[clampIndex(h)];
    l = m.lightnessTable[clampIndex(l)];
    s = m.saturationTable[clampIndex(s)];
    hslToRgb(h, l, s);
    p = {h, l, s};
}

}  // namespace

PreviewColor adjustPreviewColor(const MapperInstance &m, int c, int t, bool adjust, int x, int y) {
    if (t == kTargetAlpha) {
        // Mirrors the position rather than the image: x = 0 reads column 159 of the preview, x =
        // 159 column 0.
        const int u = m.flipAlphaH[c] ? kLastColumn - x : x;
        const int w = m.flipAlphaV[c] ? kLastRow - y : y;
        int g = alphaGrey(m, c, u, w);
        // The negative comes before the tone tables, so brightness and contrast act on the
        // inverted value. It applies even when the adjustment is switched off.
        if (m.negativeAlpha[c] == 1) g = kFull - g;
        if (adjust) g = tone(m, c, t, g);
        return {g, g, g};
    }
    const int u = m.flipImageH[c] ? kLastColumn - x : x;
    const int w = m.flipImageV[c] ? kLastRow - y : y;
    PreviewColor p = textureColor(m, c, u, w);
    if (m.negativeImage[c] == 1) p = {kFull - p.r, kFull - p.g, kFull - p.b};
    if (adjust) {
        p = {tone(m, c, t, p.r), tone(m, c, t, p.g), tone(m, c, t, p.b)};
        if (c == kColor) adjustHls(m, p);
    }
    return p;
}

void drawAdjustPreview(host::ControlHandle canvas) {
    const ColorAdjustState &state = colorAdjustState();
    // A draw request can only be served while both the record and the panel exist.
    if (state.scratch == nullptr || state.panel == nullptr) return;
    const MapperInstance &m = *state.scratch;
    const int c = state.channel;
    const int t = state.target;
    const DrawingOrigin origin = drawingOrigin(canvas);
    const host::DrawingTable &draw = drawing();
    for (int y = 0; y < kAdjustPreviewHeight; ++y) {
        for (int x = 0; x < kAdjustPreviewWidth; ++x) {
            const PreviewColor p = adjustPreviewColor(m, c, t, state.previewFlag == 1, x, y);
            draw.rgbPixel(state.panel, p.r, p.g, p.b, origin.x + x, origin.y + y);
        }
    }
    const bool hasImage =
        t == kTargetAlpha ? m.alphaImage[c] != nullptr : m.textureImage[c] != nullptr;
    // The caption goes on after the pixel loop, which would otherwise paint over it.
    if (hasImage) return;
    const int negative = t == kTargetAlpha ? m.negativeAlpha[c] : m.negativeImage[c];
    const int color = negative != 0 ? host::kColorText : host::kColorHighlight;
    const int halfWidth = draw.textWidth(state.panel, kNoImageCaption) / 2;
    // Half the text's width is taken off the canvas middle, x = 80, to centre the caption.
    draw.text(state.panel, kNoImageCaption, color, origin.x + kAdjustPreviewWidth / 2 - halfWidth,
              origin.y + kCaptionY);
}

}  // namespace velluto
