// The progress bar's estimate of the job's time left, and its text.
#include <gtest/gtest.h>

#include <string>

#include "time_left.h"

namespace render {
namespace {

struct LeftCase {
    JobPace pace;
    double fraction, seconds, left;
};

class TimeLeft : public testing::TestWithParam<LeftCase> {};

TEST_P(TimeLeft, IsTheFramesRestAndTheFramesAfterIt) {
    const LeftCase &c = GetParam();
    EXPECT_DOUBLE_EQ(secondsLeft(c.pace, c.fraction, c.seconds), c.left);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TimeLeft,
    testing::Values(
        // A quarter done in 2 s: 6 s more for this frame; 3 frames after it at the mean of 10 s.
        LeftCase{{3, 10.0}, 0.25, 2.0, 6.0 + 30.0},
        // No frame finished yet: the ones after take as long as this one promises (8 s).
        LeftCase{{3, 0.0}, 0.25, 2.0, 6.0 + 24.0},
        // Nothing of this frame done: it counts as a mean frame.
        LeftCase{{2, 5.0}, 0.0, 1.0, 5.0 + 10.0},
        // The last frame, done: nothing left.
        LeftCase{{0, 4.0}, 1.0, 4.0, 0.0},
        // Nothing known at all.
        LeftCase{{5, 0.0}, 0.0, 0.0, -1.0}));

TEST(DurationText, ShowsTheTwoLargestUnits) {
    EXPECT_EQ(durationText(0.0), "0s");
    EXPECT_EQ(durationText(44.6), "45s");
    EXPECT_EQ(durationText(185.0), "3m05s");
    EXPECT_EQ(durationText(3599.4), "59m59s");
    EXPECT_EQ(durationText(7625.0), "2h07m");
    EXPECT_EQ(durationText(-3.0), "0s");
}

}  // namespace
}  // namespace render
