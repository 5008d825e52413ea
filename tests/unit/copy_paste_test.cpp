// Copy and Paste between channels, and the two sub-panels of the main panel.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "host_envelopes.h"
#include "panel/control_ids.h"
#include "panel/panel_session.h"
#include "panel_fixture.h"
#include "record/field_table.h"

namespace velluto {
namespace {

class CopyPaste : public PanelTest {
  protected:
    host::EnvelopeHandle envelopeWithKeys(int keys) {
        return testing_records::envelopeWithKeys(host_, keys);
    }
};

TEST_F(CopyPaste, PasteShowsTheCopiedSettingsAndTheNextTabSwitchStoresThem) {
    MapperInstance &m = *instance_;
    m.compositeMode[kDiffuse] = 5;
    m.negativeImage[kDiffuse] = 1;
    m.brightness[kDiffuse][1] = 40;
    m.brightnessTable[kDiffuse][1][10] = 99;
    m.curSpectrumPos[kDiffuse * kKeysPerChannel + 3] = 77;
    m.alphaTextureSize[kDiffuse][2] = 8.0;
    m.compositeMode[kSpecular] = 2;
    panelState().currentChannel = kDiffuse;
    user([](fake::Panel &p) {
        p.controls[kCopyButton]->act();
        p.controls[kTabRow]->choose(kSpecular);
        p.controls[kPasteButton]->act();
        EXPECT_EQ(p.controls[kTabRow]->integer, kSpecular);
        EXPECT_EQ(p.controls[kCompositeModePopup]->integer, 5);
        EXPECT_EQ(p.controls[kTextureTypePopup]->lastMode(), host::kDrawRefresh);
        p.controls[kTabRow]->choose(kColor);
    });
    open();
    EXPECT_EQ(m.compositeMode[kSpecular], 5);
    EXPECT_EQ(m.compositeMode[kDiffuse], 5);
    EXPECT_EQ(m.negativeImage[kSpecular], 1);
    EXPECT_EQ(m.brightness[kSpecular][1], 40);
    EXPECT_EQ(m.brightnessTable[kSpecular][1][10], 99);
    EXPECT_EQ(m.curSpectrumPos[kSpecular * kKeysPerChannel + 3], 77);
    EXPECT_EQ(m.alphaTextureSize[kSpecular][2], 8.0);
    EXPECT_EQ(panelState().channelClipboard, kDiffuse);
}

TEST_F(CopyPaste, PasteIntoColorResetsHueLightnessAndSaturationAndKeepsTheMorphEnvelope) {
    MapperInstance &m = *instance_;
    m.hue = 30;
    m.lightness = -20;
    m.saturation = 10;
    m.hueTable[5] = 200;
    const host::EnvelopeHandle morph = envelopeWithKeys(3);
    m.channelEnv[kColor].envelope = morph;
    m.channelEnv[kLuminosity].envelope = envelopeWithKeys(1);
    panelState().currentChannel = kLuminosity;
    user([](fake::Panel &p) {
        p.controls[kCopyButton]->act();
        p.controls[kTabRow]->choose(kColor);
        p.controls[kPasteButton]->act();
    });
    open();
    EXPECT_EQ(m.hue, 0);
    EXPECT_EQ(m.lightness, 0);
    EXPECT_EQ(m.saturation, 0);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(m.hueTable[i], i);
        EXPECT_EQ(m.lightnessTable[i], i);
        EXPECT_EQ(m.saturationTable[i], i);
    }
    EXPECT_EQ(m.channelEnv[kColor].envelope, morph);
    EXPECT_EQ(morph->keyCount, 3);
}

TEST_F(CopyPaste, EnvelopesAreCopiedIntoTheirOwnAndAnEmptySourceKeepsTheTarget) {
    MapperInstance &m = *instance_;
    m.velocityEnv[kDiffuse].envelope = envelopeWithKeys(2);
    m.channelEnv[kDiffuse].envelope = envelopeWithKeys(4);
    const host::EnvelopeHandle kept = envelopeWithKeys(1);
    m.opacityEnv[kSpecular].envelope = kept;
    panelState().currentChannel = kDiffuse;
    user([](fake::Panel &p) {
        p.controls[kCopyButton]->act();
        p.controls[kTabRow]->choose(kSpecular);
        p.controls[kPasteButton]->act();
        EXPECT_EQ(p.controls[kVelocityEnvelopeButton]->integer, 1);
    });
    open();
    ASSERT_NE(m.velocityEnv[kSpecular].envelope, nullptr);
    EXPECT_NE(m.velocityEnv[kSpecular].envelope, m.velocityEnv[kDiffuse].envelope);
    EXPECT_EQ(m.velocityEnv[kSpecular].envelope->keyCount, 2);
    EXPECT_EQ(m.channelEnv[kSpecular].envelope->keyCount, 4);
    EXPECT_EQ(m.opacityEnv[kSpecular].envelope, kept);
    EXPECT_EQ(kept->keyCount, 1);
}

TEST_F(CopyPaste, EnvelopesPastedInACancelledPanelAreReleased) {
    instance_->warpEnv[kColor].envelope = envelopeWithKeys(2);
    user(
        [](fake::Panel &p) {
            p.controls[kCopyButton]->act();
            p.controls[kTabRow]->choose(kReflectivity);
            p.controls[kPasteButton]->act();
        },
        false);
    open();
    EXPECT_EQ(host_.envelopes().liveCount(), 1u);
    EXPECT_EQ(instance_->warpEnv[kReflectivity].envelope, nullptr);
}

TEST_F(CopyPaste, APasteWithoutCopyTakesColorAndTheClipboardOutlivesThePanel) {
    instance_->compositeMode[kColor] = 8;
    instance_->compositeMode[kDiffuse] = 3;
    panelState().currentChannel = kTransparency;
    user([](fake::Panel &p) { p.controls[kPasteButton]->act(); });
    open();
    EXPECT_EQ(instance_->compositeMode[kTransparency], 8);
    panelState().currentChannel = kDiffuse;
    user([](fake::Panel &p) { p.controls[kCopyButton]->act(); });
    open();
    panelState().currentChannel = kSpecular;
    user([](fake::Panel &p) { p.controls[kPasteButton]->act(); });
    open();
    EXPECT_EQ(instance_->compositeMode[kSpecular], 3);
}

// A value of the field's kind that no field's default takes, for the source channel.
void fillNonDefault(const RecordField &f, void *element) {
    switch (f.kind) {
        case FieldKind::Number:
            *static_cast<double *>(element) = 0.5;
            break;
        case FieldKind::Vector:
            for (int i = 0; i < 3; ++i) static_cast<double *>(element)[i] = 0.25 * (i + 1);
            break;
        case FieldKind::Text:
            std::strcpy(static_cast<char *>(element), "x");
            break;
        case FieldKind::Integer:
        case FieldKind::Choice:
        case FieldKind::IntegerPair:
            for (std::size_t i = 0; i < f.elementBytes / 4; ++i)
                static_cast<std::int32_t *>(element)[i] = 2;
            break;
        default:  // flags, small choices and key bytes
            std::memset(element, 1, f.elementBytes);
            break;
    }
}

TEST_F(CopyPaste, EveryPerChannelFieldButTheImageAndObjectNamesIsPastedAsItIs) {
    // Names follow the images and the reference object, which are pasted on their own.
    const std::set<std::string> notPasted = {"textureImageName", "alphaImageName",
                                             "referenceObjectName"};
    MapperInstance &m = *instance_;
    for (const RecordField &f : kRecordFields) {
        if (!f.perChannel) continue;
        fillNonDefault(f, f.at(m, kDiffuse));
        std::memset(f.at(m, kSpecular), 0, f.elementBytes);
    }
    panelState().currentChannel = kDiffuse;
    user([&](fake::Panel &p) {
        p.controls[kCopyButton]->act();
        p.controls[kTabRow]->choose(kSpecular);
        MapperInstance &copy = *panelSession().workingCopy;
        for (const RecordField &f : kRecordFields) {
            if (f.perChannel) std::memset(f.at(copy, kSpecular), 0, f.elementBytes);
        }
        p.controls[kPasteButton]->act();
        for (const RecordField &f : kRecordFields) {
            if (!f.perChannel) continue;
            const std::vector<unsigned char> zero(f.elementBytes, 0);
            const void *expected = notPasted.contains(f.name) ? zero.data() : f.at(copy, kDiffuse);
            EXPECT_EQ(std::memcmp(f.at(copy, kSpecular), expected, f.elementBytes), 0) << f.name;
        }
    });
    open();
}

TEST_F(CopyPaste, PastingAChannelOntoItselfDropsUnreadPageChanges) {
    instance_->compositeMode[kColor] = 4;
    user([](fake::Panel &p) {
        p.controls[kCompositeModePopup]->integer = 9;
        p.controls[kPasteButton]->act();
        EXPECT_EQ(p.controls[kCompositeModePopup]->integer, 4);
    });
    open();
    EXPECT_EQ(instance_->compositeMode[kColor], 4);
}

using SubPanels = PanelTest;

TEST_F(SubPanels, AlphaImageSizeStoresOnOkAndTheButtonShowsTheStoredValue) {
    panelState().currentChannel = kDiffuse;
    panels_.queueUser([](fake::Panel &p) {
        p.controls[kAlphaSizeButton]->choose(1);
        return 1;
    });
    panels_.queueUser([](fake::Panel &sub) {
        EXPECT_EQ(sub.title, " Alpha Image Size");
        EXPECT_EQ(sub.controls.size(), 3u);
        fake::Control &enable = *sub.find("Enable Alpha Image Size");
        fake::Control &size = *sub.find("Alpha Texture Size (m)");
        fake::Control &centre = *sub.find("Alpha Texture Center (m)");
        EXPECT_EQ(enable.type, "BoolControl");
        EXPECT_EQ(size.type, "FVecControl");
        EXPECT_EQ(size.descriptor.kind, 7);
        EXPECT_EQ(enable.x, 10);
        EXPECT_EQ(enable.y, 10);
        EXPECT_EQ(size.x, 160 - size.labelWidth());
        EXPECT_EQ(size.y, 30);
        EXPECT_EQ(centre.x, 160 - centre.labelWidth());
        EXPECT_EQ(centre.y, 50);
        EXPECT_EQ(size.doubles[0], 1.0);
        enable.integer = 1;
        size.doubles[1] = 2.5;
        centre.doubles[2] = -1.0;
        return 1;
    });
    open();
    EXPECT_EQ(instance_->alphaSizeEnable[kDiffuse], 1);
    EXPECT_EQ(instance_->alphaTextureSize[kDiffuse][1], 2.5);
    EXPECT_EQ(instance_->alphaTextureCenter[kDiffuse][2], -1.0);
    EXPECT_EQ(mainPanel().controls[kAlphaSizeButton]->integer, 1);
    EXPECT_TRUE(panels_.panels().back()->destroyed);
}

TEST_F(SubPanels, CancellingOrFailingTheAlphaImageSizeKeepsTheValuesAndResetsTheButton) {
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "cannot create" : "cancel");
        panels_.queueUser([this, fail](fake::Panel &p) {
            if (fail) panels_.failNextCreate();
            p.controls[kAlphaSizeButton]->choose(1);
            EXPECT_EQ(p.controls[kAlphaSizeButton]->integer, 0);
            return 1;
        });
        panels_.queueUser([](fake::Panel &sub) {
            sub.find("Enable Alpha Image Size")->integer = 1;
            return 0;
        });
        open();
        EXPECT_EQ(instance_->alphaSizeEnable[kColor], 0);
        EXPECT_EQ(panels_.openPanels(), 0);
    }
}

TEST_F(SubPanels, KeyColorsAreEditedAsTenTriplesAndStoredAsBytesOnOk) {
    instance_->ignoreImage[kColor] = 1;  // "Edit Key Color" takes input only then
    instance_->keyColors[3][1] = 200;
    panels_.queueUser([](fake::Panel &p) {
        p.controls[kEditKeyColorButton]->act();
        return 1;
    });
    panels_.queueUser([](fake::Panel &sub) {
        EXPECT_EQ(sub.title, " Edit Key Color");
        EXPECT_EQ(sub.controls.size(), 10u);
        for (int i = 0; i < 10; ++i) {
            const fake::Control &c = *sub.controls[i];
            EXPECT_EQ(c.label, "   Key #" + std::to_string(i) + "   ");
            EXPECT_EQ(c.type, "MiniRGBControl");
            EXPECT_EQ(c.descriptor.kind, 5);
        }
        EXPECT_EQ(sub.controls[3]->integers[1], 200);
        sub.controls[9]->integers[0] = 0x1ff;  // the low eight bits are kept
        sub.controls[9]->integers[2] = 17;
        // Values a clamp would keep apart from the low eight bits.
        sub.controls[5]->integers[0] = 0x123;
        sub.controls[5]->integers[1] = 256;
        sub.controls[5]->integers[2] = -1;
        sub.controls[6]->integers[0] = -200;
        sub.controls[6]->integers[1] = 511;
        return 1;
    });
    open();
    EXPECT_EQ(instance_->keyColors[9][0], 0xff);
    EXPECT_EQ(instance_->keyColors[9][2], 17);
    EXPECT_EQ(instance_->keyColors[3][1], 200);
    EXPECT_EQ(instance_->keyColors[5][0], 0x23);
    EXPECT_EQ(instance_->keyColors[5][1], 0);
    EXPECT_EQ(instance_->keyColors[5][2], 0xff);
    EXPECT_EQ(instance_->keyColors[6][0], 56);  // -200 + 256
    EXPECT_EQ(instance_->keyColors[6][1], 0xff);
}

TEST_F(SubPanels, CancellingTheKeyColorsStoresNothing) {
    instance_->ignoreImage[kColor] = 1;
    instance_->keyColors[0][0] = 40;
    panels_.queueUser([](fake::Panel &p) {
        p.controls[kEditKeyColorButton]->act();
        return 1;
    });
    panels_.queueUser([](fake::Panel &sub) {
        sub.controls[0]->integers[0] = 90;
        return 0;
    });
    open();
    EXPECT_EQ(panels_.panels().size(), 2u) << "the key colours opened";
    EXPECT_EQ(instance_->keyColors[0][0], 40);
}

}  // namespace
}  // namespace velluto
