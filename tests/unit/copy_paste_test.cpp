// Copy and Paste between channels, and the two sub-panels of the main panel.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "host_envelopes.h"
#include "panel/control_ids.h"
#include "panel/panel_session.h"
#include "record/field_table.h"
#include "stand_in_panel_fixture.h"

namespace velluto {
namespace {

using testsupport::holdInteger;
using testsupport::holdIntegers;
using testsupport::holdNumbers;

// Drives the main panel with scripted users and checks what Copy, Paste and the two sub-panels
// leave in the instance. A test fills instance_, may choose the opening page through
// panelState().currentChannel, and gives open() a script that presses controls and ends in OK or
// Cancel. The page's controls, the panel's working copy and the instance hold values separately,
// so scripts look at the page while the panel is up and the tests look at the instance after
// open() returns. A sub-panel needs a second script, queued after the main panel's, which runs
// inside the click that opens it.
class CopyPaste : public StandInPanelTest {
  protected:
    // The tests give envelopes different key counts, so that a count read after a paste tells
    // which envelope the keys came from.
    host::EnvelopeHandle envelopeWithKeys(int keys) {
        return testing_records::envelopeWithKeys(host_, keys);
    }
};

// The script leaves Specular for kColor before pressing OK. Specular's page is then no longer the
// one on show when the panel closes, so its pasted values have to be in the record by that time.
TEST_F(CopyPaste, PasteShowsTheCopiedSettingsAndTheNextTabSwitchStoresThem) {
    MapperInstance &m = *instance_;
    m.compositeMode[kDiffuse] = 5;
    m.negativeImage[kDiffuse] = 1;
    m.brightness[kDiffuse][1] = 40;
    m.brightnessTable[kDiffuse][1][10] = 99;
    // This array is flat, with the channel's block starting at channel * kKeysPerChannel. Position
    // 3 of the Diffuse block has to arrive at position 3 of the Specular block, not at the same
    // flat index.
    m.curSpectrumPos[kDiffuse * kKeysPerChannel + 3] = 77;
    m.alphaTextureSize[kDiffuse][2] = 8.0;
    // A different starting mode in the target, so that the 5 found there later can only come from
    // the paste.
    m.compositeMode[kSpecular] = 2;
    m.textureType[kDiffuse] = 2;   // spherical: wraps shown, size and repeats hidden
    m.textureType[kSpecular] = 0;  // planar: the other way round
    panelState().currentChannel = kDiffuse;
    open([](PanelView &view) {
        EXPECT_TRUE(view.click(kCopyButton));
        EXPECT_TRUE(view.pick(kTabRow, kSpecular));
        EXPECT_TRUE(view.click(kPasteButton));
        // Pasting fills the current page and does not move to the copied channel's tab.
        EXPECT_EQ(view.integer(kTabRow), kSpecular);
        EXPECT_EQ(view.integer(kCompositeModePopup), 5);
        // The controls shown are those of the type the page now shows.
        EXPECT_EQ(view.integer(kTextureTypePopup), 2);
        EXPECT_EQ(view.state(kWidthWrapField), hostsim::ControlState::shown);
        EXPECT_EQ(view.state(kTextureSizeVector), hostsim::ControlState::hidden);
        // A fatal check, because back() on an empty list in the next statement would be undefined.
        ASSERT_FALSE(view.drawRequests(kTextureTypePopup).empty());
        EXPECT_EQ(view.drawRequests(kTextureTypePopup).back(), host::kDrawRefresh);
        EXPECT_TRUE(view.pick(kTabRow, kColor));
        view.ok();
    });
    EXPECT_EQ(m.compositeMode[kSpecular], 5);
    // The source channel must come out of the paste unchanged.
    EXPECT_EQ(m.compositeMode[kDiffuse], 5);
    EXPECT_EQ(m.negativeImage[kSpecular], 1);
    EXPECT_EQ(m.brightness[kSpecular][1], 40);
    EXPECT_EQ(m.brightnessTable[kSpecular][1][10], 99);
    EXPECT_EQ(m.curSpectrumPos[kSpecular * kKeysPerChannel + 3], 77);
    EXPECT_EQ(m.alphaTextureSize[kSpecular][2], 8.0);
    // The clipboard names the copied channel by its number, and it keeps that number after the
    // panel has closed.
    EXPECT_EQ(panelState().channelClipboard, kDiffuse);
}

// The reference object is not copied as it stands: the page's list shows the copied
// channel's object, and the next read back stores it into the target with its name.
TEST_F(CopyPaste, TheReferenceObjectGoesThroughThePage) {
    const host::ItemHandle ball = host_.scene().addObject("Ball");
    const host::ItemHandle lamp = host_.scene().addObject("Lamp");
    MapperInstance &m = *instance_;
    m.referenceObject[kDiffuse] = ball;
    std::strcpy(m.referenceObjectName[kDiffuse], "Ball");
    // The target starts with another object and name, so a paste that skipped either of them would
    // leave Lamp behind.
    m.referenceObject[kSpecular] = lamp;
    std::strcpy(m.referenceObjectName[kSpecular], "Lamp");
    panelState().currentChannel = kDiffuse;
    open([ball](PanelView &view) {
        EXPECT_TRUE(view.click(kCopyButton));
        EXPECT_TRUE(view.pick(kTabRow, kSpecular));
        EXPECT_TRUE(view.click(kPasteButton));
        EXPECT_EQ(view.item(kReferenceObjectList), ball);
        EXPECT_TRUE(view.pick(kTabRow, kColor));
        view.ok();
    });
    EXPECT_EQ(m.referenceObject[kSpecular], ball);
    // Handle and name are stored separately and have to agree, so both are checked.
    EXPECT_STREQ(m.referenceObjectName[kSpecular], "Ball");
    EXPECT_EQ(m.referenceObject[kDiffuse], ball);
}

// Color is a special target: the three adjustments return to 0 and their tables to the identity,
// while its slot in channelEnv is left out of the copying that other targets get.
TEST_F(CopyPaste, PasteIntoColorResetsHueLightnessAndSaturationAndKeepsTheMorphEnvelope) {
    MapperInstance &m = *instance_;
    m.hue = 30;
    m.lightness = -20;
    m.saturation = 10;
    // Breaks the identity at one entry; after the paste, entry 5 must hold 5 again.
    m.hueTable[5] = 200;
    const host::EnvelopeHandle morph = envelopeWithKeys(3);
    m.channelEnv[kColor].envelope = morph;
    // The source has an envelope of its own with one key, so copying it over the morph envelope
    // would show up as a changed key count.
    m.channelEnv[kLuminosity].envelope = envelopeWithKeys(1);
    panelState().currentChannel = kLuminosity;
    open([](PanelView &view) {
        EXPECT_TRUE(view.click(kCopyButton));
        EXPECT_TRUE(view.pick(kTabRow, kColor));
        EXPECT_TRUE(view.click(kPasteButton));
        view.ok();
    });
    EXPECT_EQ(m.hue, 0);
    EXPECT_EQ(m.lightness, 0);
    EXPECT_EQ(m.saturation, 0);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(m.hueTable[i], i);
        EXPECT_EQ(m.lightnessTable[i], i);
        EXPECT_EQ(m.saturationTable[i], i);
    }
    // Both checks are needed. Copying the source's keys into the existing envelope would keep this
    // handle but turn its 3 keys into 1.
    EXPECT_EQ(m.channelEnv[kColor].envelope, morph);
    EXPECT_EQ(morph->keyCount, 3);
}

// Three situations in one paste: velocity and channel envelopes exist in the source and are
// duplicated, while the opacity slot is empty in the source and filled in the target, which must
// not lose its envelope.
TEST_F(CopyPaste, EnvelopesAreCopiedIntoTheirOwnAndAnEmptySourceKeepsTheTarget) {
    MapperInstance &m = *instance_;
    m.velocityEnv[kDiffuse].envelope = envelopeWithKeys(2);
    m.channelEnv[kDiffuse].envelope = envelopeWithKeys(4);
    const host::EnvelopeHandle kept = envelopeWithKeys(1);
    m.opacityEnv[kSpecular].envelope = kept;
    panelState().currentChannel = kDiffuse;
    open([](PanelView &view) {
        EXPECT_TRUE(view.click(kCopyButton));
        EXPECT_TRUE(view.pick(kTabRow, kSpecular));
        EXPECT_TRUE(view.click(kPasteButton));
        EXPECT_EQ(view.integer(kVelocityEnvelopeButton), 1);
        // The buttons follow the current channel, whose own envelope stays: the page shows
        // the copied values, not the copied channel's empty slot.
        EXPECT_EQ(view.integer(kOpacityEnvelopeButton), 1);
        view.ok();
    });
    ASSERT_NE(m.velocityEnv[kSpecular].envelope, nullptr);
    // The target needs an envelope of its own. With a shared handle, editing one channel's
    // envelope would change the other's too.
    EXPECT_NE(m.velocityEnv[kSpecular].envelope, m.velocityEnv[kDiffuse].envelope);
    EXPECT_EQ(m.velocityEnv[kSpecular].envelope->keyCount, 2);
    // Into Specular the channelEnv slot is copied like the others; only with Color as the target
    // does it stay.
    EXPECT_EQ(m.channelEnv[kSpecular].envelope->keyCount, 4);
    EXPECT_EQ(m.opacityEnv[kSpecular].envelope, kept);
    EXPECT_EQ(kept->keyCount, 1);
}

// The paste makes a duplicate that only the panel's working copy refers to. Cancel drops that
// copy, so the duplicate has to be released with it or it would leak.
TEST_F(CopyPaste, EnvelopesPastedInACancelledPanelAreReleased) {
    instance_->warpEnv[kColor].envelope = envelopeWithKeys(2);
    open([](PanelView &view) {
        EXPECT_TRUE(view.click(kCopyButton));
        EXPECT_TRUE(view.pick(kTabRow, kReflectivity));
        EXPECT_TRUE(view.click(kPasteButton));
        view.cancel();
    });
    // The one left is the Color envelope made by the test.
    EXPECT_EQ(host_.envelopes().liveCount(), 1u);
    EXPECT_EQ(instance_->warpEnv[kReflectivity].envelope, nullptr);
}

// Opens three panels in turn. The first pastes with nothing copied and gets Color's mode 8; the
// second only copies Diffuse; the third pastes that channel's mode 3, which shows that the
// clipboard lives outside a single panel.
TEST_F(CopyPaste, APasteWithoutCopyTakesColorAndTheClipboardOutlivesThePanel) {
    instance_->compositeMode[kColor] = 8;
    instance_->compositeMode[kDiffuse] = 3;
    panelState().currentChannel = kTransparency;
    // Builds a script that presses one button and accepts. The inner lambda holds the button by
    // value, since the parameter is gone by the time the script runs.
    const auto pressing = [](ControlId button) {
        return [button](PanelView &view) {
            EXPECT_TRUE(view.click(button));
            view.ok();
        };
    };
    open(pressing(kPasteButton));
    EXPECT_EQ(instance_->compositeMode[kTransparency], 8);
    panelState().currentChannel = kDiffuse;
    open(pressing(kCopyButton));
    panelState().currentChannel = kSpecular;
    open(pressing(kPasteButton));
    EXPECT_EQ(instance_->compositeMode[kSpecular], 3);
}

// A value of the field's kind that no field's default takes, for the source channel.
void fillNonDefault(const RecordField &f, void *element) {
    // The field's kind alone decides how the bytes are written, so the element has to be that
    // field's own storage, as f.at() returns it.
    switch (f.kind) {
        case FieldKind::Number:
            *static_cast<double *>(element) = 0.5;
            break;
        case FieldKind::Vector:
            // Gives 0.25, 0.5 and 0.75, so that swapped or missing components show.
            for (int i = 0; i < 3; ++i) static_cast<double *>(element)[i] = 0.25 * (i + 1);
            break;
        case FieldKind::Text:
            std::strcpy(static_cast<char *>(element), "x");
            break;
        case FieldKind::Integer:
        case FieldKind::Choice:
        case FieldKind::IntegerPair:
            // Fills the element as 32-bit integers: one of 8 bytes gets two of them, both 2.
            for (std::size_t i = 0; i < f.elementBytes / 4; ++i)
                static_cast<std::int32_t *>(element)[i] = 2;
            break;
        default:  // flags, small choices and key bytes
            // Sets every byte to 1, whatever the element's length.
            std::memset(element, 1, f.elementBytes);
            break;
    }
}

// Walks kRecordFields instead of naming members, so a per-channel field added to the table is
// covered without touching this test.
TEST_F(CopyPaste, EveryPerChannelFieldButTheImageAndObjectNamesIsPastedAsItIs) {
    // Names follow the images and the reference object, which are pasted on their own.
    const std::set<std::string> notPasted = {"textureImageName", "alphaImageName",
                                             "referenceObjectName"};
    MapperInstance &m = *instance_;
    for (const RecordField &f : kRecordFields) {
        if (!f.perChannel) continue;
        fillNonDefault(f, f.at(m, kDiffuse));
        // Source and target differ in every per-channel field before the panel opens.
        std::memset(f.at(m, kSpecular), 0, f.elementBytes);
    }
    panelState().currentChannel = kDiffuse;
    // Capturing by reference works because open() runs the script before it returns.
    open([&](PanelView &view) {
        EXPECT_TRUE(view.click(kCopyButton));
        EXPECT_TRUE(view.pick(kTabRow, kSpecular));
        // The working copy is reached directly, and only while the panel is up, so the checks sit
        // inside the script.
        MapperInstance &copy = *panelSession().workingCopy;
        for (const RecordField &f : kRecordFields) {
            // Cleared again after the tab switch, so that nothing the switch may have stored for
            // Specular is mistaken for pasted data.
            if (f.perChannel) std::memset(f.at(copy, kSpecular), 0, f.elementBytes);
        }
        EXPECT_TRUE(view.click(kPasteButton));
        for (const RecordField &f : kRecordFields) {
            if (!f.perChannel) continue;
            const std::vector<unsigned char> zero(f.elementBytes, 0);
            // The three names must still be zero. Other fields are compared with Diffuse in the
            // same working copy rather than with the filled constants, so a change the page made
            // to the source does not count as a paste error.
            const void *expected = notPasted.contains(f.name) ? zero.data() : f.at(copy, kDiffuse);
            EXPECT_EQ(std::memcmp(f.at(copy, kSpecular), expected, f.elementBytes), 0) << f.name;
        }
        view.cancel();
    });
}

// No Copy is pressed, so the clipboard still stands at Color, which is also the page on show. If
// the paste read the page first, the unread 9 would become the source and survive; instead the
// page is refilled with the stored 4.
TEST_F(CopyPaste, PastingAChannelOntoItselfDropsUnreadPageChanges) {
    instance_->compositeMode[kColor] = 4;
    open([](PanelView &view) {
        holdInteger(view, kCompositeModePopup, 9);
        EXPECT_TRUE(view.click(kPasteButton));
        EXPECT_EQ(view.integer(kCompositeModePopup), 4);
        view.ok();
    });
    EXPECT_EQ(instance_->compositeMode[kColor], 4);
}

using SubPanels = StandInPanelTest;

// The main panel's script is queued first because that panel opens first. Its click returns only
// after the second script has closed the sub-panel, so the button can be checked on the next
// statement.
TEST_F(SubPanels, AlphaImageSizeStoresOnOkAndTheButtonShowsTheStoredValue) {
    panelState().currentChannel = kDiffuse;
    queueUser([](PanelView &view) {
        EXPECT_TRUE(view.click(kAlphaSizeButton));
        EXPECT_EQ(view.integer(kAlphaSizeButton), 1);
        view.ok();
    });
    queueUser([](PanelView &sub) {
        EXPECT_EQ(sub.title(), " Alpha Image Size");
        EXPECT_EQ(sub.controlCount(), 3);
        // A label that is not found gives the index -1.
        const int enable = sub.find("Enable Alpha Image Size").value_or(-1);
        const int size = sub.find("Alpha Texture Size (m)").value_or(-1);
        const int centre = sub.find("Alpha Texture Center (m)").value_or(-1);
        EXPECT_STREQ(sub.typeName(enable), "BoolControl");
        EXPECT_STREQ(sub.typeName(size), "FVecControl");
        EXPECT_EQ(hostsim::controlTypeInfo(sub.type(size)).descriptorKind, 7);
        EXPECT_EQ(sub.control(enable).x, 10);
        EXPECT_EQ(sub.control(enable).y, 10);
        // The label's width is taken off 160, so the inputs of both vector rows begin at the same
        // column: a label 100 wide starts at 60.
        EXPECT_EQ(sub.control(size).x, 160 - sub.labelWidth(size));
        EXPECT_EQ(sub.control(size).y, 30);
        EXPECT_EQ(sub.control(centre).x, 160 - sub.labelWidth(centre));
        EXPECT_EQ(sub.control(centre).y, 50);
        EXPECT_EQ(sub.numbers(size)[0], 1.0);
        holdInteger(sub, enable, 1);
        // Only the middle component changes; the others are written back as the sub-panel showed
        // them.
        holdNumbers(sub, size, {sub.numbers(size)[0], 2.5, sub.numbers(size)[2]});
        holdNumbers(sub, centre, {sub.numbers(centre)[0], sub.numbers(centre)[1], -1.0});
        sub.ok();
    });
    open();
    EXPECT_EQ(instance_->alphaSizeEnable[kDiffuse], 1);
    EXPECT_EQ(instance_->alphaTextureSize[kDiffuse][1], 2.5);
    EXPECT_EQ(instance_->alphaTextureCenter[kDiffuse][2], -1.0);
    // Both the sub-panel and the main panel must have been destroyed.
    EXPECT_EQ(host_.panels().livePanels(), 0u);
}

// Runs two rounds on the same instance: a sub-panel the user cancels and one the host cannot
// create. Both must end with the button at 0 and nothing stored.
TEST_F(SubPanels, CancellingOrFailingTheAlphaImageSizeKeepsTheValuesAndResetsTheButton) {
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "cannot create" : "cancel");
        queueUser([this, fail](PanelView &view) {
            // Switched on inside the script, when the main panel already exists, so that only the
            // sub-panel fails. It is switched off again straight after the click, before the panel
            // is used further.
            if (fail) host_.panels().failPanelCreation();
            EXPECT_TRUE(view.click(kAlphaSizeButton));
            host_.panels().allowPanelCreation();
            EXPECT_EQ(view.integer(kAlphaSizeButton), 0);
            view.ok();
        });
        // In the failing round no sub-panel appears to take a second script, so none is queued.
        if (!fail) {
            queueUser([](PanelView &sub) {
                holdInteger(sub, sub.find("Enable Alpha Image Size").value_or(-1), 1);
                sub.cancel();
            });
        }
        open();
        EXPECT_EQ(instance_->alphaSizeEnable[kColor], 0);
        EXPECT_EQ(host_.panels().livePanels(), 0u);
    }
}

TEST_F(SubPanels, KeyColorsAreEditedAsTenTriplesAndStoredAsBytesOnOk) {
    instance_->ignoreImage[kColor] = 1;  // "Edit Key Color" takes input only then
    instance_->keyColors[3][1] = 200;
    queueUser([](PanelView &view) {
        EXPECT_TRUE(view.click(kEditKeyColorButton));
        view.ok();
    });
    queueUser([](PanelView &sub) {
        EXPECT_EQ(sub.title(), " Edit Key Color");
        EXPECT_EQ(sub.controlCount(), 10);
        // The second bound keeps the loop off missing controls, because the failed count check
        // above does not stop the script.
        for (int i = 0; i < 10 && i < sub.controlCount(); ++i) {
            EXPECT_EQ(sub.label(i), "   Key #" + std::to_string(i) + "   ");
            EXPECT_STREQ(sub.typeName(i), "MiniRGBControl");
            EXPECT_EQ(hostsim::controlTypeInfo(sub.type(i)).descriptorKind, 5);
        }
        EXPECT_EQ(sub.integers(3)[1], 200);
        // The low eight bits are kept; 17 is typed as a user would.
        holdIntegers(sub, 9, {0x1ff, sub.integers(9)[1], sub.integers(9)[2]});
        // The last argument picks the component: the typed 17 ends up in keyColors[9][2].
        EXPECT_TRUE(sub.enter(9, "17", 2));
        // Values a clamp would keep apart from the low eight bits.
        holdIntegers(sub, 5, {0x123, 256, -1});
        holdIntegers(sub, 6, {-200, 511, sub.integers(6)[2]});
        sub.ok();
    });
    open();
    // 0x1ff is 511, which gives 255 by masking and by clamping alike; the rows for keys 5 and 6
    // tell the two apart.
    EXPECT_EQ(instance_->keyColors[9][0], 0xff);
    EXPECT_EQ(instance_->keyColors[9][2], 17);
    EXPECT_EQ(instance_->keyColors[3][1], 200);
    // 0x123, 256 and -1 keep their low eight bits as 0x23, 0 and 0xff. A clamp to 0..255 would
    // give 255, 255 and 0.
    EXPECT_EQ(instance_->keyColors[5][0], 0x23);
    EXPECT_EQ(instance_->keyColors[5][1], 0);
    EXPECT_EQ(instance_->keyColors[5][2], 0xff);
    EXPECT_EQ(instance_->keyColors[6][0], 56);  // -200 + 256
    EXPECT_EQ(instance_->keyColors[6][1], 0xff);
}

TEST_F(SubPanels, CancellingTheKeyColorsStoresNothing) {
    instance_->ignoreImage[kColor] = 1;
    instance_->keyColors[0][0] = 40;
    queueUser([](PanelView &view) {
        EXPECT_TRUE(view.click(kEditKeyColorButton));
        view.ok();
    });
    queueUser([](PanelView &sub) {
        EXPECT_TRUE(sub.enter(0, "90", 0));
        sub.cancel();
    });
    open();
    // Without this count the test would also pass if the button had been refused, since the stored
    // 40 would be untouched then too.
    EXPECT_EQ(host_.panels().panelsCreated(), 2) << "the key colours opened";
    EXPECT_EQ(instance_->keyColors[0][0], 40);
}

}  // namespace
}  // namespace velluto
