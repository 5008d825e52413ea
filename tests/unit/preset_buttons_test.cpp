// The "Load" and "Save" file buttons: name rules, the bytes written, and what a load changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "handler/stored_settings.h"
#include "panel/control_ids.h"
#include "persistence/preset_file.h"
#include "record/record_ownership.h"
#include "stand_in_panel_fixture.h"
#include "temp_folder.h"

namespace velluto {
namespace {

namespace fs = std::filesystem;

class PresetButtons : public StandInPanelTest {
  protected:
    static std::vector<unsigned char> contents(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The bytes the preset writer gives for the instance as it is now.
    std::vector<unsigned char> writerBytes() {
        // savePresetFile refreshes image names in the record it is given, so it gets a copy and
        // the instance stays as it was. The file lands in folder_, so a test that counts the files
        // there must not call this.
        MapperInstance copy = *instance_;
        const std::string path = folder_ + "expected.vlt";
        EXPECT_EQ(savePresetFile(copy, path.c_str()), "");
        return contents(path);
    }
    // Presses a file button whose requester answers `name`; `then` looks at the panel before
    // Cancel.
    void pressWith(ControlId button, const std::string &name,
                   std::function<void(PanelView &)> then = nullptr) {
        open([button, name, then](PanelView &view) {
            // True is expected here even for names that the button then refuses, as in LongNames.
            // It does not tell whether a file was written or loaded.
            EXPECT_TRUE(view.chooseFile(button, name)) << view.refusal();
            if (then) then(view);
            view.cancel();
        });
    }
    // Preset names must fit 79 characters: a short folder name.
    const testsupport::TempFolder temp_{"vp"};
    // Built from temp_, so it must stay declared after it: members are initialised in the order of
    // declaration. The slash at the end lets tests append a file name directly.
    const std::string folder_ = temp_.path().string() + "/";
};

// Both names are relative to folder_: the one the requester answers and the one the file must have
// on disk.
struct SaveName {
    const char *chosen;
    const char *written;
};

class SaveNames : public PresetButtons, public ::testing::WithParamInterface<SaveName> {};

TEST_P(SaveNames, AppendTheExtensionOnlyWhenNoneOccursInTheName) {
    instance_->compositeMode[kColor] = 6;
    // Taken before the button is pressed, but after the composite mode is set, so that both files
    // carry the 6.
    const std::vector<unsigned char> expected = writerBytes();
    const std::string chosen = folder_ + GetParam().chosen;
    pressWith(kSavePresetButton, chosen,
              [&](PanelView &view) { EXPECT_EQ(view.text(kSavePresetButton), chosen); });
    EXPECT_EQ(contents(folder_ + GetParam().written), expected);
    // The added extension is not remembered: for "look" the file is look.vlt, while the button and
    // the panel state keep "look".
    EXPECT_EQ(std::string(panelState().presetFileName), chosen);
}

// An extension counts wherever it occurs, so "a.vlt.old" is left alone. It is matched in all lower
// or all upper case, and the mixed "look.Vlt" therefore gets a second one.
INSTANTIATE_TEST_SUITE_P(Names, SaveNames,
                         ::testing::Values(SaveName{"look", "look.vlt"},
                                           SaveName{"look.VLT", "look.VLT"},
                                           SaveName{"a.vlt.old", "a.vlt.old"},
                                           SaveName{"look.Vlt", "look.Vlt.vlt"}));

TEST_F(PresetButtons, SaveWritesWhatThePageShows) {
    open([this](PanelView &view) {
        testsupport::holdInteger(view, kCompositeModePopup, 11);
        // The save happens while the panel is still open and has not been confirmed, so the 11
        // must come from the page and not from the instance.
        EXPECT_TRUE(view.chooseFile(kSavePresetButton, folder_ + "shown"));
        view.cancel();
    });
    // The panel was left with Cancel, so the value is set by hand to make writerBytes() give the
    // file the page should have produced.
    instance_->compositeMode[kColor] = 11;
    EXPECT_EQ(contents(folder_ + "shown.vlt"), writerBytes());
}

TEST_F(PresetButtons, SavingAnEmptyNamePutsThePatternBackAndWritesNothing) {
    pressWith(kSavePresetButton, "",
              [](PanelView &view) { EXPECT_EQ(view.text(kSavePresetButton), "*.vlt"); });
    EXPECT_STREQ(panelState().presetFileName, "*.vlt");
    // This holds only because the test never calls writerBytes(), which would leave expected.vlt
    // in the folder.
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
    // The file exists beforehand, so a refused load cannot be put down to a missing file. It is
    // also the one entry the count at the end expects.
    std::ofstream(name, std::ios::binary) << "VLTD";
    // A recognisable earlier name, which the refusal must put back on the button and leave in the
    // panel state.
    std::strcpy(panelState().presetFileName, "/kept.vlt");
    const ControlId button = GetParam().button;
    pressWith(button, name,
              [button](PanelView &view) { EXPECT_EQ(view.text(button), "/kept.vlt"); });
    ASSERT_EQ(host_.messages().errors().size(), 1u);
    EXPECT_STREQ(panelState().presetFileName, "/kept.vlt");
    // A save that had gone through under the name plus ".vlt" would make this 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

// The 70 case depends on the folder length. With 6 to 9 characters in folder_ the name is 76 to 79
// long and fits, while ".vlt" takes it to 80 or more. A longer folder would turn it into a second
// case of a name that is too long by itself.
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
        // The array has the full size for an envelope key. The values after the first are zero.
        const double value[host::kMaxEnvelopeValues] = {40.0};
        host_.envelopes().addKey(source->opacityEnv[kDiffuse].envelope, 0, value);
        source->spectra[1] = allocateSpectrumBlock();
        source->spectra[1]->alpha[3] = 17;
        // The count has to be raised together with the pointer, since the number of blocks written
        // follows spectrumCount.
        source->spectrumCount = 2;
        const std::string path = folder_ + name;
        EXPECT_EQ(savePresetFile(*source, path.c_str()), "");
        // The envelope lives in the host, so it is destroyed here once the file is written.
        // Otherwise the liveCount() checks of the tests would include it. Clearing the pointer
        // keeps source from referring to a destroyed envelope.
        host_.envelopes().destroy(source->opacityEnv[kDiffuse].envelope);
        source->opacityEnv[kDiffuse].envelope = nullptr;
        return path;
    }
};

TEST_F(PresetLoad, ShowsTheColorPageAndReachesTheInstanceOnlyOnOk) {
    const std::string path = writePreset("wood.vlt");
    // Starts on another page, so that finding Color afterwards proves the load switched to it.
    panelState().currentChannel = kSpecular;
    const std::vector<unsigned char> before = bytes();
    // Counted after writePreset(), so that whatever its source instance did to the pool is already
    // included.
    const std::size_t pooled = pooledBlockCount();
    pressWith(kLoadPresetButton, path, [&](PanelView &view) {
        EXPECT_EQ(view.integer(kTabRow), kColor);
        EXPECT_EQ(view.integer(kCompositeModePopup), 1);
        EXPECT_EQ(view.text(kSavePresetButton), path);
        EXPECT_EQ(view.text(kLoadPresetButton), folder_ + "*.vlt");
        // A fatal assertion leaves just this lambda. It is needed because back() on an empty list
        // is undefined.
        ASSERT_FALSE(view.drawRequests(kTextureTypePopup).empty());
        EXPECT_EQ(view.drawRequests(kTextureTypePopup).back(), host::kDrawRefresh);
    });
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(panelState().currentChannel, kColor);
    EXPECT_EQ(host_.envelopes().liveCount(), 0u);  // the loaded envelope went with Cancel
    EXPECT_EQ(pooledBlockCount(), pooled);         // and so did the loaded blocks
    // Cancel undoes the load for the instance but not for the panel state: the page and the folder
    // pattern stay.
    EXPECT_EQ(std::string(panelState().presetFileName), folder_ + "*.vlt");

    open([&](PanelView &view) {
        EXPECT_TRUE(view.chooseFile(kLoadPresetButton, path));
        view.ok();
    });
    EXPECT_EQ(instance_->compositeMode[kColor], 1);
    EXPECT_EQ(instance_->compositeMode[kDiffuse], 4);
    EXPECT_EQ(instance_->keyColors[2][1], 99);
    ASSERT_EQ(instance_->spectrumCount, 2);
    EXPECT_EQ(instance_->spectra[1]->alpha[3], 17);
    ASSERT_NE(instance_->opacityEnv[kDiffuse].envelope, nullptr);
    EXPECT_EQ(instance_->opacityEnv[kDiffuse].envelope->keyCount, 1);
    EXPECT_EQ(host_.envelopes().liveCount(), 1u);
    // After OK the instance holds the loaded envelope, and the test releases it by hand.
    host_.envelopes().destroy(instance_->opacityEnv[kDiffuse].envelope);
}

TEST_F(PresetLoad, AMissingFileResetsTheLoadButtonAndChangesNothingElse) {
    std::strcpy(panelState().presetFileName, "/old.vlt");
    instance_->compositeMode[kColor] = 9;
    open([&](PanelView &view) {
        EXPECT_TRUE(view.chooseFile(kLoadPresetButton, folder_ + "missing.vlt"));
        EXPECT_EQ(view.text(kLoadPresetButton), "*.vlt");
        EXPECT_EQ(view.text(kSavePresetButton), "/old.vlt");
        // Ends with OK on purpose: a value changed by the failed load would reach the instance and
        // show up below.
        view.ok();
    });
    EXPECT_EQ(instance_->compositeMode[kColor], 9);
    // The remembered name follows the Load button, which was reset, although Save still shows the
    // old name.
    EXPECT_STREQ(panelState().presetFileName, "*.vlt");
}

TEST_F(PresetLoad, AForeignFileLoadsNothingButKeepsTheButtonNames) {
    const std::string path = folder_ + "foreign.vlt";
    // Longer than the four magic characters, so it is refused for what it says and not for being
    // too short.
    std::ofstream(path, std::ios::binary) << "PNG and more bytes than a magic";
    instance_->compositeMode[kColor] = 9;
    const std::vector<unsigned char> before = bytes();
    open([&](PanelView &view) {
        EXPECT_TRUE(view.chooseFile(kLoadPresetButton, path));
        // Unlike with a missing file, both buttons change just as they do after a good load.
        EXPECT_EQ(view.text(kSavePresetButton), path);
        EXPECT_EQ(view.text(kLoadPresetButton), folder_ + "*.vlt");
        view.ok();
    });
    EXPECT_EQ(instance_->compositeMode[kColor], 9);
    // The saved bytes are read as a record to get the old pointer: the instance must still hold
    // the very same block, not an equal one.
    EXPECT_EQ(instance_->spectra[0],
              reinterpret_cast<const MapperInstance *>(before.data())->spectra[0]);
}

TEST_F(PresetLoad, TheDirectoryIsCutAfterTheLastSlashOrBackslash) {
    // On Linux a backslash is part of a file name, which lets one test stand for a Windows path.
    const std::string path = writePreset("C:\\presets\\wood.vlt");
    // Here the last separator is a backslash. A cut at the last slash would give folder_ plus
    // "*.vlt" and lose the presets part.
    pressWith(kLoadPresetButton, path, [&](PanelView &view) {
        EXPECT_EQ(view.text(kLoadPresetButton), folder_ + "C:\\presets\\*.vlt");
    });
    const std::string plain = writePreset("wood.vlt");
    const fs::path previous = fs::current_path();
    // A bare name is looked up in the working directory, so the test moves there. It goes back
    // afterwards because the setting belongs to the whole process.
    fs::current_path(folder_);
    pressWith(kLoadPresetButton, "wood.vlt", [](PanelView &view) {
        EXPECT_EQ(view.text(kLoadPresetButton), "*.vlt");
        EXPECT_EQ(view.text(kSavePresetButton), "wood.vlt");
    });
    fs::current_path(previous);
}

TEST_F(PresetLoad, EnvelopesMadeInThePanelAndReplacedByALoadAreReleasedAtOnce) {
    const std::string path = writePreset("plain.vlt");
    const host::EnvelopeHandle held = host_.envelopes().create();
    instance_->warpEnv[kColor].envelope = held;
    // Accepts the edit at once, so the click below leaves a new envelope on the panel's copy.
    host_.envelopes().setEditScript(
        [](host::Envelope *, const host::EnvelopeDescriptor *) { return host::kEditAccepted; });
    open([&](PanelView &view) {
        EXPECT_TRUE(view.click(kEdgeOpacityEnvelopeButton));  // a new envelope of this panel's
        EXPECT_EQ(host_.envelopes().liveCount(), 2u);
        EXPECT_TRUE(view.chooseFile(kLoadPresetButton, path));
        // The new one is gone; the instance's own stays for Cancel and the host's copies.
        EXPECT_TRUE(host_.envelopes().owns(held));
        EXPECT_EQ(host_.envelopes().liveCount(), 2u);  // held, and the preset's own
        view.ok();
    });
    EXPECT_EQ(instance_->warpEnv[kColor].envelope, nullptr);
    EXPECT_EQ(instance_->edgeOpacityEnv[kColor].envelope, nullptr);
    // OK: the instance no longer holds its old envelope, and no other record does.
    EXPECT_FALSE(host_.envelopes().owns(held));
    EXPECT_EQ(host_.envelopes().liveCount(), 1u);
    host_.envelopes().destroy(instance_->opacityEnv[kDiffuse].envelope);
}

}  // namespace
}  // namespace velluto
