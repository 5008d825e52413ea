// The estimate of a job's time left that the progress bar shows.
#pragma once

#include <string>

namespace render {

struct JobPace {
    long long framesAfter = 0;     // frames still to render after the current one
    double secondsPerFrame = 0.0;  // mean of the frames finished so far; 0: none yet
};

// Seconds left: the rest of the current frame (from its pace so far) and the frames after it
// (at the mean of finished frames, else at the current frame's projected length). Negative
// when nothing can be told yet (no frame finished and none of the current frame done).
double secondsLeft(const JobPace &pace, double frameFraction, double frameSeconds);

// "45s", "3m05s", "2h07m": short enough to sit beside the bar.
std::string durationText(double seconds);

}  // namespace render
