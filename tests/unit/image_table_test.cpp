// The image table: its entries after a rebuild and an addition, lookups, and name resolution.
#include <gtest/gtest.h>

#include <string>

#include "fake_host_services.h"
#include "services/image_table.h"

using namespace velluto;

namespace {

// Checks the table of images offered for choice and the resolution of stored file names, both
// against a fake host whose image list each test fills. The table holds "(none)" at index 0, then
// the host's images in their order, then an entry for loading another. It is a snapshot: changes
// to the host's list show only after rebuildImageTable or addLoadedImage. Name resolution works on
// the host's own list instead, and asks the host to load a file it does not find there.
class ImageTable : public FakeHostTest {};

// The count leaves out the load entry and the shown count includes it, so the load entry's index
// equals the count. Names past it, below zero or at the slot limit are null.
TEST_F(ImageTable, EmptyListHoldsNoneAndLoadEntry) {
    rebuildImageTable();
    EXPECT_EQ(imageTableCount(), 1);
    EXPECT_EQ(imageTableCountShown(), 2);
    EXPECT_STREQ(imageTableName(0), "(none)");
    EXPECT_STREQ(imageTableName(1), "(load image)");
    EXPECT_EQ(imageTableName(2), nullptr);
    EXPECT_EQ(imageTableName(-1), nullptr);
    EXPECT_EQ(imageTableName(kImageTableSlots), nullptr);
}

TEST_F(ImageTable, ListsHostImagesInOrder) {
    host_.images = {{"wood", "C:\\img\\wood.iff"}, {"rust", "C:\\img\\rust.iff"}};
    rebuildImageTable();
    EXPECT_EQ(imageTableCount(), 3);
    EXPECT_STREQ(imageTableName(1), "wood");
    EXPECT_STREQ(imageTableName(2), "rust");
    EXPECT_STREQ(imageTableName(3), "(load image)");
    // Entry 2 is host image 1, because "(none)" shifts the host's images by one.
    EXPECT_EQ(imageTableImage(2), fake::handleOf(1));
}

// An addition does not look for duplicates, so image 0 stands at entries 1 and 3 and the search
// must return 1. A null or unknown handle gives 0, the index of "(none)".
TEST_F(ImageTable, FindsLowestIndexAndNoneForZero) {
    host_.images = {{"a", "a.iff"}, {"b", "b.iff"}};
    rebuildImageTable();
    ASSERT_TRUE(addLoadedImage(fake::handleOf(0)));  // the same image now stands twice
    EXPECT_EQ(findImageEntry(fake::handleOf(0)), 1);
    EXPECT_EQ(findImageEntry(fake::handleOf(1)), 2);
    EXPECT_EQ(findImageEntry(nullptr), 0);
    EXPECT_EQ(findImageEntry(fake::handleOf(9)), 0);
}

TEST_F(ImageTable, AdditionRenamesLoadEntry) {
    host_.images = {{"a", "a.iff"}, {"b", "b.iff"}};
    rebuildImageTable();
    // The host gets the image first, as after a load. The table still lists two images until the
    // addition.
    host_.images.push_back({"c", "c.iff"});
    ASSERT_TRUE(addLoadedImage(fake::handleOf(2)));
    // The new image takes index 3, where the load entry stood, and the load entry moves to 4 with
    // a differently capitalised name. A rebuild brings the first spelling back.
    EXPECT_EQ(imageTableCount(), 4);
    EXPECT_STREQ(imageTableName(3), "c");
    EXPECT_STREQ(imageTableName(4), "(Load Image)");
    EXPECT_EQ(imageTableName(5), nullptr);
    rebuildImageTable();
    EXPECT_STREQ(imageTableName(4), "(load image)");
}

// The limit leaves 1021 images plus "(none)", hence a count of 1022, with the load entry at index
// 1022. Images beyond that are dropped without an error.
TEST_F(ImageTable, ListsAtMost1021HostImages) {
    for (int i = 0; i < 1100; ++i) {
        host_.images.push_back({"image" + std::to_string(i), "f" + std::to_string(i)});
    }
    rebuildImageTable();
    EXPECT_EQ(imageTableCount(), 1022);
    EXPECT_STREQ(imageTableName(1021), "image1020");
    EXPECT_STREQ(imageTableName(1022), "(load image)");
    EXPECT_EQ(imageTableName(1023), nullptr);
    // A full table refuses an addition and keeps its load entry.
    EXPECT_FALSE(addLoadedImage(fake::handleOf(1050)));
    EXPECT_EQ(imageTableCount(), 1022);
    EXPECT_STREQ(imageTableName(1022), "(load image)");
}

// With 1020 images one place is left. The addition takes index 1021 and pushes the load entry to
// 1022, after which the table is full and refuses even an image it already lists.
TEST_F(ImageTable, AdditionFillsTheLastFreeSlot) {
    for (int i = 0; i < 1020; ++i) host_.images.push_back({"i", "f" + std::to_string(i)});
    rebuildImageTable();
    host_.images.push_back({"last", "last.iff"});
    ASSERT_TRUE(addLoadedImage(fake::handleOf(1020)));
    EXPECT_EQ(imageTableCount(), 1022);
    EXPECT_STREQ(imageTableName(1022), "(Load Image)");
    EXPECT_EQ(imageTableName(1023), nullptr);
    EXPECT_FALSE(addLoadedImage(fake::handleOf(0)));
}

// Image 1099 could never be in the table, so finding it without a load request shows that the
// host's whole list is searched.
TEST_F(ImageTable, ResolvesImagesBeyondTheListedOnes) {
    for (int i = 0; i < 1100; ++i) host_.images.push_back({"i", "f" + std::to_string(i)});
    EXPECT_EQ(resolveImageName("f1099"), fake::handleOf(1099));
    EXPECT_TRUE(host_.loadRequests.empty());
}

// A stored file name with the image it must give, and whether the host must have been asked to
// load it.
struct ResolveCase {
    const char *name;
    const char *stored;
    std::size_t expectedIndex;  // into the host's list after resolution; SIZE_MAX for none
    bool expectLoad;
};

class ImageResolution : public FakeHostTest, public ::testing::WithParamInterface<ResolveCase> {};

// A request counts even if the load fails, so the result and the request are checked separately.
TEST_P(ImageResolution, FindsLoadsOrGivesNone) {
    const ResolveCase &c = GetParam();
    host_.images = {{"a", "dup.iff"}, {"b", "one.iff"}, {"c", "dup.iff"}};
    host_.loadableFiles = {"new.iff"};
    const host::ImageHandle got = resolveImageName(c.stored);
    if (c.expectedIndex == SIZE_MAX) {
        EXPECT_EQ(got, nullptr);
    } else {
        EXPECT_EQ(got, fake::handleOf(c.expectedIndex));
    }
    EXPECT_EQ(!host_.loadRequests.empty(), c.expectLoad);
}

// The host starts with three images, so a file loaded on request becomes index 3. "dup.iff" stands
// at 0 and 2, and the later one wins. "ONE.iff" matches nothing, is requested and cannot be
// loaded. An empty name gives none without a request.
INSTANTIATE_TEST_SUITE_P(
    Names, ImageResolution,
    ::testing::Values(ResolveCase{"Empty", "", SIZE_MAX, false},
                      ResolveCase{"Matching", "one.iff", 1, false},
                      ResolveCase{"DuplicateTakesLaterListed", "dup.iff", 2, false},
                      ResolveCase{"CaseSensitive", "ONE.iff", SIZE_MAX, true},
                      ResolveCase{"UnknownLoads", "new.iff", 3, true},
                      ResolveCase{"UnloadableGivesNone", "gone.iff", SIZE_MAX, true}),
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

// The load adds the image to the host's list, so the second call finds it there and the request
// count stays at 1.
TEST_F(ImageTable, LoadedImageIsFoundByTheNextResolution) {
    host_.loadableFiles = {"new.iff"};
    const host::ImageHandle first = resolveImageName("new.iff");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(resolveImageName("new.iff"), first);
    EXPECT_EQ(host_.loadRequests.size(), 1u);
}

TEST_F(ImageTable, RefreshCutsLongFileNames) {
    const std::string longName(300, 'x');
    host_.images = {{"long", longName}};
    char field[kImageNameSize];
    // Fills the field with a letter so that a missing terminator would show: 300 characters must
    // be cut to 255 and still end in a zero.
    std::memset(field, 'q', sizeof field);
    storeImageFileName(field, fake::handleOf(0));
    EXPECT_EQ(std::string(field), std::string(255, 'x'));
    storeImageFileName(field, nullptr);
    EXPECT_STREQ(field, "");
}

}  // namespace
