// Who releases spectrum blocks and envelopes: records share them by byte copies, the module's
// pool releases what no registered record holds, and repeated loads hold memory flat.
#include <gtest/gtest.h>

#include <string>

#include "fake_host_services.h"
#include "handler/stored_settings.h"
#include "instance_ptr.h"
#include "persistence/object_stream.h"
#include "persistence/preset_file.h"
#include "record/instance_lifecycle.h"
#include "record/record_ownership.h"
#include "record/record_parts.h"
#include "record_helpers.h"
#include "temp_folder.h"

using namespace velluto;

namespace {

// Counts pooled spectrum blocks and live host envelopes around copies, drops and loads, to show
// when a shared part is released. Copying a record copies its pointers, so several records can
// hold one part, and a part may go only when the last registered holder has let go of it. The
// first two tests follow single parts through that rule; the other two repeat a load and expect
// both counts to stay at their level after the first one.
constexpr int kRepeatedLoads = 40;

class RecordOwnership : public FakeHostTest {
  protected:
    // A record with three blocks and two envelopes.
    InstancePtr rich() {
        InstancePtr m = makeInstance();
        testing_records::scramble(*m, 3);
        m->velocityEnv[1].envelope = fake::makeEnvelope(2, 3, 1.0);
        m->channelEnv[5].envelope = fake::makeEnvelope(1, 1, 3.0);
        return m;
    }
};

TEST_F(RecordOwnership, ACopyKeepsTheBlocksItSharesUntilItGoesToo) {
    const std::size_t before = pooledBlockCount();
    MapperInstance *a = createInstance();
    MapperInstance *b = createInstance();
    // Saved before the copy, which overwrites b's pointer and would leave this block out of reach.
    SpectrumBlock *const ownOfB = b->spectra[0];
    copyInstance(*a, *b);  // b's own block now has no holder; it is dropped by nobody
    releaseDroppedBlocks(&ownOfB, 1);
    // The two new records brought two blocks. One was released above, and the other is now shared
    // by a and b.
    EXPECT_EQ(pooledBlockCount(), before + 1);

    destroyInstance(a);
    // b still holds the block a was made with: it stays usable.
    EXPECT_EQ(pooledBlockCount(), before + 1);
    b->spectra[0]->alpha[0] = 7;
    destroyInstance(b);
    EXPECT_EQ(pooledBlockCount(), before);
}

TEST_F(RecordOwnership, DroppedPartsGoOnlyWhenNoRegisteredRecordHoldsThem) {
    InstancePtr m = rich();
    InstancePtr copy = makeInstance();
    copyInstance(*m, *copy);
    // Lists the parts while m still points to them, so they can be offered for release after the
    // records let go.
    const HeldParts held(*m);
    const std::size_t blocks = pooledBlockCount();

    held.drop(hostServices().envelopes);  // both records still hold everything
    EXPECT_EQ(pooledBlockCount(), blocks);
    EXPECT_EQ(host_.liveEnvelopes.size(), 2u);

    {
        MapperInstance unregistered{};
        copyInstance(*m, unregistered);
        // Makes the local record count as a holder until the end of this block.
        const RegisteredRecord guard(unregistered);
        // Lowering the count is enough to give up blocks 1 and 2, although their pointers stay in
        // the array.
        m->spectrumCount = 1;
        copy->spectrumCount = 1;
        m->velocityEnv[1].envelope = copy->velocityEnv[1].envelope = nullptr;
        held.drop(hostServices().envelopes);  // the guarded copy holds them
        EXPECT_EQ(pooledBlockCount(), blocks);
        EXPECT_EQ(host_.liveEnvelopes.size(), 2u);
    }
    held.drop(hostServices().envelopes);
    // Blocks 1 and 2 and the velocity envelope are gone. Block 0 and the channel envelope are
    // still held by both records.
    EXPECT_EQ(pooledBlockCount(), blocks - 2);
    EXPECT_EQ(host_.liveEnvelopes.size(), 1u);
}

TEST_F(RecordOwnership, RepeatedStreamLoadsHoldMemoryFlat) {
    InstancePtr source = rich();
    fake::Stream stream;
    const host::SaveState save = stream.saveState();
    saveInstance(*source, save);

    InstancePtr m = makeInstance();
    std::size_t blocks = 0;
    std::size_t envelopes = 0;
    for (int i = 0; i < kRepeatedLoads; ++i) {
        // Rewinds, so every pass reads the same saved record.
        stream.position = 0;
        const host::LoadState load = stream.loadState();
        loadInstance(*m, load);
        // The baseline is taken after the first load, which replaces the contents m was created
        // with. Leaving three blocks behind on each of the other 39 loads would add 117.
        if (i == 0) {
            blocks = pooledBlockCount();
            envelopes = host_.liveEnvelopes.size();
        }
    }
    EXPECT_EQ(pooledBlockCount(), blocks);
    EXPECT_EQ(host_.liveEnvelopes.size(), envelopes);
}

TEST_F(RecordOwnership, RepeatedPresetLoadsHoldMemoryFlat) {
    InstancePtr source = rich();
    const testsupport::TempFolder folder;
    const std::string file = folder.file("owned.vlt").string();
    // Stops the test here if saving fails, since the loads below need the file.
    ASSERT_EQ(savePresetFile(*source, file.c_str()), "");

    InstancePtr m = makeInstance();
    std::size_t blocks = 0;
    std::size_t envelopes = 0;
    for (int i = 0; i < kRepeatedLoads; ++i) {
        ASSERT_EQ(loadPresetFile(*m, file.c_str()), "");
        if (i == 0) {
            blocks = pooledBlockCount();
            envelopes = host_.liveEnvelopes.size();
        }
    }
    EXPECT_EQ(pooledBlockCount(), blocks);
    EXPECT_EQ(host_.liveEnvelopes.size(), envelopes);
}

}  // namespace
