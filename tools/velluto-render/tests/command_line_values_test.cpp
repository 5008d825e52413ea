// Option values the command line accepts, and what they stand for.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "command_line_values.h"

namespace render {
namespace {

// Feeds option text to the parsers and checks both things each one gives back: an error text,
// empty on success, and the value written through its last arguments. Byte sizes run from a table,
// while frame ranges and thread counts have a test each.
struct SizeCase {
    const char *text;
    std::uint64_t bytes;
};

void PrintTo(const SizeCase &c, std::ostream *out) {
    *out << c.text;
}

class ByteSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(ByteSizes, ReadUnitsAsPowersOf1024) {
    std::uint64_t bytes = 0;
    EXPECT_EQ(parseByteSize(GetParam().text, bytes), "");
    EXPECT_EQ(bytes, GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ByteSizes,
    testing::Values(SizeCase{"4294967296", 4294967296u}, SizeCase{"512M", 512u << 20},
                    SizeCase{"1.5 GiB", 3u << 29}, SizeCase{"2g", std::uint64_t{2} << 30},
                    SizeCase{"64KiB", 64u << 10}, SizeCase{"1 TiB", std::uint64_t{1} << 40}));

TEST(FrameRanges, TakeTheWholeAllowedRangeAndNegativeFrames) {
    int first = 0, last = 0;
    EXPECT_EQ(parseFrameRange("-1000000-1000000", first, last), "");
    EXPECT_EQ(first, -kMaxFrameNumber);
    EXPECT_EQ(last, kMaxFrameNumber);
    // The first minus is a sign, the second separates the two frames and the third is a sign
    // again, so the range is -5 to -2.
    EXPECT_EQ(parseFrameRange("-5--2", first, last), "");
    EXPECT_EQ(first, -5);
    EXPECT_EQ(last, -2);
}

TEST(ThreadCounts, ZeroMeansOnePerUsableCpuAndTheBoundFollowsTheCpus) {
    int threads = 0;
    EXPECT_EQ(parseThreadCount("0", 6, threads), "");
    EXPECT_EQ(threads, 6);
    // With 6 CPUs the bound is 6 * kThreadsPerCpu: exactly that many passes, one more gives an
    // error.
    EXPECT_EQ(parseThreadCount(std::to_string(6 * kThreadsPerCpu), 6, threads), "");
    EXPECT_NE(parseThreadCount(std::to_string(6 * kThreadsPerCpu + 1), 6, threads), "");
}

}  // namespace
}  // namespace render
