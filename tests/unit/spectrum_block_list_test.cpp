// Inserting and deleting spectrum blocks: contents shift in place, the list grows and shrinks
// at its end, and a full list or a failed allocation changes nothing.
#include <gtest/gtest.h>

#include <vector>

#include "instance_ptr.h"
#include "panel/spectrum/spectrum_block_list.h"
#include "record/record_ownership.h"

using namespace velluto;

namespace {

// A record whose blocks are told apart by the first position byte: 'P', 'Q', 'R', ...
class BlockList : public testing::Test {
  protected:
    // Also called in mid-test to start over: assigning `record_` lets go of the previous record.
    void SetUp() override { record_ = makeInstance(); }
    // Expects a fresh record, which already has block 0; the others are allocated here. A second
    // call on the same record would overwrite their pointers and leak them.
    void fill(const char *marks) {
        for (int b = 0; marks[b] != '\0'; ++b) {
            if (b > 0) record_->spectra[b] = allocateSpectrumBlock();
            record_->spectra[b]->position[0] = static_cast<std::uint8_t>(marks[b]);
            record_->spectrumCount = b + 1;
        }
    }
    std::string marks() const {
        std::string s;
        for (int b = 0; b < record_->spectrumCount; ++b)
            s += static_cast<char>(record_->spectra[b]->position[0]);
        return s;
    }
    InstancePtr record_;
};

// Passed to `insertBlockCopy` in place of its allocator to play out a failed allocation.
SpectrumBlock *noMemory() {
    return nullptr;
}

// Both results start from `before`, not from one another.
struct ShiftCase {
    const char *before;
    int current;
    const char *afterAdd, *afterDelete;
};

// For "PQR" at 1, inserting gives P Q Q R: R moves into the new last block and Q is copied up.
// Deleting gives P R: R moves down and the last block is dropped.
TEST_F(BlockList, InsertCopiesTheCurrentBlockAndDeleteShiftsDown) {
    const ShiftCase cases[] = {
        {"PQR", 0, "PPQR", "QR"},
        {"PQR", 1, "PQQR", "PR"},
        {"PQR", 2, "PQRR", "PQ"},
        {"P", 0, "PP", "P"},
    };
    for (const ShiftCase &c : cases) {
        SCOPED_TRACE(std::string(c.before) + " at " + std::to_string(c.current));
        SetUp();
        fill(c.before);
        // The pointers are copied out before the insertion, since the list itself is about to
        // change.
        std::vector<SpectrumBlock *> pointers(record_->spectra,
                                              record_->spectra + record_->spectrumCount);
        EXPECT_EQ(insertBlockCopy(*record_, c.current), AddBlockResult::Added);
        EXPECT_EQ(marks(), c.afterAdd);
        // The blocks that were there keep their places; the new one joins at the end.
        for (std::size_t b = 0; b < pointers.size(); ++b)
            EXPECT_EQ(record_->spectra[b], pointers[b]);

        SetUp();
        fill(c.before);
        SpectrumBlock *last = record_->spectra[record_->spectrumCount - 1];
        // The block handed back is the last one, not the one at `current`, because contents move
        // and pointers stay. A single block cannot be deleted, so the answer is then null.
        SpectrumBlock *dropped = deleteBlock(*record_, c.current);
        EXPECT_EQ(marks(), c.afterDelete);
        if (std::string(c.before).size() == 1) {
            EXPECT_EQ(dropped, nullptr);
        } else {
            EXPECT_EQ(dropped, last);
            EXPECT_EQ(record_->spectra[record_->spectrumCount], nullptr);
            // The list no longer holds the dropped block, so the caller has to release it.
            releaseDroppedBlocks(&dropped, 1);
        }
    }
}

TEST_F(BlockList, AFullListOrAFailedAllocationChangesNothing) {
    fill("PQ");
    EXPECT_EQ(insertBlockCopy(*record_, 0, noMemory), AddBlockResult::NoMemory);
    EXPECT_EQ(marks(), "PQ");
    EXPECT_EQ(record_->spectra[2], nullptr);

    for (int b = 2; b < kSpectrumCapacity; ++b) {
        record_->spectra[b] = allocateSpectrumBlock();
        record_->spectra[b]->position[0] = 'Z';
    }
    // The count is set by hand once every slot has a block.
    record_->spectrumCount = kSpectrumCapacity;
    SpectrumBlock *lastBefore = record_->spectra[kSpectrumCapacity - 1];
    EXPECT_EQ(insertBlockCopy(*record_, 0), AddBlockResult::ListFull);
    EXPECT_EQ(record_->spectrumCount, kSpectrumCapacity);
    EXPECT_EQ(record_->spectra[kSpectrumCapacity - 1], lastBefore);
    // A shift begun before the capacity check would have put 'P' here.
    EXPECT_EQ(record_->spectra[1]->position[0], 'Q');
}

}  // namespace
