// Time-left arithmetic and its text.
#include "time_left.h"

#include <cmath>
#include <cstdio>

namespace render {

namespace {
constexpr long long kSecondsPerMinute = 60;
constexpr long long kSecondsPerHour = 3600;
}  // namespace

double secondsLeft(const JobPace &pace, double frameFraction, double frameSeconds) {
    double frameLength = pace.secondsPerFrame;
    if (frameFraction > 0.0) {
        // 2 s spent on a quarter of the frame projects 8 s for all of it.
        frameLength = frameSeconds / frameFraction;
    } else if (frameLength <= 0.0) {
        return -1.0;
    }
    const double afterLength = pace.secondsPerFrame > 0.0 ? pace.secondsPerFrame : frameLength;
    // At fraction 0 the seconds already spent are not subtracted: a full frame is still ahead.
    const double rest = frameFraction > 0.0 ? frameLength - frameSeconds : frameLength;
    // A fraction above 1 makes the rest negative; the clamp keeps it from shortening the later
    // frames' share.
    return std::fmax(0.0, rest) + static_cast<double>(pace.framesAfter) * afterLength;
}

std::string durationText(double seconds) {
    // Rounded before the unit is chosen, so 59.6 reads 1m00s, not 60s.
    const long long whole = std::llround(std::fmax(0.0, seconds));
    char text[32];
    if (whole < kSecondsPerMinute) {
        std::snprintf(text, sizeof text, "%llds", whole);
    } else if (whole < kSecondsPerHour) {
        std::snprintf(text, sizeof text, "%lldm%02llds", whole / kSecondsPerMinute,
                      whole % kSecondsPerMinute);
    } else {
        // Leftover seconds are dropped, not rounded: 7625 leaves 425 past two hours, giving 07m.
        std::snprintf(text, sizeof text, "%lldh%02lldm", whole / kSecondsPerHour,
                      whole % kSecondsPerHour / kSecondsPerMinute);
    }
    return text;
}

}  // namespace render
