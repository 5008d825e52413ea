// A frame's progress bar with the job's time left, drawn as the job console's status line;
// silent when the console draws none (standard error is not a terminal).
#pragma once

#include <chrono>
#include <string>

#include "time_left.h"

namespace render {

class JobConsole;

class ProgressBar {
  public:
    // `console`: where to draw; null draws nothing. `pace`: the job around this frame.
    ProgressBar(std::string label, JobConsole *console, JobPace pace = {});
    void update(double fraction);
    // Takes the bar off the screen; the frame's log line tells the rest.
    void finish();

    static bool stderrIsTerminal();

  private:
    std::string label_;
    JobConsole *console_;
    JobPace pace_;
    std::chrono::steady_clock::time_point start_;
    int lastPercent_ = -1;
    long long lastSecondsLeft_ = -1;
};

}  // namespace render
