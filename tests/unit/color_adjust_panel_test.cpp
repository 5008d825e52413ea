// The colour adjustment panel on the stand-in panel services: titles and controls for each
// channel and side, the preview pixel by pixel, the sliders' rebuilds of the scratch copy,
// "Clear All", "Preview", OK and Cancel, and a panel the host cannot make.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "hostsim/panels/panel_font.h"
#include "panel/color_adjust/color_adjust_panel.h"
#include "panel/color_adjust/color_adjust_state.h"
#include "preparation/color_tables.h"
#include "record/instance_lifecycle.h"
#include "services/panel_state.h"
#include "shading/color_conversion.h"
#include "sub_panel_fixture.h"

using namespace velluto;
using hostsim::ControlType;
using hostsim::PanelView;
using testsupport::Rgb;

namespace {

// These tests run the colour adjustment panel on a simulated host and check what it shows and what
// it writes back. A test prepares the working copy, queues a callback with script(), then calls
// openOn(); the callback drives the open panel, and its return value closes it, 1 as OK and 0 as
// Cancel. The script therefore has to be queued before the opening, while checks on the outcome
// follow openOn(). Expected tables are built on a separate record, so that what the panel does to
// its scratch copy can be compared with an independent result.
constexpr int kW = 160;
constexpr int kH = 120;
// A quarter of the preview's 160 x 120 each way, so one image pixel covers a block of 4 x 4
// preview pixels and the scaling has no remainder.
constexpr int kImageWidth = 40;
constexpr int kImageHeight = 30;

// A record holding only tables, every one the identity, for building expected tables into.
std::unique_ptr<MapperInstance> identityTables() {
    auto m = std::make_unique<MapperInstance>();
    // buildToneTables fills one channel and target pair. The other pairs have to be the identity
    // here, because some tests compare the whole brightness and contrast arrays byte for byte.
    for (int c = 0; c < kChannelCount; ++c) {
        for (int t = 0; t < kTargetCount; ++t) {
            setIdentity(m->brightnessTable[c][t]);
            setIdentity(m->contrastTable[c][t]);
        }
    }
    // Hue, lightness and saturation have one table per record, not one per channel and side.
    setIdentity(m->hueTable);
    setIdentity(m->lightnessTable);
    setIdentity(m->saturationTable);
    return m;
}

// The largest values for a 40 x 30 image are 234, 232 and 204, so they fit a byte without
// wrapping. Red follows the column and green the row, so a flip or a wrong sample changes the
// colour.
Rgb imagePattern(int x, int y) {
    return {x * 6, y * 8, (x + y) * 3};
}

class ColorAdjustPanel : public SubPanelTest {
  protected:
    // The panel takes its channel from the shared panel state and its side as an argument, so the
    // channel has to be set before the call. The queued script has run and the panel is gone when
    // this returns.
    void openOn(int channel, int target) {
        panelState().currentChannel = channel;
        openColorAdjustPanel(target);
    }
    static int previewCanvas(const PanelView &panel) {
        const std::vector<int> canvases = panel.findAll(ControlType::canvas);
        // A missing canvas is recorded as a failure and gives -1, an index no control has.
        EXPECT_FALSE(canvases.empty());
        return canvases.empty() ? -1 : canvases[0];
    }
    // The raster of the preview canvas, from its drawing origin.
    static Rgb previewPixel(PanelView &panel, int x, int y) {
        const int canvas = previewCanvas(panel);
        return panel.pixel(panel.originX(canvas) + x, panel.originY(canvas) + y);
    }
    static int control(const PanelView &panel, const char *label) {
        return testsupport::controlNamed(panel, label);
    }
    // The pixels of the caption drawn into the preview since the last forgetDrawing(), from
    // the canvas's origin, with a pixel around for the text's antialiasing; empty without one.
    static hostsim::PixelRect captionBox(const PanelView &panel) {
        if (panel.textsDrawn().empty()) return {};
        const hostsim::DrawnText &t = panel.textsDrawn().front();
        const int canvas = previewCanvas(panel);
        // Moving the corner back by one and adding two to the size leaves one spare pixel on both
        // sides: a text 30 wide at x = 65 gives a box over 64 to 95. The first drawn text is
        // enough, as the preview test expects exactly one.
        return {t.x - panel.originX(canvas) - 1, t.y - panel.originY(canvas) - 1,
                testsupport::drawnTextWidth(panel, t.text.c_str()) + 2, hostsim::textHeight() + 2};
    }
    // Moves a slider to `value`, as a user drags it.
    static bool slide(PanelView &panel, const char *label, int value) {
        // The result of the drag is passed on for the caller to check, so that a refused drag
        // doesn't go unnoticed.
        return panel.drag(control(panel, label), value);
    }
};

// ---- Layout

struct LayoutCase {
    int channel, target;
    const char *title;
    // True for the image side of the colour channel alone; the other cases expect five controls
    // instead of eight.
    bool hueSliders;
};

class ColorAdjustLayout : public ColorAdjustPanel,
                          public testing::WithParamInterface<LayoutCase> {};

TEST_P(ColorAdjustLayout, TitleControlsPlacesAndInitialValues) {
    const LayoutCase &p = GetParam();
    MapperInstance &wc = workingCopy();
    // Five different values, so that a slider bound to another field shows a wrong number. They
    // are stored before the opening because the sliders take their initial values from the record.
    wc.brightness[p.channel][p.target] = 12;
    wc.contrast[p.channel][p.target] = -34;
    wc.hue = 56;
    wc.saturation = -7;
    wc.lightness = 8;
    struct Expected {
        const char *label, *type;
        int x, y;  // x of the value field for sliders (starred), of the control otherwise
        // For a starred control the label's width is added to its x before comparing. With a label
        // 62 wide, a slider placed at 198 has its value field at 260.
        bool starred;
        int value;
    };
    // The list is in the order of creation, as entry i is compared with control i. The canvas at 0
    // and the button at 2 are fetched by these positions again below.
    std::vector<Expected> expected = {
        {"", "CanvasControl", 10, 10, true, 0},
        {"Preview", "BoolControl", 10, 150, false, 1},
        {"Clear All", "ButtonControl", 230, 150, false, 0},
        {"Brightness  ", "MiniSliderControl", 260, 10, true, 12},
        {"Contrast  ", "MiniSliderControl", 260, 30, true, -34},
    };
    // The three extra sliders come last, so the positions of the first five are the same in all
    // the cases.
    if (p.hueSliders) {
        expected.push_back({"Hue  ", "MiniSliderControl", 260, 70, true, 56});
        expected.push_back({"Saturation  ", "MiniSliderControl", 260, 90, true, -7});
        expected.push_back({"Lightness  ", "MiniSliderControl", 260, 110, true, 8});
    }
    // The lambda runs inside openOn(), while the locals it captures by reference are still alive.
    // The session's panel handle is checked in here because it is null again after the panel
    // closes.
    script([&](PanelView &panel) {
        EXPECT_EQ(panel.title(), p.title);
        EXPECT_EQ(panel.width(), 360);
        EXPECT_EQ(panel.height(), 220);
        EXPECT_EQ(panelState().currentTarget, p.target);
        EXPECT_EQ(panelSession().subPanel, panel.handle());
        EXPECT_EQ(panel.controlCount(), static_cast<int>(expected.size()));
        // The count check above doesn't end the test when it fails, so the loop stops at the
        // shorter of the two lists.
        for (int i = 0; i < static_cast<int>(expected.size()) && i < panel.controlCount(); ++i) {
            const hostsim::Control &c = panel.control(i);
            const Expected &e = expected[i];
            SCOPED_TRACE(e.label);
            EXPECT_EQ(panel.label(i), e.label);
            EXPECT_STREQ(panel.typeName(i), e.type);
            EXPECT_EQ(c.x + (e.starred ? panel.labelWidth(i) : 0), e.x);
            EXPECT_EQ(c.y, e.y);
            EXPECT_EQ(panel.integer(i), e.value);
            if (c.type == ControlType::miniSlider) {
                // Hue runs from -180 to 180, the other sliders from -100 to 100.
                const int range = c.label == "Hue  " ? 180 : 100;
                EXPECT_EQ(hostsim::controlTypeInfo(c.type).descriptorKind, host::kDescribeRange);
                EXPECT_EQ(c.width, 80);
                EXPECT_EQ(c.minimum, -range);
                EXPECT_EQ(c.maximum, range);
            }
        }
        const hostsim::Control &canvas = panel.control(0);
        EXPECT_EQ(canvas.width, kW);
        EXPECT_EQ(canvas.height, kH);
        const hostsim::Control &clear = panel.control(2);
        EXPECT_EQ(clear.width, 96);
        EXPECT_EQ(clear.height, 0);
        return 0;
    });
    openOn(p.channel, p.target);
    // Checked after the return: one panel was made, none is left alive, and the session no longer
    // points to it.
    EXPECT_EQ(panels_.panelsCreated(), 1);
    EXPECT_EQ(panels_.livePanels(), 0u) << "the panel is destroyed";
    EXPECT_EQ(panelSession().subPanel, nullptr);
}

// The colour channel appears with both sides, since its image side has the hue sliders and its
// alpha side doesn't. The remaining cases show that other channels go without them on either side.
INSTANTIATE_TEST_SUITE_P(
    EachSide, ColorAdjustLayout,
    testing::Values(
        LayoutCase{kColor, kTargetImage, " Color Adjustment: [Color] -> Image", true},
        LayoutCase{kColor, kTargetAlpha, " Color Adjustment: [Color] -> Alpha Image", false},
        LayoutCase{kSpecular, kTargetAlpha, " Color Adjustment: [Specular] -> Alpha Image", false},
        LayoutCase{kLuminosity, kTargetImage, " Color Adjustment: [Luminosity] -> Image", false},
        LayoutCase{kTransparency, kTargetImage, " Color Adjustment: [Transparency] -> Image",
                   false}));

// ---- The preview, pixel by pixel

struct PreviewCase {
    const char *name;
    int channel, target;
    // Without an image the preview shows a colour or grey ramp with a caption. The flips and the
    // negative apply to the ramp as well.
    bool image, flipH, flipV, negative, previewOn;
    // The last three matter on the image side of the colour channel; elsewhere the panel has no
    // sliders for them and the cases leave them at 0.
    int brightness, contrast, hue, saturation, lightness;
};

// The preview as the panel's definition draws it, on a record whose tables are built here.
Rgb expectedPreview(const PreviewCase &p, const MapperInstance &tables, const fakeimages::Image *im,
                    int x, int y) {
    // A flip mirrors the coordinate before anything is sampled, so it works alike for images and
    // ramps: with flipH, preview column 0 reads column 159.
    const int u = p.flipH ? kW - 1 - x : x;
    const int w = p.flipV ? kH - 1 - y : y;
    Rgb c;
    if (im != nullptr) {
        // Integer scaling stays inside the image: column 159 gives 159 x 40 / 160 = 39, the last
        // one, and row 119 gives 29.
        const int col = u * im->width / kW, row = w * im->height / kH;
        const unsigned char *px = &im->rgb[(row * im->width + col) * 3];
        const bool rgb = p.channel == kColor && p.target == kTargetImage;
        // The weights 3, 6 and 1 add up to 10, so a grey keeps its value. The colour 60, 80, 60
        // gives (180 + 480 + 60) / 10 = 72.
        const int luma = (px[0] * 3 + px[1] * 6 + px[2]) / 10;
        c = rgb ? Rgb{px[0], px[1], px[2]} : Rgb{luma, luma, luma};
    } else if (p.channel == kColor && p.target == kTargetImage) {
        // Red grows to the right and blue downwards. The divisor is the size, not the size less
        // one, so the last column reaches 253 and the last row 252.
        c = {u * 255 / kW, 0, w * 255 / kH};
    } else {
        // The divisions truncate one after the other, and their order decides the exact value. The
        // far corner gives 253, then 253 x 119 x 255 / 120 = 63977, and 63977 / 255 = 250.
        const int g = ((u * 255 / kW) * w * 255 / kH) / 255;
        c = {g, g, g};
    }
    // The negative is taken before the tables and before the test of the switch, so it shows even
    // with "Preview" off.
    if (p.negative) c = {255 - c.r, 255 - c.g, 255 - c.b};
    if (!p.previewOn) return c;
    auto tone = [&](int k) {
        // The brightness result is the index into the contrast table, and the order matters. With
        // brightness +100 and contrast +50 the grey 128 becomes 191 and then 223; contrast first
        // would leave 128 in place and end at 191.
        return tables
            .contrastTable[p.channel][p.target][tables.brightnessTable[p.channel][p.target][k]];
    };
    c = {tone(c.r), tone(c.g), tone(c.b)};
    // The trip through HSL is made even with all three settings at 0. It works on truncated
    // integers, so it need not give back the same bytes, and skipping it could miss the panel's
    // result by a step.
    if (p.channel == kColor && p.target == kTargetImage) {
        int h = c.r, l = c.g, s = c.b;
        // The conversions work in place and in the order hue, lightness, saturation. After
        // hslToRgb the same three variables hold red, green and blue.
        rgbToHsl(h, l, s);
        h = tables.hueTable[h];
        l = tables.lightnessTable[l];
        s = tables.saturationTable[s];
        hslToRgb(h, l, s);
        c = {h, l, s};
    }
    return c;
}

class ColorAdjustPreview : public ColorAdjustPanel,
                           public testing::WithParamInterface<PreviewCase> {};

// The sliders are dragged on the panel, while the expected tables come from calling the builders
// directly with the same settings. A pixel then matches only if the panel rebuilt its tables and
// applied them in the right order.
TEST_P(ColorAdjustPreview, EveryPixelAndTheCaption) {
    const PreviewCase &p = GetParam();
    MapperInstance &wc = workingCopy();
    const int c = p.channel;
    host::ImageHandle image = p.image ? addImage(kImageWidth, kImageHeight, imagePattern) : nullptr;
    // The image side and the alpha side have separate fields for the handle, size, flips and
    // negative. Only the side under test is filled, so a panel reading the other one gives itself
    // away. The size is set even without an image, so the ramp has to depend on the handle.
    if (p.target == kTargetImage) {
        wc.textureImage[c] = image;
        wc.textureImageWidth[c] = kImageWidth;
        wc.textureImageHeight[c] = kImageHeight;
        wc.flipImageH[c] = p.flipH;
        wc.flipImageV[c] = p.flipV;
        wc.negativeImage[c] = p.negative;
    } else {
        wc.alphaImage[c] = image;
        wc.alphaImageWidth[c] = kImageWidth;
        wc.alphaImageHeight[c] = kImageHeight;
        wc.flipAlphaH[c] = p.flipH;
        wc.flipAlphaV[c] = p.flipV;
        wc.negativeAlpha[c] = p.negative;
    }
    const std::unique_ptr<MapperInstance> tables = identityTables();
    buildToneTables(*tables, c, p.target, p.brightness, p.contrast);
    // The builder takes lightness before saturation, the reverse of the order in PreviewCase.
    buildHlsTables(*tables, p.hue, p.lightness, p.saturation);

    script([&](PanelView &panel) {
        EXPECT_TRUE(slide(panel, "Brightness  ", p.brightness));
        EXPECT_TRUE(slide(panel, "Contrast  ", p.contrast));
        if (panel.find("Hue  ").has_value()) {
            EXPECT_TRUE(slide(panel, "Hue  ", p.hue));
            EXPECT_TRUE(slide(panel, "Saturation  ", p.saturation));
            EXPECT_TRUE(slide(panel, "Lightness  ", p.lightness));
        }
        // The switch is set as the case has it by a click, which draws the preview anew.
        const int preview = control(panel, "Preview");
        // The switch opens at 1. For a case with the preview on, this click turns it to 0 and the
        // one after forgetDrawing() back to 1; for a case with it off, there is no click here and
        // the later one turns it to 0. Either way the last click does the drawing that is
        // examined.
        if (panel.integer(preview) == (p.previewOn ? 1 : 0)) {
            EXPECT_TRUE(panel.click(preview));
        }
        panel.forgetDrawing();
        EXPECT_TRUE(panel.click(preview));
        EXPECT_EQ(panel.integer(preview), p.previewOn ? 1 : 0);
        // Taken after the redraw, since it is computed from the texts drawn since forgetDrawing().
        const hostsim::PixelRect caption = captionBox(panel);
        int wrong = 0;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                if (caption.contains(x, y)) continue;  // the caption's text lies over these
                const Rgb want =
                    expectedPreview(p, *tables, p.image ? &images_.back() : nullptr, x, y);
                // The counter rises for each differing pixel, but the first three alone are
                // reported, so a wrong preview doesn't produce thousands of messages.
                if (previewPixel(panel, x, y) != want && wrong++ < 3) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y
                                  << "): " << previewPixel(panel, x, y) << " instead of " << want;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        if (p.image) {
            EXPECT_TRUE(panel.textsDrawn().empty());
        } else {
            const int canvas = previewCanvas(panel);
            EXPECT_EQ(panel.textsDrawn().size(), 1u);
            // The size check above doesn't stop the script, so an empty list has to leave before
            // the first element is read.
            if (panel.textsDrawn().empty()) return 0;
            const hostsim::DrawnText &t = panel.textsDrawn()[0];
            EXPECT_EQ(t.text, "(none)");
            EXPECT_EQ(t.color, p.negative ? host::kColorText : host::kColorHighlight);
            // The text is centred on 80, half the canvas width: a caption 30 wide starts at 65.
            EXPECT_EQ(
                t.x, panel.originX(canvas) + 80 - testsupport::drawnTextWidth(panel, "(none)") / 2);
            EXPECT_EQ(t.y, panel.originY(canvas) + 54);
        }
        return 0;
    });
    openOn(c, p.target);
}

// The cases with the preview off have sliders at their ends, where a table applied by mistake
// changes the pixels most. The others mix ramps and images with flips, the negative and settings
// of both signs.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColorAdjustPreview,
    testing::Values(PreviewCase{"ColorRampUnadjusted", kColor, 0, false, false, false, false, true,
                                0, 0, 0, 0, 0},
                    PreviewCase{"ColorRampHueMoved", kColor, 0, false, false, false, false, true,
                                20, -30, 90, 40, -20},
                    PreviewCase{"ColorImageAllSliders", kColor, 0, true, false, false, false, true,
                                -40, 50, -120, -60, 30},
                    PreviewCase{"ColorImageFlippedNegative", kColor, 0, true, true, true, true,
                                true, 10, 10, 45, 0, 0},
                    PreviewCase{"ColorImagePreviewOff", kColor, 0, true, false, false, false, false,
                                100, 100, 180, 100, 100},
                    PreviewCase{"GreyRampNegative", kDiffuse, 0, false, true, false, true, true, 30,
                                0, 0, 0, 0},
                    PreviewCase{"LumaImageFlippedV", kSpecular, 0, true, false, true, false, true,
                                -100, 60, 0, 0, 0},
                    PreviewCase{"ColorAlphaImage", kColor, 1, true, true, false, false, true, 70,
                                -20, 0, 0, 0},
                    PreviewCase{"AlphaRampNegativeFlipped", kReflectivity, 1, false, true, true,
                                true, true, -50, -50, 0, 0, 0},
                    PreviewCase{"AlphaImagePreviewOff", kTransparency, 1, true, false, false, true,
                                false, 100, -100, 0, 0, 0}),
    [](const testing::TestParamInfo<PreviewCase> &c) { return std::string(c.param.name); });

// Values from the table definitions: brightness +100 maps 0, 128, 255 to 127, 191, 255;
// contrast -100 maps 0..127 to 127 and 128..255 to 128.
TEST_F(ColorAdjustPanel, PreviewFollowsTheDefinitionsNumbers) {
    // Three columns of greys 0, 128 and 255 (their luminance is the grey itself).
    const host::ImageHandle image = addImage(3, 1, [](int x, int) {
        const int g = x == 0 ? 0 : (x == 1 ? 128 : 255);
        return Rgb{g, g, g};
    });
    MapperInstance &wc = workingCopy();
    wc.textureImage[kLuminosity] = image;
    wc.textureImageWidth[kLuminosity] = 3;
    wc.textureImageHeight[kLuminosity] = 1;
    // Preview column x samples image column x * 3 / 160.
    const int columns[3] = {0, 60, 159};
    script([&](PanelView &panel) {
        EXPECT_TRUE(slide(panel, "Brightness  ", 100));
        // The columns 0, 60 and 159 fall on image columns 0, 1 and 2, as 60 x 3 / 160 = 1 and 159
        // x 3 / 160 = 2. The numbers are written out instead of coming from the builders, so an
        // error shared by the panel and the builders would show here.
        const int bright[3] = {127, 191, 255};
        for (int i = 0; i < 3; ++i) EXPECT_EQ(previewPixel(panel, columns[i], 5).g, bright[i]);
        EXPECT_TRUE(slide(panel, "Brightness  ", 0));
        EXPECT_TRUE(slide(panel, "Contrast  ", -100));
        // Brightness is back at 0, so the contrast table receives the greys themselves: 0 lies in
        // the lower half and gives 127, 128 and 255 lie in the upper half and give 128.
        const int flat[3] = {127, 128, 128};
        for (int i = 0; i < 3; ++i) EXPECT_EQ(previewPixel(panel, columns[i], 5).g, flat[i]);
        return 0;
    });
    openOn(kLuminosity, kTargetImage);
}

// ---- The scratch copy, OK and Cancel

TEST_F(ColorAdjustPanel, SlidersRebuildTheScratchCopyAloneAndCancelKeepsTheWorkingCopy) {
    MapperInstance &wc = workingCopy();
    // A byte copy of the whole record, so that a change to any field or table shows, not just to
    // the five settings.
    std::vector<unsigned char> before(sizeof(MapperInstance));
    std::memcpy(before.data(), &wc, sizeof wc);
    const std::unique_ptr<MapperInstance> expected = identityTables();
    buildToneTables(*expected, kColor, kTargetImage, 100, 50);
    // The arguments are hue, lightness, saturation: -50 belongs to the Lightness slider and 100 to
    // Saturation.
    buildHlsTables(*expected, 180, -50, 100);
    // Five drags and the drawing at the opening make up the six runs of the draw callback expected
    // below.
    script([&](PanelView &panel) {
        EXPECT_TRUE(slide(panel, "Brightness  ", 100));
        EXPECT_TRUE(slide(panel, "Contrast  ", 50));
        EXPECT_TRUE(slide(panel, "Hue  ", 180));
        EXPECT_TRUE(slide(panel, "Saturation  ", 100));
        EXPECT_TRUE(slide(panel, "Lightness  ", -50));
        // The scratch copy has to be examined from inside the script, as the pointer is null once
        // the panel has closed.
        const MapperInstance &scratch = *colorAdjustState().scratch;
        EXPECT_EQ(scratch.brightness[kColor][kTargetImage], 100);
        EXPECT_EQ(scratch.contrast[kColor][kTargetImage], 50);
        EXPECT_EQ(scratch.hue, 180);
        EXPECT_EQ(scratch.saturation, 100);
        EXPECT_EQ(scratch.lightness, -50);
        // The arrays are compared whole, with all channels and both sides, so this also shows that
        // the sliders left the other pairs at the identity.
        EXPECT_EQ(0, std::memcmp(scratch.brightnessTable, expected->brightnessTable,
                                 sizeof scratch.brightnessTable));
        EXPECT_EQ(0, std::memcmp(scratch.contrastTable, expected->contrastTable,
                                 sizeof scratch.contrastTable));
        EXPECT_EQ(0, std::memcmp(scratch.hueTable, expected->hueTable, kTableSize));
        EXPECT_EQ(0, std::memcmp(scratch.lightnessTable, expected->lightnessTable, kTableSize));
        EXPECT_EQ(0, std::memcmp(scratch.saturationTable, expected->saturationTable, kTableSize));
        // Each change redrew the preview.
        EXPECT_GE(panel.control(previewCanvas(panel)).drawCallbackRuns, 6);
        // Checked while the panel is still open, so that changes written to the working copy and
        // undone by Cancel would be noticed too.
        EXPECT_EQ(0, std::memcmp(before.data(), &wc, sizeof wc)) << "the working copy changed";
        return 0;
    });
    openOn(kColor, kTargetImage);
    EXPECT_EQ(0, std::memcmp(before.data(), &wc, sizeof wc)) << "Cancel changed the working copy";
    EXPECT_EQ(colorAdjustState().scratch, nullptr);
}

TEST_F(ColorAdjustPanel, OkTakesTheScratchCopyAndSwitchesThatSideOn) {
    const std::unique_ptr<MapperInstance> expected = identityTables();
    buildToneTables(*expected, kDiffuse, kTargetAlpha, -30, 70);
    script([&](PanelView &panel) {
        EXPECT_TRUE(slide(panel, "Brightness  ", -30));
        EXPECT_TRUE(slide(panel, "Contrast  ", 70));
        // Returning 1 closes the panel with OK, which copies the scratch settings and tables to
        // the working copy.
        return 1;
    });
    openOn(kDiffuse, kTargetAlpha);
    const MapperInstance &wc = workingCopy();
    EXPECT_EQ(wc.brightness[kDiffuse][kTargetAlpha], -30);
    EXPECT_EQ(wc.contrast[kDiffuse][kTargetAlpha], 70);
    EXPECT_EQ(
        0, std::memcmp(wc.brightnessTable, expected->brightnessTable, sizeof wc.brightnessTable));
    EXPECT_EQ(0, std::memcmp(wc.contrastTable, expected->contrastTable, sizeof wc.contrastTable));
    // The switch is set for the edited side alone; the image side of the same channel stays off.
    EXPECT_EQ(wc.adjustColor[kDiffuse][kTargetAlpha], 1);
    EXPECT_EQ(wc.adjustColor[kDiffuse][kTargetImage], 0);
}

TEST_F(ColorAdjustPanel, ClearAllThenOkLeavesIdentityTablesWithTheAdjustmentOn) {
    MapperInstance &wc = workingCopy();
    wc.brightness[kColor][kTargetImage] = 40;
    wc.contrast[kColor][kTargetImage] = -40;
    wc.hue = 90;
    wc.saturation = 20;
    wc.lightness = -20;
    // The tables are built to match the settings above, so they differ from the identity at the
    // start. The identity found at the end is then the work of "Clear All" and OK.
    buildToneTables(wc, kColor, kTargetImage, 40, -40);
    buildHlsTables(wc, 90, -20, 20);
    script([&](PanelView &panel) {
        EXPECT_TRUE(panel.click(control(panel, "Clear All")));
        // The sliders have to show 0 at once, before OK is pressed.
        for (const char *label :
             {"Brightness  ", "Contrast  ", "Hue  ", "Saturation  ", "Lightness  "}) {
            EXPECT_EQ(panel.integer(control(panel, label)), 0) << label;
        }
        return 1;
    });
    openOn(kColor, kTargetImage);
    EXPECT_EQ(wc.brightness[kColor][kTargetImage], 0);
    EXPECT_EQ(wc.contrast[kColor][kTargetImage], 0);
    EXPECT_EQ(wc.hue, 0);
    EXPECT_EQ(wc.saturation, 0);
    EXPECT_EQ(wc.lightness, 0);
    // ASSERT ends the test at the first wrong entry, so a bad table gives one message instead of
    // one per entry.
    for (int i = 0; i < kTableSize; ++i) {
        ASSERT_EQ(wc.brightnessTable[kColor][kTargetImage][i], i);
        ASSERT_EQ(wc.contrastTable[kColor][kTargetImage][i], i);
        ASSERT_EQ(wc.hueTable[i], i);
        ASSERT_EQ(wc.lightnessTable[i], i);
        ASSERT_EQ(wc.saturationTable[i], i);
    }
    // OK switches the adjustment on whatever the settings are, even when the tables leave colours
    // unchanged.
    EXPECT_EQ(wc.adjustColor[kColor][kTargetImage], 1);
}

TEST_F(ColorAdjustPanel, OkWithoutChangesStillSwitchesTheAdjustmentOn) {
    // The script touches nothing and answers OK, so the switch can come from the closing alone.
    script([](PanelView &) { return 1; });
    openOn(kSpecular, kTargetImage);
    EXPECT_EQ(workingCopy().adjustColor[kSpecular][kTargetImage], 1);
}

TEST_F(ColorAdjustPanel, PreviewOffStillRebuildsTheTables) {
    script([&](PanelView &panel) {
        EXPECT_TRUE(panel.click(control(panel, "Preview")));
        EXPECT_EQ(panel.integer(control(panel, "Preview")), 0);
        EXPECT_EQ(colorAdjustState().previewFlag, 0);
        EXPECT_TRUE(slide(panel, "Brightness  ", 100));
        // The table has the new setting, 127 at entry 0, while the pixel below stays at 0. With
        // the preview on, that corner of the ramp would show 127.
        EXPECT_EQ(colorAdjustState().scratch->brightnessTable[kLuminosity][kTargetImage][0], 127);
        EXPECT_EQ(previewPixel(panel, 0, 0), (Rgb{0, 0, 0})) << "the ramp's corner, unadjusted";
        return 0;
    });
    openOn(kLuminosity, kTargetImage);
}

TEST_F(ColorAdjustPanel, ThePreviewSwitchIsOnAgainAtEachOpening) {
    // Two scripts are queued for two openings and used in that order. The first leaves the switch
    // off, the second has to find it on.
    script([](PanelView &panel) {
        EXPECT_TRUE(panel.click(control(panel, "Preview")));
        EXPECT_EQ(panel.integer(control(panel, "Preview")), 0);
        return 0;
    });
    script([](PanelView &panel) {
        EXPECT_EQ(panel.integer(control(panel, "Preview")), 1);
        EXPECT_EQ(colorAdjustState().previewFlag, 1);
        return 0;
    });
    openOn(kColor, kTargetImage);
    openOn(kColor, kTargetImage);
}

TEST_F(ColorAdjustPanel, APanelTheHostCannotMakeChangesNothing) {
    // No script is queued, as there will be no panel to run it on.
    panels_.failPanelCreation();
    MapperInstance &wc = workingCopy();
    std::vector<unsigned char> before(sizeof(MapperInstance));
    std::memcpy(before.data(), &wc, sizeof wc);
    openOn(kColor, kTargetAlpha);
    EXPECT_EQ(0, std::memcmp(before.data(), &wc, sizeof wc));
    // The failed opening must not leave a scratch copy or a panel handle behind, just as after a
    // normal closing.
    EXPECT_EQ(colorAdjustState().scratch, nullptr);
    EXPECT_EQ(panelSession().subPanel, nullptr);
}

}  // namespace
