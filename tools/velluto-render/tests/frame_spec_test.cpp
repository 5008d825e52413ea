// Frame specifications as farm tools write them, the frames they select, and the slices of
// them that --chunk hands to one task.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "command_line_values.h"
#include "frame_selection.h"
#include "frame_spec.h"

namespace render {
namespace {

// An empty list can stand for a refusal because the accepted texts in the table name at least one
// frame each.
struct SpecCase {
    const char *text;
    std::vector<int> frames;  // empty: refused
};

// GoogleTest finds this by argument-dependent lookup and prints the specification in a failure,
// where it would otherwise dump the struct's bytes.
void PrintTo(const SpecCase &c, std::ostream *out) {
    *out << '"' << c.text << '"';
}

class FrameSpecs : public testing::TestWithParam<SpecCase> {};

TEST_P(FrameSpecs, SelectTheFramesTheyNameOrAreRefusedInOneLine) {
    // The list starts with a stray 99, so an accepted text must replace what the caller had there;
    // appending to it would fail the comparison.
    std::vector<int> frames{99};
    const std::string error = parseFrameSpec(GetParam().text, frames);
    if (GetParam().frames.empty()) {
        EXPECT_EQ(error.rfind("--frames: expected ", 0), 0u) << error;
        // The message must quote the text exactly as given, blanks included, so that the user can
        // find it in a long farm command.
        EXPECT_NE(error.find(std::string("got \"") + GetParam().text + "\""), std::string::npos)
            << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    } else {
        EXPECT_EQ(error, "");
        EXPECT_EQ(frames, GetParam().frames);
    }
}

// A minus at the start of a number is its sign and the next one separates the range: -2-1 runs
// from -2 to 1, and -5--3 from -5 to -3. The step counts from the first frame and need not reach
// the last: 1-9x4 gives 1, 5, 9, and 2-3x5 gives just 2. The bounds are inclusive, so 1000000
// passes and 1000001 does not. Blanks and plus signs are refused wherever they stand.
INSTANTIATE_TEST_SUITE_P(
    Table, FrameSpecs,
    testing::Values(SpecCase{"7", {7}}, SpecCase{"0", {0}}, SpecCase{"-3", {-3}},
                    SpecCase{"1-5", {1, 2, 3, 4, 5}}, SpecCase{"4-4", {4}},
                    SpecCase{"-2-1", {-2, -1, 0, 1}}, SpecCase{"-5--3", {-5, -4, -3}},
                    SpecCase{"1-10x3", {1, 4, 7, 10}}, SpecCase{"1-9x4", {1, 5, 9}},
                    SpecCase{"2-3x5", {2}}, SpecCase{"-4-4x4", {-4, 0, 4}},
                    SpecCase{"1-10,15,20-30x5", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20, 25, 30}},
                    // Order and overlaps do not matter: rising, each frame once.
                    SpecCase{"9,3,5-6", {3, 5, 6, 9}}, SpecCase{"1-4,3-6", {1, 2, 3, 4, 5, 6}},
                    SpecCase{"5,5,5", {5}}, SpecCase{"1-6x2,2-6x2", {1, 2, 3, 4, 5, 6}},
                    SpecCase{"1000000", {1000000}}, SpecCase{"-1000000", {-1000000}},
                    SpecCase{"999999-1000000x7", {999999}},
                    // Refused.
                    SpecCase{"", {}}, SpecCase{",", {}}, SpecCase{"1,", {}}, SpecCase{",1", {}},
                    SpecCase{"1,,2", {}}, SpecCase{"one", {}}, SpecCase{"5-2", {}},
                    SpecCase{"1-", {}}, SpecCase{"-", {}}, SpecCase{"1-5x", {}},
                    SpecCase{"1-5x0", {}}, SpecCase{"1-5x-1", {}}, SpecCase{"1-5x+2", {}},
                    SpecCase{"1x2", {}}, SpecCase{"1-5x2x2", {}}, SpecCase{"1-5y2", {}},
                    SpecCase{"1-5 ", {}}, SpecCase{" 1", {}}, SpecCase{"1, 2", {}},
                    SpecCase{"1;2", {}}, SpecCase{"+3", {}}, SpecCase{"1000001", {}},
                    SpecCase{"-1000001", {}}, SpecCase{"1-1000001", {}}, SpecCase{"2147483648", {}},
                    SpecCase{"1-5x2000001", {}}, SpecCase{"1.5", {}}, SpecCase{"0x10", {}}));

// 2147483647 still fits a 32-bit int, so it is the frame bound that refuses it. The whole sentence
// is pinned here, whereas the table checks only its start and the quoted text.
TEST(FrameSpecs, KeepTodaysWordingForARangeOutOfBounds) {
    std::vector<int> frames;
    EXPECT_NE(parseFrameSpec("2147483647", frames)
                  .find("--frames: expected a frame N or a range A-B with A <= B, frames within "
                        "-1000000..1000000, got \"2147483647\""),
              std::string::npos);
}

// The limit counts frames as named, before duplicates are merged. One full range names 2,000,001
// frames; the loop adds eight more, and nine copies are too many although they select no new
// frame.
TEST(FrameSpecs, AListNamingTooManyFramesIsRefusedBeforeItIsWalked) {
    std::string text = "-1000000-1000000";
    for (int i = 0; i < 8; ++i) text += ",-1000000-1000000";
    std::vector<int> frames;
    EXPECT_EQ(parseFrameSpec(text, frames).rfind("--frames: expected at most ", 0), 0u);
    // The whole range once, or eight times, is allowed.
    text = "-1000000-1000000";
    // One range plus seven makes eight copies, which are accepted.
    for (int i = 0; i < 7; ++i) text += ",-1000000-1000000";
    EXPECT_EQ(parseFrameSpec(text, frames), "");
    // The eight copies collapse into one set: the frames below zero, those above it, and zero
    // itself.
    EXPECT_EQ(frames.size(), 2u * kMaxFrameNumber + 1);
}

// `index` counts from 1, as K does in K/N, and `slice` is what that chunk must hold.
struct ChunkCase {
    std::vector<int> frames;
    int index, count;
    std::vector<int> slice;
};

class Chunks : public testing::TestWithParam<ChunkCase> {};

TEST_P(Chunks, AreConsecutiveAndDifferInSizeByOneAtMost) {
    const ChunkCase &c = GetParam();
    EXPECT_EQ(chunkOf(c.frames, c.index, c.count), c.slice);
}

// The remainder goes to the earliest chunks, one frame each. Ten frames in four chunks are two
// each with two over, so the sizes are 3, 3, 2, 2. Slices go by position in the list and not by
// frame number: 1, 5, 9, 20 in three chunks splits into {1, 5}, {9}, {20}. With more chunks than
// frames the last ones are empty.
INSTANTIATE_TEST_SUITE_P(
    Table, Chunks,
    testing::Values(ChunkCase{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 1, 4, {1, 2, 3}},
                    ChunkCase{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 4, 4, {10, 11, 12}},
                    ChunkCase{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1, 4, {1, 2, 3}},
                    ChunkCase{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 2, 4, {4, 5, 6}},
                    ChunkCase{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 3, 4, {7, 8}},
                    ChunkCase{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 4, 4, {9, 10}},
                    ChunkCase{{1, 5, 9, 20}, 2, 3, {9}}, ChunkCase{{1, 5}, 1, 1, {1, 5}},
                    ChunkCase{{1, 2}, 2, 4, {2}}, ChunkCase{{1, 2}, 3, 4, {}},
                    ChunkCase{{1, 2}, 4, 4, {}}));

// The list holds 17 frames, -3 to 29 in steps of 2, so counts from 18 to 20 also cover empty
// chunks. Joining the slices in order and comparing with the list catches a frame that is lost,
// repeated or out of place.
TEST(Chunks, TogetherCoverEveryFrameOnceInOrder) {
    std::vector<int> frames;
    for (int f = -3; f <= 30; f += 2) frames.push_back(f);
    for (int count = 1; count <= 20; ++count) {
        std::vector<int> joined;
        for (int k = 1; k <= count; ++k) {
            const std::vector<int> slice = chunkOf(frames, k, count);
            joined.insert(joined.end(), slice.begin(), slice.end());
        }
        EXPECT_EQ(joined, frames) << count << " chunks";
    }
}

struct ChunkTextCase {
    const char *text;
    int index, count;  // 0: refused
};

class ChunkTexts : public testing::TestWithParam<ChunkTextCase> {};

TEST_P(ChunkTexts, AreKOfN) {
    // Both start at -1, a value no accepted case expects, so a parser that reports success without
    // setting them is noticed.
    int index = -1, count = -1;
    const std::string error = parseChunk(GetParam().text, index, count);
    // K is at least 1 in a valid text, which leaves 0 free to mark a refusal.
    if (GetParam().index == 0) {
        EXPECT_EQ(error.rfind("--chunk: expected K/N with 1 <= K <= N", 0), 0u) << error;
    } else {
        EXPECT_EQ(error, "");
        EXPECT_EQ(index, GetParam().index);
        EXPECT_EQ(count, GetParam().count);
    }
}

// 1/99999999999 does satisfy K <= N, but the count does not fit a 32-bit int, so it must be
// refused and not wrapped to some smaller count. Signs are refused even where the value would be
// in range, as in 1/+4.
INSTANTIATE_TEST_SUITE_P(Table, ChunkTexts,
                         testing::Values(ChunkTextCase{"1/4", 1, 4}, ChunkTextCase{"4/4", 4, 4},
                                         ChunkTextCase{"1/1", 1, 1}, ChunkTextCase{"0/4", 0, 0},
                                         ChunkTextCase{"5/4", 0, 0}, ChunkTextCase{"-1/4", 0, 0},
                                         ChunkTextCase{"1/-4", 0, 0}, ChunkTextCase{"1/+4", 0, 0},
                                         ChunkTextCase{"1/0", 0, 0}, ChunkTextCase{"1", 0, 0},
                                         ChunkTextCase{"1/", 0, 0}, ChunkTextCase{"/4", 0, 0},
                                         ChunkTextCase{"1/4/2", 0, 0}, ChunkTextCase{"1 / 4", 0, 0},
                                         ChunkTextCase{"", 0, 0},
                                         ChunkTextCase{"1/99999999999", 0, 0}));

// 10-20x5 selects 10, 15, 20, and the third of three chunks is 20 alone. firstAsked and askedCount
// describe the selection before it was cut, and the sequence still starts at the scene's frame 1.
// Chunks of one job thus agree on these values.
TEST(FrameSelections, CountTheSequenceFromTheScenesFirstFrameWhateverTheChunk) {
    const FrameRange scene{1, 24, 24.0};
    FrameSelection selection;
    ASSERT_EQ(selectFrames(scene, std::string("10-20x5"), std::string("3/3"), selection), "");
    EXPECT_EQ(selection.frames, std::vector<int>{20});
    EXPECT_EQ(selection.sequenceStart, 1);
    EXPECT_EQ(selection.firstAsked, 10);
    EXPECT_EQ(selection.askedCount, 3u);
    EXPECT_TRUE(selection.numbered);
}

// -2-8 names 11 frames, so the halves hold six and five: -2 to 3, then 4 to 8. The sequence starts
// at the lower of the scene's first frame and the first frame asked for, here -2, even though this
// chunk begins at 4.
TEST(FrameSelections, StartTheSequenceAtAFrameAskedForBeforeTheScenes) {
    const FrameRange scene{5, 24, 24.0};
    FrameSelection selection;
    ASSERT_EQ(selectFrames(scene, std::string("-2-8"), std::string("2/2"), selection), "");
    EXPECT_EQ(selection.frames, (std::vector<int>{4, 5, 6, 7, 8}));
    EXPECT_EQ(selection.sequenceStart, -2);
}

// Numbering follows the frames asked for, not the chunk's size. A one-frame chunk of four frames
// needs numbered files, or the four tasks would write to the same name; asking for frame 3 alone
// does not.
TEST(FrameSelections, NumberTheFilesOfAOneFrameChunkOfASequence) {
    const FrameRange scene{1, 4, 24.0};
    FrameSelection selection;
    ASSERT_EQ(selectFrames(scene, std::nullopt, std::string("2/4"), selection), "");
    EXPECT_EQ(selection.frames, std::vector<int>{2});
    EXPECT_TRUE(selection.numbered);
    // The same object is filled a second time, so selectFrames must also reset `numbered`, which
    // the first call left true.
    ASSERT_EQ(selectFrames(scene, std::string("3"), std::nullopt, selection), "");
    EXPECT_FALSE(selection.numbered);
}

// With neither option the selection is the scene's range, both ends included.
TEST(FrameSelections, WithoutOptionsAreTheScenesRange) {
    const FrameRange scene{3, 6, 24.0};
    FrameSelection selection;
    ASSERT_EQ(selectFrames(scene, std::nullopt, std::nullopt, selection), "");
    EXPECT_EQ(selection.frames, (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(selection.sequenceStart, 3);
}

}  // namespace
}  // namespace render
