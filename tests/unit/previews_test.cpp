// The image popups and the two previews, pixel by pixel in the panel's raster.
#include <gtest/gtest.h>

#include "panel/control_ids.h"
#include "record/instance_lifecycle.h"
#include "services/image_table.h"
#include "shading/color_conversion.h"
#include "stand_in_panel_fixture.h"

namespace velluto {
namespace {

// Reads the panel's previews back as pixels and drives the image popups beside them. look() opens
// a panel on one channel, lets the test click and read through at(), and cancels. Canvases are 96
// by 72, and expected colors are worked out here from the host's own image service and the tables
// in the instance. The popup tests mostly end in OK, because they check what reaches the instance.
// Loading from a popup goes through the file requester, whose answer must be queued before the
// panel opens.
constexpr const char *kChecker =
    VELLUTO_SOURCE_DIR "/tools/velluto-render/tests/data/checker16.png";

using testsupport::rgb;

class Previews : public StandInPanelTest {
  protected:
    // Runs a panel on `channel` whose user looks at it; Cancel.
    void look(int channel, std::function<void(PanelView &)> act) {
        // Must be set before open(), since the panel starts on the channel it finds here.
        panelState().currentChannel = channel;
        open([act = std::move(act)](PanelView &view) {
            act(view);
            view.cancel();
        });
    }
    // Takes x and y relative to the canvas and adds its origin, so tests do not depend on the
    // panel layout.
    static Rgb at(PanelView &view, ControlId canvas, int x, int y) {
        return view.pixel(view.originX(canvas) + x, view.originY(canvas) + y);
    }
    // The caption written into the canvas, if any.
    static const hostsim::DrawnText *caption(const PanelView &view, ControlId canvas) {
        const hostsim::DrawnText *found = nullptr;
        const int x = view.originX(canvas), y = view.originY(canvas);
        for (const hostsim::DrawnText &t : view.textsDrawn()) {
            // A caption is known by its place: 28 below the canvas top and starting inside its
            // width of 96. The last match wins, so after a redraw the newest text counts.
            if (t.y == y + 28 && t.x > x && t.x < x + 96) found = &t;
        }
        return found;
    }
    static void expectCaption(const PanelView &view, ControlId canvas, const char *text,
                              int color) {
        const hostsim::DrawnText *t = caption(view, canvas);
        // Ends this helper but not the test that called it, and guards the reads through t below.
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->text, text);
        EXPECT_EQ(t->color, color);
        const int width = testsupport::drawnTextWidth(view, text);
        // Centered on the middle of the canvas: a text 41 wide starts at 48 - 20 = 28, as the half
        // width is rounded down.
        EXPECT_EQ(t->x, view.originX(canvas) + 48 - width / 2);
    }
};

TEST_F(Previews, WithoutAnImageTheColorPageShowsRedAcrossAndBlueDown) {
    look(kColor, [](PanelView &view) {
        for (int y : {0, 35, 71}) {
            for (int x : {0, 50, 95}) {
                // Integer division keeps the ends below full strength: the last column gives 95 *
                // 255 / 96 = 252 and the last row 71 * 255 / 72 = 251.
                EXPECT_EQ(at(view, kImagePreview, x, y), rgb(x * 255 / 96, 0, y * 255 / 72));
            }
        }
        expectCaption(view, kImagePreview, "(none)", host::kColorHighlight);
    });
}

TEST_F(Previews, WithoutAnImageOtherPagesShowAGreyRamp) {
    look(kDiffuse, [](PanelView &view) {
        EXPECT_EQ(at(view, kImagePreview, 0, 0), rgb(0, 0, 0));
        EXPECT_EQ(at(view, kImagePreview, 95, 0), rgb(0, 0, 0));
        EXPECT_EQ(at(view, kImagePreview, 0, 71), rgb(0, 0, 0));
        // The ramp needs both directions: the other three corners are black, and just the corner
        // far right and down is bright.
        EXPECT_EQ(at(view, kImagePreview, 95, 71), rgb(248, 248, 248));
        EXPECT_EQ(at(view, kAlphaPreview, 95, 71), rgb(248, 248, 248));
        expectCaption(view, kAlphaPreview, "(none)", host::kColorHighlight);
    });
}

TEST_F(Previews, FlipsMirrorTheRampAndNegativesInvertItAndTheCaptionColor) {
    instance_->negativeAlpha[kDiffuse] = 1;
    look(kDiffuse, [](PanelView &view) {
        // The inverted corner: 255 - 248 = 7. The caption changes to the text color along with it.
        EXPECT_EQ(at(view, kAlphaPreview, 95, 71), rgb(7, 7, 7));
        expectCaption(view, kAlphaPreview, "(none)", host::kColorText);
        EXPECT_TRUE(view.click(kFlipImageHBox));
        // The bright corner has moved to the left, which the next check confirms by finding black
        // at its old place.
        EXPECT_EQ(at(view, kImagePreview, 0, 71), rgb(248, 248, 248));
        EXPECT_EQ(at(view, kImagePreview, 95, 71), rgb(0, 0, 0));
        EXPECT_TRUE(view.click(kFlipAlphaVBox));
        // The alpha side is still negative, so the flip brings the 7 and not 248 to the top.
        EXPECT_EQ(at(view, kAlphaPreview, 95, 0), rgb(7, 7, 7));
        EXPECT_TRUE(view.click(kNegativeImageBox));
        // The horizontal flip is still on, so this corner was black before it was inverted.
        EXPECT_EQ(at(view, kImagePreview, 95, 71), rgb(255, 255, 255));
        expectCaption(view, kImagePreview, "(none)", host::kColorText);
    });
}

TEST_F(Previews, PreviewSwitchesStoreAtOnceAndRefreshTheirOwnSide) {
    look(kColor, [](PanelView &view) {
        // Counts are taken first and compared as differences, because the panel may have drawn
        // before the first click.
        const std::size_t imageDraws = view.drawRequests(kImagePreview).size();
        const std::size_t alphaDraws = view.drawRequests(kAlphaPreview).size();
        EXPECT_TRUE(view.click(kNegativeAlphaBox));
        // The preview reads the working copy: the value is there before any read back.
        EXPECT_EQ(at(view, kAlphaPreview, 0, 0), rgb(255, 255, 255));
        EXPECT_TRUE(view.click(kAdjustColorAlphaBox));
        EXPECT_EQ(view.drawRequests(kImagePreview).size(), imageDraws);
        // One request for each of the two alpha switches, while the image side above got none.
        EXPECT_EQ(view.drawRequests(kAlphaPreview).size(), alphaDraws + 2);
        EXPECT_EQ(view.drawRequests(kAlphaPreview).back(), host::kDrawRefresh);
        EXPECT_TRUE(view.click(kFlipImageVBox));
        // The flip brings the last row to the top, and with it that row's blue of 251.
        EXPECT_EQ(at(view, kImagePreview, 0, 0), rgb(0, 0, 251));
        EXPECT_TRUE(view.click(kAdjustColorImageBox));
        EXPECT_EQ(view.drawRequests(kImagePreview).size(), imageDraws + 2);
        EXPECT_EQ(view.drawRequests(kAlphaPreview).size(), alphaDraws + 2);
    });
}

TEST_F(Previews, TheColorPageSamplesTheImagesColorsThroughItsTables) {
    const host::ImageHandle image = host_.images.load(kChecker);
    ASSERT_NE(image, nullptr);
    MapperInstance &m = *instance_;
    m.textureImage[kColor] = image;
    m.flipImageV[kColor] = 1;
    m.adjustColor[kColor][kTargetImage] = 1;
    // The tables differ from each other, so using the wrong one or skipping one changes the
    // result. The exception is lightness, which maps each value to itself.
    for (int i = 0; i < 256; ++i) {
        m.brightnessTable[kColor][kTargetImage][i] = static_cast<std::uint8_t>(i / 2);
        m.contrastTable[kColor][kTargetImage][i] = static_cast<std::uint8_t>(255 - i);
        m.hueTable[i] = static_cast<std::uint8_t>((i + 40) & 0xff);
        m.lightnessTable[i] = static_cast<std::uint8_t>(i);
        m.saturationTable[i] = static_cast<std::uint8_t>(i / 3);
    }
    const host::ImageListService &list = *host_.images.record();
    look(kColor, [&](PanelView &view) {
        for (int y : {0, 10, 71}) {
            for (int x : {0, 33, 95}) {
                unsigned char px[3];
                // Scales canvas positions to the 16 by 16 image. The vertical flip counts rows
                // from the bottom: y = 0 reads row 71 * 16 / 72 = 15.
                list.pixelRgb(image, x * 16 / 96, (71 - y) * 16 / 72, px);
                int c[3];
                // Brightness comes first, then contrast: 255 is halved to 127 and inverted to 128.
                // The other order would give 0.
                for (int k = 0; k < 3; ++k) c[k] = 255 - px[k] / 2;
                // Converts in place. Afterwards c[0] is the hue, which wraps at 256, and c[2] the
                // saturation. c[1] stays as it is because the lightness table changes nothing.
                rgbToHsl(c[0], c[1], c[2]);
                c[0] = (c[0] + 40) & 0xff;
                c[2] = c[2] / 3;
                hslToRgb(c[0], c[1], c[2]);
                EXPECT_EQ(at(view, kImagePreview, x, y), rgb(c[0], c[1], c[2])) << x << "," << y;
            }
        }
        EXPECT_EQ(caption(view, kImagePreview), nullptr);
    });
}

TEST_F(Previews, OtherPagesAndTheAlphaSideSampleTheLuminance) {
    const host::ImageHandle image = host_.images.load(kChecker);
    ASSERT_NE(image, nullptr);
    MapperInstance &m = *instance_;
    m.textureImage[kSpecular] = image;
    m.alphaImage[kSpecular] = image;
    m.negativeImage[kSpecular] = 1;
    m.flipAlphaH[kSpecular] = 1;
    // Set for the alpha side alone, so the image side must show the plain inverted luminance
    // without these tables.
    m.adjustColor[kSpecular][kTargetAlpha] = 1;
    for (int i = 0; i < 256; ++i) {
        m.brightnessTable[kSpecular][kTargetAlpha][i] = static_cast<std::uint8_t>(i | 1);
        m.contrastTable[kSpecular][kTargetAlpha][i] = static_cast<std::uint8_t>(i / 4);
    }
    const host::ImageListService &list = *host_.images.record();
    look(kSpecular, [&](PanelView &view) {
        for (int y : {0, 40, 71}) {
            for (int x : {0, 47, 95}) {
                const int g = 255 - list.pixelLuma(image, x * 16 / 96, y * 16 / 72);
                EXPECT_EQ(at(view, kImagePreview, x, y), rgb(g, g, g));
                // Flipped sideways, then brightness before contrast: a luminance of 200 becomes
                // 201 and then 50. In the other order it would be 51.
                const int a = (list.pixelLuma(image, (95 - x) * 16 / 96, y * 16 / 72) | 1) / 4;
                EXPECT_EQ(at(view, kAlphaPreview, x, y), rgb(a, a, a));
            }
        }
    });
}

TEST_F(Previews, AnIgnoredImageFillsTheCanvasWithItsCaption) {
    // No image is chosen either, so this also shows that the ignore switch wins over the "(none)"
    // display.
    instance_->ignoreImage[kLuminosity] = 1;
    look(kLuminosity, [](PanelView &view) {
        for (int y : {0, 71}) {
            for (int x : {0, 95}) EXPECT_EQ(at(view, kImagePreview, x, y), rgb(0, 63, 127));
        }
        expectCaption(view, kImagePreview, "(fixed value)", host::kColorHighlight);
    });
}

class ImagePopups : public Previews {};

TEST_F(ImagePopups, PickingAnImageStoresItAndItsSizeAndNoneKeepsTheSize) {
    addGradient("wood", 10, 20);
    const host::ImageHandle mask = addGradient("mask", 30, 40);
    panelState().currentChannel = kDiffuse;
    open([](PanelView &view) {
        const hostsim::Control &popup = view.control(kTextureImagePopup);
        ASSERT_NE(popup.popupCount, nullptr);
        ASSERT_NE(popup.popupName, nullptr);
        // Two images plus "none" at 0 and the load entry at the end. Image entries therefore start
        // at 1, and "mask" is 2.
        EXPECT_EQ(popup.popupCount(), 4);
        EXPECT_STREQ(popup.popupName(nullptr, 2), "mask");
        EXPECT_TRUE(view.pick(kAlphaImagePopup, 2));
        EXPECT_TRUE(view.pick(kTextureImagePopup, 2));
        // Goes back to "none" after "mask" was picked, so the size left behind must be that of
        // "mask".
        EXPECT_TRUE(view.pick(kTextureImagePopup, 0));
        view.ok();
    });
    EXPECT_EQ(instance_->alphaImage[kDiffuse], mask);
    EXPECT_EQ(instance_->alphaImageWidth[kDiffuse], 30);
    EXPECT_EQ(instance_->alphaImageHeight[kDiffuse], 40);
    EXPECT_EQ(instance_->textureImage[kDiffuse], nullptr);
    // Clearing the image leaves its last size in place, although the handle is now null.
    EXPECT_EQ(instance_->textureImageWidth[kDiffuse], 30);
    EXPECT_EQ(instance_->textureImageHeight[kDiffuse], 40);
}

// The preview follows the popup at once, not only at the next page switch.
TEST_F(ImagePopups, PickingAnImageRedrawsThatSidesPreview) {
    const host::ImageHandle wood = addGradient("wood", 10, 20);
    panelState().currentChannel = kDiffuse;
    const host::ImageListService &list = *host_.images.record();
    open([&](PanelView &view) {
        EXPECT_TRUE(view.pick(kTextureImagePopup, 1));
        EXPECT_TRUE(view.pick(kAlphaImagePopup, 1));
        for (int y : {0, 40, 71}) {
            for (int x : {0, 47, 95}) {
                // The image is 10 wide and 20 high, so the last pixel of the canvas reads column
                // 95 * 10 / 96 = 9 and row 71 * 20 / 72 = 19.
                const int g = list.pixelLuma(wood, x * 10 / 96, y * 20 / 72);
                EXPECT_EQ(at(view, kImagePreview, x, y), rgb(g, g, g)) << x << ", " << y;
                EXPECT_EQ(at(view, kAlphaPreview, x, y), rgb(g, g, g)) << x << ", " << y;
            }
        }
        view.ok();
    });
}

TEST_F(ImagePopups, APageShowsItsChannelsImageEntries) {
    addGradient("wood", 10, 20);
    // Added second, hence entry 2 on the page. The texture side has no image and shows entry 0.
    instance_->alphaImage[kColor] = addGradient("mask", 30, 40);
    look(kColor, [](PanelView &view) {
        EXPECT_EQ(view.integer(kAlphaImagePopup), 2);
        EXPECT_EQ(view.integer(kTextureImagePopup), 0);
    });
}

// What the file requester was handed, before the stand-in's requester answers.
struct RequestSeen {
    // Static, because the service is a plain function pointer and has no object to store into. The
    // values stay until the next request overwrites them.
    static inline std::string name, directory, fullPath;
    static inline int length = 0;
    static int request(const char *title, char *n, char *d, char *f, int l) {
        // Copied before the call is passed on, as the requester may write its answer into these
        // same buffers.
        name = n;
        directory = d;
        fullPath = f;
        length = l;
        return hostsim::Messages::fileRequestFunction()(title, n, d, f, l);
    }
};

TEST_F(ImagePopups, TheLoadEntryLoadsTheChosenFileStartingInTheImageDirectory) {
    const host::ImageHandle wood = addGradient("wood", 10, 20);
    std::strcpy(panelState().imageDirectory, "/scenes/images");
    // Put in place before the panel opens, so that the request made by the pick below goes through
    // it.
    moduleState().services.fileRequest = &RequestSeen::request;
    instance_->textureImage[kColor] = wood;
    host_.messages().queueFileChoice(kChecker);
    open([](PanelView &view) {
        // With one image in the list, entry 2 is the load entry after "none" and "wood".
        EXPECT_TRUE(view.pick(kAlphaImagePopup, 2));
        view.ok();
    });
    EXPECT_EQ(RequestSeen::directory, "/scenes/images");
    EXPECT_EQ(RequestSeen::name, "");
    EXPECT_EQ(RequestSeen::fullPath, "");
    EXPECT_EQ(RequestSeen::length, 256);
    ASSERT_EQ(host_.messages().fileRequestTitles(), std::vector<std::string>{"Load Image"});
    const host::ImageHandle loaded = instance_->alphaImage[kColor];
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded, wood);
    EXPECT_EQ(instance_->alphaImageWidth[kColor], 16);
    EXPECT_EQ(instance_->textureImage[kColor], wood);
    EXPECT_EQ(host_.images.count(), 2u);
    // The requester left the folder it ended in.
    EXPECT_EQ(std::string(panelState().imageDirectory) + "/checker16.png", kChecker);
    // The new image takes the index that the load entry had before, which moves the load entry on
    // by one.
    EXPECT_EQ(imageTableImage(2), loaded);
}

struct FailedLoad {
    const char *name;
    bool cancel;
    std::string path;
    // Whether the user gets an error message. The popup and the image end up the same in either
    // case.
    bool message;
};

class FailedImageLoads : public ImagePopups, public ::testing::WithParamInterface<FailedLoad> {};

TEST_P(FailedImageLoads, SetThePopupBackToNoneAndClearTheImage) {
    const FailedLoad &c = GetParam();
    // Starts with an image in place, so the test can tell a cleared image from one that was never
    // set.
    instance_->textureImage[kColor] = addGradient("wood", 10, 20);
    if (c.cancel) {
        host_.messages().queueFileCancel();
    } else {
        host_.messages().queueFileChoice(c.path);
    }
    open([](PanelView &view) {
        EXPECT_TRUE(view.pick(kTextureImagePopup, 2));
        EXPECT_EQ(view.integer(kTextureImagePopup), 0);
        view.ok();
    });
    EXPECT_EQ(instance_->textureImage[kColor], nullptr);
    // The failed load added nothing, and "wood" itself stays in the host's list although the
    // channel lets go of it.
    EXPECT_EQ(host_.images.count(), 1u);
    EXPECT_EQ(host_.messages().errors().size(), c.message ? 1u : 0u);
}

// The long path has 1 + 300 + 4 = 305 characters against a buffer of 256. It is the one case with
// a message: cancelling and a missing file are passed over in silence.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedImageLoads,
    ::testing::Values(FailedLoad{"Cancelled", true, "", false},
                      FailedLoad{"Missing", false, "/nowhere/none.png", false},
                      // A path that fills the requester's buffer may have been cut: refused.
                      FailedLoad{"TooLong", false, "/" + std::string(300, 'a') + ".png", true}),
    [](const auto &test) { return std::string(test.param.name); });

}  // namespace
}  // namespace velluto
