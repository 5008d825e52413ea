// The main panel: its controls, and what the instance holds after OK, Cancel or a failure.
#include <gtest/gtest.h>

#include "panel/control_ids.h"
#include "panel_fixture.h"
#include "record/field_table.h"

namespace velluto {
namespace {

// Runs the main panel against a fake host and compares what it built and what it wrote back. A
// test may first register a script with user, which plays the person at the panel and ends in OK
// or, with false, in Cancel. Then open runs the panel from creation to closing, after which the
// recorded controls and the instance are examined. The panel edits a working copy, so the instance
// changes only on OK. Control ids serve as indices into the recorded controls, which makes the
// creation order part of what is checked.
struct ExpectedControl {
    const char *label;
    const char *type;
    int kind;
    int x;
    bool starred;
    int y;
};

// The control table of the settings panel, in creation order.
constexpr ExpectedControl kControls[] = {
    {"", "TabChoiceControl", 9, 10, false, 7},
    {"Disable", "BoolButtonControl", 8, 555, false, 1},
    {"Composite Mode  ", "PopupControl", 9, 220, true, 40},
    {"TextureType  ", "PopupControl", 9, 220, true, 60},
    {"Texture Opacity (%)  ", "MiniSliderControl", 15, 220, true, 80},
    {"Invert  ", "BoolControl", 8, 8, false, 100},
    {"Edge Opacity (%)  ", "MiniSliderControl", 15, 220, true, 100},
    {"Edge Threshold  ", "FloatControl", 3, 450, true, 100},
    {"Texture Image  ", "CustomPopupControl", 18, 220, true, 130},
    {"Texture Alpha Image  ", "CustomPopupControl", 18, 220, true, 150},
    {"", "CanvasControl", 19, 140, true, 179},
    {"", "CanvasControl", 19, 380, true, 179},
    {"Edit Color", "ButtonControl", 19, 142, false, 260},
    {"Edit Color", "ButtonControl", 19, 382, false, 260},
    {"Edit Key Color", "ButtonControl", 19, 142, false, 280},
    {"Adjust Color", "BoolControl", 8, 250, false, 260},
    {"Adjust Color", "BoolControl", 8, 490, false, 260},
    {"Negative Image", "BoolControl", 8, 250, false, 180},
    {"Negative Alpha", "BoolControl", 8, 490, false, 180},
    {"Pixel Blending  ", "BoolControl", 8, 8, false, 180},
    {"Width Repeat  ", "BoolControl", 8, 8, false, 200},
    {"Height Repeat  ", "BoolControl", 8, 8, false, 220},
    {"Ignore Image ", "BoolControl", 8, 250, false, 280},
    {"Fixed Value (%) ", "MiniSliderControl", 15, 142, true, 280},
    {"World Coords", "BoolControl", 8, 8, false, 330},
    {"Texture Reference Object", "LWListControl", 16, 300, true, 310},
    {"Texture Size (m)", "FVecControl", 7, 300, true, 330},
    {"Texture Center (m)", "FVecControl", 7, 300, true, 350},
    {"Texture Velocity (m/frame)", "FVecControl", 7, 300, true, 370},
    {"Texture Axis  ", "ChoiceControl", 9, 300, true, 390},
    {"Texture Antialiasing  ", "BoolControl", 8, 8, false, 420},
    {"Width Wrap Amount  ", "FloatControl", 3, 150, true, 440},
    {"Height Wrap Amount  ", "FloatControl", 3, 150, true, 460},
    {"Copy", "ButtonControl", 19, 490, false, 440},
    {"Paste", "ButtonControl", 19, 550, false, 440},
    {"Flip Horizontal", "BoolControl", 8, 250, false, 200},
    {"Flip Vertical", "BoolControl", 8, 250, false, 220},
    {"Flip Horizontal", "BoolControl", 8, 490, false, 200},
    {"Flip Vertical", "BoolControl", 8, 490, false, 220},
    {"Warp Source Channel  ", "PopupControl", 9, 360, true, 420},
    {"Horizontal Warp (%)  ", "MiniSliderControl", 15, 360, true, 440},
    {"Vertical Warp (%)  ", "MiniSliderControl", 15, 360, true, 460},
    {"Use Alpha Spectrum", "BoolControl", 8, 490, false, 280},
    {"Edit Spectrum", "ButtonControl", 19, 382, false, 280},
    {"E", "BoolButtonControl", 8, 300, true, 80},
    {"E", "BoolButtonControl", 8, 300, true, 100},
    {"E", "BoolButtonControl", 8, 524, true, 100},
    {"E", "BoolButtonControl", 8, 560, true, 370},
    {"E", "BoolButtonControl", 8, 440, true, 450},
    {"E", "BoolButtonControl", 8, 120, true, 260},
    {"Morph Envelope", "BoolButtonControl", 8, 34, false, 280},
    {"E", "BoolButtonControl", 8, 222, true, 280},
    {"Alpha Size", "BoolButtonControl", 8, 560, true, 340},
    {"Load", "FileButtonControl", 1, 490, false, 460},
    {"Save", "FileButtonControl", 1, 550, false, 460},
};

// Stops the build when a control is added or removed without its row here. Rows are matched to
// controls by position alone, so a new row must go in at the same place as its control.
static_assert(std::size(kControls) == kControlCount);

// Checks the whole table against the panel as recorded by the fake host, after the panel has
// closed.
TEST_F(PanelTest, BuildsEveryControlInOrderWithItsTypeDescriptorLabelAndPlace) {
    open();
    const fake::Panel &p = mainPanel();
    // Must stop the test on a mismatch, since the loop below indexes both lists with the same i.
    ASSERT_EQ(p.controls.size(), std::size(kControls));
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
        const ExpectedControl &e = kControls[i];
        const fake::Control &c = *p.controls[i];
        SCOPED_TRACE(::testing::Message() << "row " << i + 1 << " " << e.label);
        EXPECT_EQ(c.label, e.label);
        EXPECT_EQ(c.type, e.type);
        EXPECT_EQ(c.descriptor.kind, e.kind);
        // For a starred row, x is where the label ends and the field begins, so the control starts
        // further left by its label's width: a label 90 wide with x 220 puts the control at 130.
        // This lines the fields up whatever the length of their labels.
        EXPECT_EQ(c.x, e.starred ? e.x - c.labelWidth() : e.x);
        EXPECT_EQ(c.y, e.y);
    }
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 520);
}

// Looks at what the control table leaves out: the items of choices, the limits of sliders, and the
// widths and file patterns handed to the host.
TEST_F(PanelTest, DescriptorsCarryTheirItemsRangesAndWidths) {
    open();
    fake::Panel &p = mainPanel();
    const auto &tab = *p.controls[kTabRow];
    EXPECT_EQ(tab.items, (std::vector<std::string>{"Color", "Luminosity", "Diffuse", "Specular",
                                                   "Reflectivity", "Transparency"}));
    EXPECT_EQ(tab.descriptor.choice.popupWidth, 0);
    // Item 12 is the last of the 13, so the count and the end of the list are both fixed.
    EXPECT_EQ(p.controls[kCompositeModePopup]->items.size(), 13u);
    EXPECT_EQ(p.controls[kCompositeModePopup]->items[12], "Luminosity");
    EXPECT_EQ(p.controls[kCompositeModePopup]->descriptor.choice.popupWidth, 330);
    EXPECT_EQ(p.controls[kTextureTypePopup]->items[0], "Planer Image Map");
    EXPECT_EQ(p.controls[kTextureAxisChoice]->items[1], "       Y Axis       ");
    EXPECT_EQ(p.controls[kWarpSourcePopup]->descriptor.choice.popupWidth, 0);
    const auto &warp = p.controls[kWarpHSlider]->descriptor.range;
    EXPECT_EQ(warp.width, 80);
    // Warp runs in both directions from zero, while the opacity slider below starts at 0.
    EXPECT_EQ(warp.minimum, -100);
    EXPECT_EQ(warp.maximum, 100);
    EXPECT_EQ(p.controls[kTextureOpacitySlider]->descriptor.range.minimum, 0);
    EXPECT_EQ(p.controls[kImagePreview]->descriptor.area.width, 96);
    EXPECT_EQ(p.controls[kImagePreview]->descriptor.area.height, 72);
    EXPECT_EQ(p.controls[kCopyButton]->descriptor.area.width, 60);
    EXPECT_EQ(p.controls[kEditSpectrumButton]->descriptor.area.width, 96);
    EXPECT_EQ(p.controls[kTextureImagePopup]->descriptor.popup.width, 300);
    // The list finds its objects through the host's lookup function, so it gets that pointer and
    // leaves its own list null.
    const auto &list = p.controls[kReferenceObjectList]->descriptor.item;
    EXPECT_EQ(list.lookup, hostsim::Host::lookup);
    EXPECT_EQ(list.itemType, 0);
    EXPECT_EQ(list.list, nullptr);
    EXPECT_EQ(list.width, 220);
    EXPECT_EQ(p.controls[kLoadPresetButton]->descriptor.text.width, 60);
    EXPECT_EQ(p.controls[kLoadPresetButton]->text, "*.vlt");
    EXPECT_EQ(p.controls[kSavePresetButton]->text, "*.vlt");
}

TEST_F(PanelTest, EnvelopeButtonsGetTheirSlotsAsUserData) {
    open();
    fake::Panel &p = mainPanel();
    // The panel has closed; the slots named are those of its (released) working copy, so only
    // their spacing is compared: one channel-indexed array per button, one slot for colour.
    const ControlId perChannel[] = {kOpacityEnvelopeButton, kEdgeOpacityEnvelopeButton,
                                    kEdgeThresholdEnvelopeButton, kVelocityEnvelopeButton,
                                    kWarpEnvelopeButton};
    // Compares each button with the one before it. The order of the ids above must therefore
    // follow the order of the slot arrays in the record.
    for (std::size_t i = 1; i < std::size(perChannel); ++i) {
        // Cast to char pointers so that the difference counts bytes. Neighbouring buttons must lie
        // one full array apart, kChannelCount slots.
        const auto *a = static_cast<char *>(p.controls[perChannel[i - 1]]->userData);
        const auto *b = static_cast<char *>(p.controls[perChannel[i]]->userData);
        EXPECT_EQ(b - a, static_cast<long>(kChannelCount * sizeof(EnvelopeSlot)));
    }
    // Both buttons lead to the same slot, so an envelope edited through one is the one the other
    // shows.
    EXPECT_EQ(p.controls[kMorphEnvelopeButton]->userData,
              p.controls[kChannelEnvelopeButton]->userData);
    EXPECT_NE(p.controls[kColorAdjustEnvelopeButton]->userData, nullptr);
    // These buttons open no envelope, so they carry no slot.
    EXPECT_EQ(p.controls[kAlphaSizeButton]->userData, nullptr);
    EXPECT_EQ(p.controls[kEditKeyColorButton]->userData, nullptr);
}

// Only borders 640 wide, the full width of the panel, count as separators. Narrower ones may be
// drawn as well, but they too must have zero indent, height and x.
TEST_F(PanelTest, DrawsFourSeparatorsAcrossThePanelAndRefreshesTheTabRow) {
    open();
    fake::Panel &p = mainPanel();
    std::vector<int> rows;
    for (const fake::BorderDrawn &b : p.borders) {
        if (b.w == 640) rows.push_back(b.y);
        EXPECT_EQ(b.indent, 0);
        EXPECT_EQ(b.h, 0);
        EXPECT_EQ(b.x, 0);
    }
    // The rows are compared in drawing order, so drawing the same four lines in another order
    // would fail.
    EXPECT_EQ(rows, (std::vector<int>{30, 130, 310, 420}));
    EXPECT_EQ(p.controls[kTabRow]->lastMode(), host::kDrawRefresh);
}

// Cancel must undo nothing because nothing was written: the instance is compared byte for byte
// with its state before the panel opened.
TEST_F(PanelTest, CancelLeavesTheInstanceByteForByte) {
    host_.scene().addObject("Ball");
    std::strcpy(instance_->referenceObjectName[2], "Ball");
    instance_->textureImage[1] = addGradient("wood", 10, 20);
    // The image is 10 wide, so the stored 3 is out of date on purpose. If Cancel refreshed the
    // sizes as OK does, the comparison would catch it.
    instance_->textureImageWidth[1] = 3;
    // The snapshot has to come after all the preparation above and before the panel opens.
    const std::vector<unsigned char> before = bytes();
    // The script makes real changes to two controls, one of a single channel and one of the whole
    // record. The false at its end closes the panel with Cancel.
    user(
        [](fake::Panel &p) {
            p.find("Composite Mode  ")->choose(4);
            p.find("Disable")->choose(1);
        },
        false);
    open();
    EXPECT_EQ(bytes(), before);
    // The panel must also be given back to the host after Cancel.
    EXPECT_EQ(panels_.openPanels(), 0);
}

// OK writes back even if nothing was touched, and on the way refreshes what depends on the host:
// image sizes and the objects behind the stored names.
TEST_F(PanelTest, OkWithoutChangeRewritesTheValuesWithImageSizesAndObjectsFoundNow) {
    // Two objects share the name "Ball"; the first one is the one that must be found.
    const host::ItemHandle first = host_.scene().addObject("Ball");
    host_.scene().addObject("Ball");
    std::strcpy(instance_->referenceObjectName[kColor], "Ball");
    // No object has this name, so the pointer for this channel must come out null.
    std::strcpy(instance_->referenceObjectName[kDiffuse], "Nowhere");
    instance_->textureImage[kDiffuse] = addGradient("wood", 10, 20);
    instance_->alphaImage[kSpecular] = addGradient("mask", 7, 5);
    instance_->disabled = 1;
    // Copied before the panel runs, then changed only in the fields that OK is expected to
    // refresh. Any other difference makes the final comparison fail.
    MapperInstance expected = *instance_;
    expected.textureImageWidth[kDiffuse] = 10;
    expected.textureImageHeight[kDiffuse] = 20;
    expected.alphaImageWidth[kSpecular] = 7;
    expected.alphaImageHeight[kSpecular] = 5;
    expected.referenceObject[kColor] = first;
    // An empty script changes no control and ends in OK.
    user([](fake::Panel &) {});
    open();
    EXPECT_EQ(instance_->textureImageWidth[kDiffuse], 10);
    EXPECT_EQ(instance_->textureImageHeight[kDiffuse], 20);
    EXPECT_EQ(instance_->alphaImageWidth[kSpecular], 7);
    EXPECT_EQ(instance_->alphaImageHeight[kSpecular], 5);
    EXPECT_EQ(instance_->referenceObject[kColor], first);
    EXPECT_EQ(instance_->referenceObject[kDiffuse], nullptr);
    EXPECT_EQ(instance_->disabled, 1);
    // The Color page was read back; its object list showed the object found.
    EXPECT_STREQ(instance_->referenceObjectName[kColor], "Ball");
    // Everything but the descriptor words that the panel sets equals what it held.
    for (int e = 0; e < kEnvelopeSlotCount; ++e) {
        // Takes over the descriptor pointers from the result, because the panel fills them in and
        // they are no part of the values being compared. Without this step the memory comparison
        // below would trip over them.
        storedEnvelopeSlot(expected, e).descriptor = storedEnvelopeSlot(*instance_, e).descriptor;
    }
    EXPECT_EQ(std::memcmp(&expected, instance_.get(), sizeof expected), 0);
}

// Follows one descriptor from the button to the envelope editor, then checks by title that the
// slots of the instance got the right ones.
TEST_F(PanelTest, SlotsCarryTheirEnvelopeEditorDescriptors) {
    const host::EnvelopeDescriptor *editorSaw = nullptr;
    const void *servicesSeen = nullptr;
    host_.envelopes().setEditScript([&](host::Envelope *, const host::EnvelopeDescriptor *d) {
        editorSaw = d;
        // Read inside the script, while the editor is running, so the test sees the services the
        // editor was really given.
        servicesSeen = d->services;
        return host::kEditAccepted;
    });
    // The button works on the channel being shown, here Color, which is why the next check looks
    // at warpEnv[kColor].
    user([](fake::Panel &p) { p.controls[kWarpEnvelopeButton]->act(); });
    open();
    EXPECT_EQ(editorSaw, instance_->warpEnv[kColor].descriptor);
    EXPECT_EQ(servicesSeen, panels_.services());
    const MapperInstance &m = *instance_;
    // Per-channel slots of one setting share a title, so a different channel is picked for each
    // setting instead of checking them all.
    EXPECT_STREQ(m.opacityEnv[3].descriptor->title, "Envelope: Texture Opacity");
    EXPECT_STREQ(m.edgeOpacityEnv[0].descriptor->title, "Envelope: Edge Opacity");
    EXPECT_STREQ(m.edgeThresholdEnv[5].descriptor->title, "Envelope: Edge Threshold");
    EXPECT_STREQ(m.velocityEnv[1].descriptor->title, "Envelope: Texture Velocity");
    EXPECT_STREQ(m.warpEnv[2].descriptor->title, "Envelope: Image Warp");
    EXPECT_STREQ(m.colorAdjustEnv.descriptor->title, "Envelope: Color Adjustment");
    EXPECT_STREQ(m.spectrumMorphEnv.descriptor->title, "Envelope: Spectrum Morph");
    const char *channelTitles[] = {"Envelope: Color Morph",  "Envelope: Luminosity",
                                   "Envelope: Diffuse",      "Envelope: Specular",
                                   "Envelope: Reflectivity", "Envelope: Transparency"};
    // Channel envelopes are the exception: each channel has its own title, so all of them are
    // compared.
    for (int c = 0; c < kChannelCount; ++c) {
        EXPECT_STREQ(m.channelEnv[c].descriptor->title, channelTitles[c]);
    }
}

// When the host gives no panel, the call must return without writing anything back.
TEST_F(PanelTest, APanelTheHostCannotCreateLeavesTheInstance) {
    // The stored size for this image was never set, so a write-back like the one after OK would
    // change the size fields and fail the comparison.
    instance_->textureImage[0] = addGradient("wood", 10, 20);
    const std::vector<unsigned char> before = bytes();
    // Affects the next creation only, so it must come right before open.
    panels_.failNextCreate();
    open();
    EXPECT_EQ(bytes(), before);
    EXPECT_TRUE(panels_.panels().empty());
}

// The shown channel is kept outside the panel, in panelState, and so survives its closing.
TEST_F(PanelTest, TheNextPanelOpensOnTheChannelShownLast) {
    user([](fake::Panel &p) { p.controls[kTabRow]->choose(kSpecular); });
    open();
    EXPECT_EQ(panelState().currentChannel, kSpecular);
    // Set between the two panels. The second one must read this value when it opens, and can show
    // 7 only if it opens on the specular page.
    instance_->compositeMode[kSpecular] = 7;
    // These checks run while the second panel is open, before anything has changed its controls.
    user([](fake::Panel &p) {
        EXPECT_EQ(p.controls[kTabRow]->integer, kSpecular);
        EXPECT_EQ(p.controls[kCompositeModePopup]->integer, 7);
    });
    open();
    // Confirms that the second open really created another panel, without which there would have
    // been nothing for the checks in the script to look at.
    EXPECT_EQ(panels_.panels().size(), 2u);
}

}  // namespace
}  // namespace velluto
