// "Global Render Memory": zero-filled named blocks, found again by name.
#include <gtest/gtest.h>

#include "host/global_memory.h"
#include "hostsim/host.h"

namespace {

// Checks the host's named memory blocks: their zero fill, lookup by name, growth and refused
// sizes. Each test builds a Host, then works through the create and find callbacks of the
// looked-up service. Sizes are read from host.memory(), which sees the same blocks.
const host::GlobalMemoryService *memoryService() {
    return static_cast<const host::GlobalMemoryService *>(
        hostsim::Host::lookup(host::kGlobalMemoryName, host::kServiceUseTransient));
}

TEST(GlobalMemory, CreatesZeroFilledBlocksFoundAgainByName) {
    hostsim::Host host;
    const host::GlobalMemoryService *memory = memoryService();
    ASSERT_NE(memory, nullptr);
    auto *block = static_cast<unsigned char *>(memory->create("Chromavale", 24));
    ASSERT_NE(block, nullptr);
    for (int k = 0; k < 24; ++k) EXPECT_EQ(block[k], 0) << "byte " << k;
    // Writing through the first pointer and reading through find shows that find hands out the
    // block itself and not a copy.
    block[5] = 7;
    EXPECT_EQ(memory->find("Chromavale"), block);
    EXPECT_EQ(static_cast<unsigned char *>(memory->find("Chromavale"))[5], 7);
}

TEST(GlobalMemory, FindOfAnUnknownNameAnswersNull) {
    hostsim::Host host;
    EXPECT_EQ(memoryService()->find("Chromavale"), nullptr);
    EXPECT_EQ(memoryService()->find(nullptr), nullptr);
}

TEST(GlobalMemory, CreatingAnExistingNameAnswersItsBlock) {
    hostsim::Host host;
    void *block = memoryService()->create("Chromavale", 24);
    // A request for 16 bytes fits the existing 24, so the same block comes back and its recorded
    // size does not shrink.
    EXPECT_EQ(memoryService()->create("Chromavale", 16), block);
    EXPECT_EQ(host.memory().blockSize("Chromavale"), 24u);
}

TEST(GlobalMemory, ALargerBlockReplacesTheNameAndKeepsTheOldOneAlive) {
    hostsim::Host host;
    auto *small = static_cast<unsigned char *>(memoryService()->create("Chromavale", 8));
    void *large = memoryService()->create("Chromavale", 64);
    EXPECT_EQ(memoryService()->find("Chromavale"), large);
    small[7] = 1;  // still owned by the host
    EXPECT_EQ(host.memory().blockSize("Chromavale"), 64u);
}

TEST(GlobalMemory, RefusesEmptyBlocks) {
    hostsim::Host host;
    // Sizes 0 and -4 are both refused with null, and the refused name is not registered either.
    EXPECT_EQ(memoryService()->create("Empty", 0), nullptr);
    EXPECT_EQ(memoryService()->create("Negative", -4), nullptr);
    EXPECT_EQ(memoryService()->find("Empty"), nullptr);
}

}  // namespace
