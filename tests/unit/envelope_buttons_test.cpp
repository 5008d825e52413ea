// The envelope buttons with the three answers of the host's envelope editor, and who releases
// the envelopes a panel makes.
#include <gtest/gtest.h>

#include "panel/control_ids.h"
#include "stand_in_panel_fixture.h"

namespace velluto {
namespace {

// Presses the panel's envelope buttons while a scripted editor answers accepted, cancelled or
// deleted, then checks the slot, the button and the number of live envelopes. editorAnswers()
// installs the editor and has to be called before the panel opens. EachButton repeats the common
// rules for every row of kButtons, and the plain tests after it cover failing creation, the colour
// adjustment switch and tab changes. Ownership is followed through liveCount() and owns(): an
// envelope has to live as long as a record holds it and no longer.
class EnvelopeButtons : public StandInPanelTest {
  protected:
    hostsim::EnvelopeService &envelopes() { return host_.envelopes(); }
    // The editor answers `answer` after adding a key at `frame`.
    void editorAnswers(int answer, int frame = 10) {
        // The key is added before the answer is given, so the envelope has already changed when
        // the panel learns of a cancel or a deletion. The script stays installed and serves later
        // edits as well.
        envelopes().setEditScript(
            [this, answer, frame](host::Envelope *e, const host::EnvelopeDescriptor *d) {
                titles_.emplace_back(d != nullptr ? d->title : "");
                // Sets the first value to 0.5 and the rest to zero.
                const double value[host::kMaxEnvelopeValues] = {0.5};
                envelopes().addKey(e, frame, value);
                return answer;
            });
    }
    host::EnvelopeHandle envelopeWithKeys(int keys) {
        const host::EnvelopeHandle e = envelopes().create();
        // Keys go to frames 0 to keys - 1, clear of the editor's default frame 10, so an edit of
        // these small envelopes adds a key instead of meeting an existing one.
        for (int k = 0; k < keys; ++k) {
            const double values[host::kMaxEnvelopeValues] = {double(k)};
            envelopes().addKey(e, k, values);
        }
        return e;
    }
    // One title for each opening of the editor, in order.
    std::vector<std::string> titles_;
};

// Exactly one of the two member pointers is set in each row. The channel is both the page to open
// and the index into the slots array.
struct ButtonCase {
    ControlId button;
    int channel;
    EnvelopeSlot MapperInstance::*single;      // one slot, or
    EnvelopeSlot (MapperInstance::*slots)[6];  // the slot of the channel
    const char *title;
};

// Morph and the channel value's button use the same array, channelEnv, on different channels;
// colour adjustment has one slot for the whole record.
const ButtonCase kButtons[] = {
    {kOpacityEnvelopeButton, kDiffuse, nullptr, &MapperInstance::opacityEnv,
     "Envelope: Texture Opacity"},
    {kEdgeOpacityEnvelopeButton, kColor, nullptr, &MapperInstance::edgeOpacityEnv,
     "Envelope: Edge Opacity"},
    {kEdgeThresholdEnvelopeButton, kTransparency, nullptr, &MapperInstance::edgeThresholdEnv,
     "Envelope: Edge Threshold"},
    {kVelocityEnvelopeButton, kSpecular, nullptr, &MapperInstance::velocityEnv,
     "Envelope: Texture Velocity"},
    {kWarpEnvelopeButton, kLuminosity, nullptr, &MapperInstance::warpEnv, "Envelope: Image Warp"},
    {kMorphEnvelopeButton, kColor, nullptr, &MapperInstance::channelEnv, "Envelope: Color Morph"},
    {kChannelEnvelopeButton, kReflectivity, nullptr, &MapperInstance::channelEnv,
     "Envelope: Reflectivity"},
    {kColorAdjustEnvelopeButton, kColor, &MapperInstance::colorAdjustEnv, nullptr,
     "Envelope: Color Adjustment"},
};

class EachButton : public EnvelopeButtons, public ::testing::WithParamInterface<ButtonCase> {
  protected:
    // The base SetUp comes first because the instance has to exist before its field is set.
    void SetUp() override {
        EnvelopeButtons::SetUp();
        // "Morph Envelope" and the channel value's "E" take input only while the image is
        // ignored; the other buttons do not mind.
        instance_->ignoreImage[GetParam().channel] = 1;
    }
    // Takes the record as a parameter so that a test can look into a second instance too. The
    // brackets around m.*b.slots are needed, since indexing binds tighter than the member pointer
    // operator.
    EnvelopeSlot &slot(MapperInstance &m) {
        const ButtonCase &b = GetParam();
        return b.single != nullptr ? m.*b.single : (m.*b.slots)[b.channel];
    }
    // Presses the button on its channel's page; `then` looks at the panel before OK.
    void press(std::function<void(PanelView &)> then = nullptr) {
        panelState().currentChannel = GetParam().channel;
        const ControlId button = GetParam().button;
        // The script keeps its own copies of the button and the callback, and it ends in OK, so
        // tests that need Cancel call open() themselves.
        open([button, then](PanelView &view) {
            EXPECT_TRUE(view.click(button)) << view.refusal();
            if (then) then(view);
            view.ok();
        });
    }
};

TEST_P(EachButton, AnEmptySlotGetsANewEnvelopeThatTheEditorAccepts) {
    editorAnswers(host::kEditAccepted);
    const ControlId button = GetParam().button;
    press([button](PanelView &view) { EXPECT_EQ(view.integer(button), 1); });
    const host::EnvelopeHandle e = slot(*instance_).envelope;
    ASSERT_NE(e, nullptr);
    // The new envelope starts empty, so the only key is the editor's.
    EXPECT_EQ(e->keyCount, 1);
    EXPECT_EQ(envelopes().liveCount(), 1u);  // no backup was made
    EXPECT_EQ(titles_, std::vector<std::string>{GetParam().title});
}

// The editor turns 2 keys into 3 before it cancels, so finding 2 again means the earlier contents
// were restored.
TEST_P(EachButton, CancelInTheEditorPutsTheBackupBack) {
    slot(*instance_).envelope = envelopeWithKeys(2);
    editorAnswers(host::kEditCancelled);
    press();
    EXPECT_EQ(slot(*instance_).envelope->keyCount, 2);
    EXPECT_EQ(envelopes().liveCount(), 1u);  // the backup is gone
}

// Three presses on one envelope. The first is accepted while a second record still holds it, so it
// survives. The second is cancelled, so the instance keeps it. The third is accepted with no
// holder left, and only then is it released.
TEST_P(EachButton, DeletingEmptiesTheSlotAndReleasesTheEnvelopeOnceNoRecordHoldsIt) {
    const host::EnvelopeHandle held = envelopeWithKeys(2);
    slot(*instance_).envelope = held;
    InstancePtr hostsCopy = makeInstance();  // a copy the host made holds it too
    slot(*hostsCopy).envelope = held;
    editorAnswers(host::kEditDeleted);
    const ControlId button = GetParam().button;
    press([button](PanelView &view) { EXPECT_EQ(view.integer(button), 0); });
    EXPECT_EQ(slot(*instance_).envelope, nullptr);
    EXPECT_TRUE(envelopes().owns(held));

    // Swaps the holders: the instance has the envelope again and the other record lets go.
    slot(*instance_).envelope = held;
    slot(*hostsCopy).envelope = nullptr;
    open([button](PanelView &view) {
        EXPECT_TRUE(view.click(button));
        view.cancel();
    });  // Cancel: the instance still holds it
    EXPECT_TRUE(envelopes().owns(held));
    press();  // OK: nothing holds it any more
    EXPECT_FALSE(envelopes().owns(held));
}

// No record ever held this envelope, so there is nothing to wait for and it must be gone after OK.
TEST_P(EachButton, AnEnvelopeMadeAndDeletedInThePanelIsReleasedAtOnce) {
    editorAnswers(host::kEditDeleted);
    press();
    EXPECT_EQ(slot(*instance_).envelope, nullptr);
    EXPECT_EQ(envelopes().liveCount(), 0u);
}

// The editor accepted, but the panel did not: the new envelope never reaches the instance and must
// not stay alive.
TEST_P(EachButton, AnEnvelopeMadeInACancelledPanelIsReleased) {
    editorAnswers(host::kEditAccepted);
    panelState().currentChannel = GetParam().channel;
    const ControlId button = GetParam().button;
    open([button](PanelView &view) {
        EXPECT_TRUE(view.click(button));
        view.cancel();
    });
    EXPECT_EQ(slot(*instance_).envelope, nullptr);
    EXPECT_EQ(envelopes().liveCount(), 0u);
}

// Eight rows and five parameterised tests make 40 runs.
INSTANTIATE_TEST_SUITE_P(EveryButton, EachButton, ::testing::ValuesIn(kButtons));

TEST_F(EnvelopeButtons, AFailedCreationLeavesTheSlotEmptyAndTheEditorClosed) {
    host::EnvelopeService failing = *envelopes().record();
    // Only create is replaced in a copy of the host's record; the other functions keep working.
    failing.create = [](int *) -> host::EnvelopeHandle { return nullptr; };
    moduleState().services.envelopes = &failing;
    editorAnswers(host::kEditAccepted);
    open([](PanelView &view) {
        EXPECT_EQ(view.integer(kOpacityEnvelopeButton), 0);
        EXPECT_TRUE(view.click(kOpacityEnvelopeButton));
        EXPECT_EQ(view.integer(kOpacityEnvelopeButton), 0);
        view.ok();
    });
    EXPECT_EQ(instance_->opacityEnv[kColor].envelope, nullptr);
    // With no envelope to edit, the editor must not be opened at all.
    EXPECT_EQ(envelopes().editCount(), 0);
}

// With create failing there is no backup to put back. The slot keeps its envelope with the added
// key, 1 + 1 = 2, rather than losing it.
TEST_F(EnvelopeButtons, AFailedBackupLetsCancelKeepTheEdit) {
    instance_->warpEnv[kColor].envelope = envelopeWithKeys(1);
    host::EnvelopeService failing = *envelopes().record();
    failing.create = [](int *) -> host::EnvelopeHandle { return nullptr; };
    moduleState().services.envelopes = &failing;
    editorAnswers(host::kEditCancelled);
    open([](PanelView &view) {
        EXPECT_TRUE(view.click(kWarpEnvelopeButton));
        view.ok();
    });
    EXPECT_EQ(instance_->warpEnv[kColor].envelope->keyCount, 2);
}

// The second panel starts from what the first one stored, so the box is seen going on with the new
// envelope and off with its deletion.
TEST_F(EnvelopeButtons, TheColorAdjustmentEnvelopeSwitchesColorAdjustmentWithIt) {
    editorAnswers(host::kEditAccepted);
    open([](PanelView &view) {
        EXPECT_TRUE(view.click(kColorAdjustEnvelopeButton));
        EXPECT_EQ(view.integer(kAdjustColorImageBox), 1);
        view.ok();
    });
    EXPECT_EQ(instance_->adjustColor[kColor][kTargetImage], 1);
    editorAnswers(host::kEditDeleted);
    open([](PanelView &view) {
        EXPECT_TRUE(view.click(kColorAdjustEnvelopeButton));
        EXPECT_EQ(view.integer(kAdjustColorImageBox), 0);
        view.ok();
    });
    EXPECT_EQ(instance_->adjustColor[kColor][kTargetImage], 0);
    EXPECT_EQ(instance_->colorAdjustEnv.envelope, nullptr);
}

// Only Diffuse has envelopes, in two of its slots. The velocity button must change from 0 to 1
// with the tab, while the opacity button stays at 0 because Diffuse has none there.
TEST_F(EnvelopeButtons, OnOtherPagesTheButtonsShowTheirChannelsSlots) {
    instance_->velocityEnv[kDiffuse].envelope = envelopeWithKeys(1);
    instance_->channelEnv[kDiffuse].envelope = envelopeWithKeys(1);
    open([](PanelView &view) {
        EXPECT_EQ(view.integer(kVelocityEnvelopeButton), 0);
        EXPECT_TRUE(view.pick(kTabRow, kDiffuse));
        EXPECT_EQ(view.integer(kVelocityEnvelopeButton), 1);
        EXPECT_EQ(view.integer(kChannelEnvelopeButton), 1);
        EXPECT_EQ(view.integer(kOpacityEnvelopeButton), 0);
        view.cancel();
    });
}

}  // namespace
}  // namespace velluto
