// The "Load" and "Save" file buttons: name rules, the bytes written, and what a load changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "handler/stored_settings.h"
#include "panel/control_ids.h"
#include "panel_fixture.h"
#include "persistence/preset_file.h"
#include "record/record_ownership.h"
#include "temp_folder.h"

namespace velluto {
namespace {

namespace fs = std::filesystem;

class PresetButtons : public PanelTest {
  protected:
    static std::vector<unsigned char> contents(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The bytes the preset writer gives for the instance as it is now.
    std::vector<unsigned char> writerBytes() {
        MapperInstance copy = *instance_;
        const std::string path = folder_ + "expected.vlt";
        EXPECT_EQ(savePresetFile(copy, path.c_str()), "");
        return contents(path);
    }
    void pressWith(ControlId button, const std::string &name, bool ok = false) {
        user([button, name](fake::Panel &p) { p.controls[button]->enter(name); }, ok);
        open();
    }
    // Preset names must fit 79 characters: a short folder name.
    const testsupport::TempFolder temp_{"vp"};
    const std::string folder_ = temp_.path().string() + "/";
};

struct SaveName {
    const char *chosen;
    const char *written;
};

class SaveNames : public PresetButtons, public ::testing::WithParamInterface<SaveName> {};

TEST_P(SaveNames, AppendTheExtensionOnlyWhenNoneOccursInTheName) {
    instance_->compositeMode[kColor] = 6;
    const std::vector<unsigned char> expected = writerBytes();
    const std::string chosen = folder_ + GetParam().chosen;
    pressWith(kSavePresetButton, chosen);
    EXPECT_EQ(contents(folder_ + GetParam().written), expected);
    EXPECT_EQ(mainPanel().controls[kSavePresetButton]->text, chosen);
    EXPECT_EQ(std::string(panelState().presetFileName), chosen);
}

INSTANTIATE_TEST_SUITE_P(Names, SaveNames,
                         ::testing::Values(SaveName{"look", "look.vlt"},
                                           SaveName{"look.VLT", "look.VLT"},
                                           SaveName{"a.vlt.old", "a.vlt.old"},
                                           SaveName{"look.Vlt", "look.Vlt.vlt"}));

TEST_F(PresetButtons, SaveWritesWhatThePageShows) {
    user(
        [this](fake::Panel &p) {
            p.controls[kCompositeModePopup]->integer = 11;
            p.controls[kSavePresetButton]->enter(folder_ + "shown");
        },
        false);
    open();
    instance_->compositeMode[kColor] = 11;
    EXPECT_EQ(contents(folder_ + "shown.vlt"), writerBytes());
}

TEST_F(PresetButtons, SavingAnEmptyNamePutsThePatternBackAndWritesNothing) {
    pressWith(kSavePresetButton, "");
    EXPECT_EQ(mainPanel().controls[kSavePresetButton]->text, "*.vlt");
    EXPECT_STREQ(panelState().presetFileName, "*.vlt");
    EXPECT_TRUE(fs::is_empty(folder_));
}

struct LongName {
    const char *name;
    ControlId button;
    int length;  // of the name's file part, after the folder
};

class LongNames : public PresetButtons, public ::testing::WithParamInterface<LongName> {};

TEST_P(LongNames, AreRefusedWithAMessageAndChangeNothing) {
    const std::string name = folder_ + std::string(GetParam().length, 'n');
    std::ofstream(name, std::ios::binary) << "VLTD";
    std::strcpy(panelState().presetFileName, "/kept.vlt");
    pressWith(GetParam().button, name);
    ASSERT_EQ(host_.messages().errors().size(), 1u);
    EXPECT_EQ(mainPanel().controls[GetParam().button]->text, "/kept.vlt");
    EXPECT_STREQ(panelState().presetFileName, "/kept.vlt");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, LongNames,
                         ::testing::Values(LongName{"SaveOverTheBuffer", kSavePresetButton, 90},
                                           // 79 characters fit, but not with ".vlt" after them.
                                           LongName{"SaveNoRoomForTheExtension", kSavePresetButton,
                                                    70},
                                           LongName{"LoadOverTheBuffer", kLoadPresetButton, 90}),
                         [](const auto &test) { return std::string(test.param.name); });

class PresetLoad : public PresetButtons {
  protected:
    // A preset of an instance with Multiply on Color, an opacity envelope on Diffuse and two
    // spectrum blocks.
    std::string writePreset(const std::string &name) {
        InstancePtr source = makeInstance();
        source->compositeMode[kColor] = 1;
        source->compositeMode[kDiffuse] = 4;
        source->keyColors[2][1] = 99;
        source->opacityEnv[kDiffuse].envelope = host_.envelopes().create();
        const double value[host::kMaxEnvelopeValues] = {40.0};
        host_.envelopes().addKey(source->opacityEnv[kDiffuse].envelope, 0, value);
        source->spectra[1] = allocateSpectrumBlock();
        source->spectra[1]->alpha[3] = 17;
        source->spectrumCount = 2;
        const std::string path = folder_ + name;
        EXPECT_EQ(savePresetFile(*source, path.c_str()), "");
        host_.envelopes().destroy(source->opacityEnv[kDiffuse].envelope);
        source->opacityEnv[kDiffuse].envelope = nullptr;
        return path;
    }
};

TEST_F(PresetLoad, ShowsTheColorPageAndReachesTheInstanceOnlyOnOk) {
    const std::string path = writePreset("wood.vlt");
    panelState().currentChannel = kSpecular;
    const std::vector<unsigned char> before = bytes();
    const std::size_t pooled = pooledBlockCount();
    user(
        [&](fake::Panel &p) {
            p.controls[kLoadPresetButton]->enter(path);
            EXPECT_EQ(p.controls[kTabRow]->integer, kColor);
            EXPECT_EQ(p.controls[kCompositeModePopup]->integer, 1);
            EXPECT_EQ(p.controls[kSavePresetButton]->text, path);
            EXPECT_EQ(p.controls[kLoadPresetButton]->text, folder_ + "*.vlt");
            EXPECT_EQ(p.controls[kTextureTypePopup]->lastMode(), host::kDrawRefresh);
        },
        false);
    open();
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(panelState().currentChannel, kColor);
    EXPECT_EQ(host_.envelopes().liveCount(), 0u);  // the loaded envelope went with Cancel
    EXPECT_EQ(pooledBlockCount(), pooled);         // and so did the loaded blocks
    EXPECT_EQ(std::string(panelState().presetFileName), folder_ + "*.vlt");

    user([&](fake::Panel &p) { p.controls[kLoadPresetButton]->enter(path); });
    open();
    EXPECT_EQ(instance_->compositeMode[kColor], 1);
    EXPECT_EQ(instance_->compositeMode[kDiffuse], 4);
    EXPECT_EQ(instance_->keyColors[2][1], 99);
    ASSERT_EQ(instance_->spectrumCount, 2);
    EXPECT_EQ(instance_->spectra[1]->alpha[3], 17);
    ASSERT_NE(instance_->opacityEnv[kDiffuse].envelope, nullptr);
    EXPECT_EQ(instance_->opacityEnv[kDiffuse].envelope->keyCount, 1);
    EXPECT_EQ(host_.envelopes().liveCount(), 1u);
    host_.envelopes().destroy(instance_->opacityEnv[kDiffuse].envelope);
}

TEST_F(PresetLoad, AMissingFileResetsTheLoadButtonAndChangesNothingElse) {
    std::strcpy(panelState().presetFileName, "/old.vlt");
    instance_->compositeMode[kColor] = 9;
    user([&](fake::Panel &p) {
        p.controls[kLoadPresetButton]->enter(folder_ + "missing.vlt");
        EXPECT_EQ(p.controls[kLoadPresetButton]->text, "*.vlt");
        EXPECT_EQ(p.controls[kSavePresetButton]->text, "/old.vlt");
    });
    open();
    EXPECT_EQ(instance_->compositeMode[kColor], 9);
    EXPECT_STREQ(panelState().presetFileName, "*.vlt");
}

TEST_F(PresetLoad, AForeignFileLoadsNothingButKeepsTheButtonNames) {
    const std::string path = folder_ + "foreign.vlt";
    std::ofstream(path, std::ios::binary) << "PNG and more bytes than a magic";
    instance_->compositeMode[kColor] = 9;
    const std::vector<unsigned char> before = bytes();
    user([&](fake::Panel &p) {
        p.controls[kLoadPresetButton]->enter(path);
        EXPECT_EQ(p.controls[kSavePresetButton]->text, path);
        EXPECT_EQ(p.controls[kLoadPresetButton]->text, folder_ + "*.vlt");
    });
    open();
    EXPECT_EQ(instance_->compositeMode[kColor], 9);
    EXPECT_EQ(instance_->spectra[0],
              reinterpret_cast<const MapperInstance *>(before.data())->spectra[0]);
}

TEST_F(PresetLoad, TheDirectoryIsCutAfterTheLastSlashOrBackslash) {
    // On Linux a backslash is part of a file name, which lets one test stand for a Windows path.
    const std::string path = writePreset("C:\\presets\\wood.vlt");
    pressWith(kLoadPresetButton, path);
    EXPECT_EQ(mainPanel().controls[kLoadPresetButton]->text, folder_ + "C:\\presets\\*.vlt");
    const std::string plain = writePreset("wood.vlt");
    const fs::path previous = fs::current_path();
    fs::current_path(folder_);
    pressWith(kLoadPresetButton, "wood.vlt");
    fs::current_path(previous);
    EXPECT_EQ(panels_.panels().back()->controls[kLoadPresetButton]->text, "*.vlt");
    EXPECT_EQ(panels_.panels().back()->controls[kSavePresetButton]->text, "wood.vlt");
}

TEST_F(PresetLoad, EnvelopesMadeInThePanelAndReplacedByALoadAreReleasedAtOnce) {
    const std::string path = writePreset("plain.vlt");
    const host::EnvelopeHandle held = host_.envelopes().create();
    instance_->warpEnv[kColor].envelope = held;
    host_.envelopes().setEditScript(
        [](host::Envelope *, const host::EnvelopeDescriptor *) { return host::kEditAccepted; });
    user(
        [&](fake::Panel &p) {
            p.controls[kEdgeOpacityEnvelopeButton]->act();  // a new envelope of this panel's
            EXPECT_EQ(host_.envelopes().liveCount(), 2u);
            p.controls[kLoadPresetButton]->enter(path);
            // The new one is gone; the instance's own stays for Cancel and the host's copies.
            EXPECT_TRUE(host_.envelopes().owns(held));
            EXPECT_EQ(host_.envelopes().liveCount(), 2u);  // held, and the preset's own
        },
        true);
    open();
    EXPECT_EQ(instance_->warpEnv[kColor].envelope, nullptr);
    EXPECT_EQ(instance_->edgeOpacityEnv[kColor].envelope, nullptr);
    // OK: the instance no longer holds its old envelope, and no other record does.
    EXPECT_FALSE(host_.envelopes().owns(held));
    EXPECT_EQ(host_.envelopes().liveCount(), 1u);
    host_.envelopes().destroy(instance_->opacityEnv[kDiffuse].envelope);
}

}  // namespace
}  // namespace velluto
