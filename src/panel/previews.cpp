// The 96 x 72 previews: the current channel's texture and alpha images as the shader would
// adjust them, sampled pixel by pixel through the host, or a ramp when there is no image.
#include "panel/previews.h"

#include <cstdint>
#include <cstring>

#include "panel/control_values.h"
#include "panel/panel_session.h"
#include "services/module_state.h"
#include "services/panel_state.h"
#include "shading/color_conversion.h"

namespace velluto {

namespace {

constexpr int kPreviewWidth = 96;
constexpr int kPreviewHeight = 72;
constexpr int kCaptionCentreX = 48;
constexpr int kCaptionY = 28;
constexpr int kIgnoredRed = 0, kIgnoredGreen = 63, kIgnoredBlue = 127;
constexpr const char *kNoImageCaption = "(none)";
constexpr const char *kEnvelopeCaption = "(envelope)";
constexpr const char *kFixedValueCaption = "(fixed value)";

// Shifts positions within a preview by the control's origin, giving the panel positions that the
// host's drawing calls are passed.
struct Canvas {
    const host::PanelServices &services;
    host::PanelHandle panel;
    int x0, y0;

    void pixel(int r, int g, int b, int x, int y) const {
        services.drawing->rgbPixel(panel, r, g, b, x0 + x, y0 + y);
    }
    void caption(const char *text, int color) const {
        const int width = services.drawing->textWidth(panel, text);
        // Centres the text on column 48, half the preview's width: a caption 40 wide starts at x0
        // + 28.
        services.drawing->text(panel, text, color, x0 + kCaptionCentreX - width / 2,
                               y0 + kCaptionY);
    }
};

// The ramp shown without an image: x and y each run 0..255 across the canvas.
int rampRed(int u) {
    // Integer division rounds down, so the last column, 95, gives 252.
    return u * 255 / kPreviewWidth;
}
int rampBlue(int w) {
    return w * 255 / kPreviewHeight;
}
int greyRamp(int u, int w) {
    // Multiplies the two ramps and scales back to one byte's range. At u = 48, w = 36 the first
    // factor is 127, then 127 * 36 * 255 / 72 is 16192, and dividing by 255 leaves 63.
    return (u * 255 / kPreviewWidth) * w * 255 / kPreviewHeight / 255;
}

// Brightness is looked up first and its result indexes the contrast table; swapping the two would
// change the tone. Callers mask `k` to 0..255 before it is used as an index.
int toneMapped(const MapperInstance &m, int c, int target, int k) {
    return m.contrastTable[c][target][m.brightnessTable[c][target][k]];
}

// Works through each pixel in a fixed order: flip, sample or ramp, negative, then the adjustment
// tables. The box for an ignored image and the captions come last because they are drawn over the
// pixels.
void drawImagePreview(const MapperInstance &m, int c, const Canvas &canvas) {
    const host::ImageListService *list = hostServices().imageList;
    // Without the image list service the ramp stands in even if the record has an image. The
    // "(none)" caption tests the stored handle instead, so it does not appear in that case.
    const host::ImageHandle image = list != nullptr ? m.textureImage[c] : nullptr;
    const bool color = c == kColor;
    const bool adjust = m.adjustColor[c][kTargetImage] == 1;
    for (int y = 0; y < kPreviewHeight; ++y) {
        for (int x = 0; x < kPreviewWidth; ++x) {
            // Flipping mirrors the position that is read, not the one drawn: with the horizontal
            // flip on, x = 0 reads u = 95. The ramp is mirrored in the same way.
            const int u = m.flipImageH[c] ? kPreviewWidth - 1 - x : x;
            const int w = m.flipImageV[c] ? kPreviewHeight - 1 - y : y;
            int rgb[3];
            if (image != nullptr) {
                // Scales the preview position to the image. For an image 200 wide, u = 95 reads
                // column 197; as u stays below 96, the column stays below a positive image width.
                const int column = u * m.textureImageWidth[c] / kPreviewWidth;
                const int row = w * m.textureImageHeight[c] / kPreviewHeight;
                if (color) {
                    unsigned char bytes[3] = {};
                    list->pixelRgb(image, column, row, bytes);
                    for (int k = 0; k < 3; ++k) rgb[k] = bytes[k];
                } else {
                    rgb[0] = rgb[1] = rgb[2] = list->pixelLuma(image, column, row);
                }
            } else if (color) {
                rgb[0] = rampRed(u);
                rgb[1] = 0;
                rgb[2] = rampBlue(w);
            } else {
                rgb[0] = rgb[1] = rgb[2] = greyRamp(u, w);
            }
            // Inverting comes before the tables, so brightness and contrast act on the negative.
            if (m.negativeImage[c] == 1) {
                for (int &k : rgb) k = 255 - k;
            }
            if (adjust) {
                for (int &k : rgb) k = toneMapped(m, c, kTargetImage, k & 0xff);
                if (color) {
                    // The conversion works in place: from here until hslToRgb the array holds hue,
                    // lightness and saturation in that order, as the three tables show. The
                    // lookups have to stay between the two conversions.
                    rgbToHsl(rgb[0], rgb[1], rgb[2]);
                    rgb[0] = m.hueTable[rgb[0] & 0xff];
                    rgb[1] = m.lightnessTable[rgb[1] & 0xff];
                    rgb[2] = m.saturationTable[rgb[2] & 0xff];
                    hslToRgb(rgb[0], rgb[1], rgb[2]);
                }
            }
            canvas.pixel(rgb[0], rgb[1], rgb[2], x, y);
        }
    }
    // An ignored image takes precedence over a missing one, so the "(none)" caption is not added
    // on top of the box.
    if (m.ignoreImage[c] == 1) {
        canvas.services.drawing->rgbBox(canvas.panel, kIgnoredRed, kIgnoredGreen, kIgnoredBlue,
                                        canvas.x0, canvas.y0, kPreviewWidth, kPreviewHeight);
        canvas.caption(m.channelEnv[c].envelope != nullptr ? kEnvelopeCaption : kFixedValueCaption,
                       host::kColorHighlight);
    } else if (m.textureImage[c] == nullptr) {
        canvas.caption(kNoImageCaption,
                       m.negativeImage[c] != 0 ? host::kColorText : host::kColorHighlight);
    }
}

// Follows the same order as the image preview, flip, sample, negative, tone tables, but with a
// single grey value and the alpha side's own switches. The ignore setting plays no part here.
void drawAlphaPreview(const MapperInstance &m, int c, const Canvas &canvas) {
    const host::ImageListService *list = hostServices().imageList;
    const host::ImageHandle image = list != nullptr ? m.alphaImage[c] : nullptr;
    for (int y = 0; y < kPreviewHeight; ++y) {
        for (int x = 0; x < kPreviewWidth; ++x) {
            const int u = m.flipAlphaH[c] ? kPreviewWidth - 1 - x : x;
            const int w = m.flipAlphaV[c] ? kPreviewHeight - 1 - y : y;
            int g = image != nullptr
                        ? list->pixelLuma(image, u * m.alphaImageWidth[c] / kPreviewWidth,
                                          w * m.alphaImageHeight[c] / kPreviewHeight)
                        : greyRamp(u, w);
            if (m.negativeAlpha[c] == 1) g = 255 - g;
            if (m.adjustColor[c][kTargetAlpha] == 1) g = toneMapped(m, c, kTargetAlpha, g & 0xff);
            canvas.pixel(g, g, g, x, y);
        }
    }
    if (m.alphaImage[c] == nullptr) {
        canvas.caption(kNoImageCaption,
                       m.negativeAlpha[c] != 0 ? host::kColorText : host::kColorHighlight);
    }
}

// Ties a check box to the record field it sets and the preview that shows it. Channel c's field
// lies at offset + stride * c, and `byte` tells whether it is one byte or a 32-bit integer.
struct PreviewSwitch {
    ControlId box;
    std::size_t offset;  // of the field of channel 0
    std::size_t stride;
    bool byte;
    ControlId preview;
};

// For fields kept as one 32-bit integer per channel: the stride is 4 bytes, so channel 2 lies 8
// bytes past `offset`. Changing such a field's type in the record means changing its row here.
#define VELLUTO_INT_SWITCH(box, field, preview) \
    { box, offsetof(MapperInstance, field), sizeof(std::int32_t), false, preview }

// The adjustColor rows are written out because that array holds kTargetCount byte flags per
// channel. Stepping by kTargetCount reaches the same target in the next channel.
const PreviewSwitch kPreviewSwitches[] = {
    VELLUTO_INT_SWITCH(kNegativeImageBox, negativeImage, kImagePreview),
    VELLUTO_INT_SWITCH(kFlipImageHBox, flipImageH, kImagePreview),
    VELLUTO_INT_SWITCH(kFlipImageVBox, flipImageV, kImagePreview),
    {kAdjustColorImageBox, offsetof(MapperInstance, adjustColor[0][kTargetImage]), kTargetCount,
     true, kImagePreview},
    VELLUTO_INT_SWITCH(kNegativeAlphaBox, negativeAlpha, kAlphaPreview),
    VELLUTO_INT_SWITCH(kFlipAlphaHBox, flipAlphaH, kAlphaPreview),
    VELLUTO_INT_SWITCH(kFlipAlphaVBox, flipAlphaV, kAlphaPreview),
    {kAdjustColorAlphaBox, offsetof(MapperInstance, adjustColor[0][kTargetAlpha]), kTargetCount,
     true, kAlphaPreview},
};

#undef VELLUTO_INT_SWITCH

}  // namespace

void refreshPreviews() {
    refreshControl(mainControl(kImagePreview));
    refreshControl(mainControl(kAlphaPreview));
}

void drawPreview(host::ControlHandle canvas) {
    const MapperInstance *m = panelSession().workingCopy;
    const host::PanelServices *services = hostServices().panels;
    const host::PanelHandle panel = panelSession().mainPanel;
    // The null test on `canvas` matters beyond the origin lookup: mainControl gives null for a
    // control that does not exist, and a null canvas would match it below.
    if (canvas == nullptr || m == nullptr || services == nullptr || panel == nullptr) return;
    const Canvas area{*services, panel, getInteger(canvas, host::kControlOriginX),
                      getInteger(canvas, host::kControlOriginY)};
    const int c = panelState().currentChannel;
    if (canvas == mainControl(kImagePreview)) drawImagePreview(*m, c, area);
    if (canvas == mainControl(kAlphaPreview)) drawAlphaPreview(*m, c, area);
}

void previewSwitchChanged(host::ControlHandle control, void *) {
    MapperInstance *m = panelSession().workingCopy;
    if (m == nullptr) return;
    const int value = getInteger(control);
    const int c = panelState().currentChannel;
    for (const PreviewSwitch &s : kPreviewSwitches) {
        // The sender is identified by its handle. A control that matches no row stores nothing and
        // redraws nothing.
        if (mainControl(s.box) != control) continue;
        char *field = reinterpret_cast<char *>(m) + s.offset + s.stride * std::size_t(c);
        if (s.byte) {
            *reinterpret_cast<std::uint8_t *>(field) = static_cast<std::uint8_t>(value);
        } else {
            const std::int32_t stored = value;
            // Writes all four bytes of the field, whereas the byte case above keeps the low eight
            // bits and leaves the neighbouring target's flag alone.
            std::memcpy(field, &stored, sizeof stored);
        }
        refreshControl(mainControl(s.preview));
        return;
    }
}

}  // namespace velluto
