// Progress bar text, redrawn only when the percentage or the whole seconds left move.
#include "progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "job_console.h"

namespace render {

namespace {
constexpr int kBarWidth = 40;
}

// A console that shows no status is kept as null, so update and finish return at once. The clock
// behind the time left starts here.
ProgressBar::ProgressBar(std::string label, JobConsole *console, JobPace pace)
    : label_(std::move(label)),
      console_(console != nullptr && console->showsStatus() ? console : nullptr),
      pace_(pace),
      start_(std::chrono::steady_clock::now()) {}

bool ProgressBar::stderrIsTerminal() {
    return isatty(fileno(stderr)) != 0;
}

void ProgressBar::update(double fraction) {
    if (console_ == nullptr) return;
    fraction = std::clamp(fraction, 0.0, 1.0);
    // Truncated, so 0.999 gives 99 and only a full 1.0 shows 100.
    const int percent = static_cast<int>(fraction * 100.0);
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double left = secondsLeft(pace_, fraction, elapsed);
    // A negative estimate becomes -1, and the text then leaves out the time.
    const long long wholeLeft = left < 0.0 ? -1 : std::llround(left);
    // lastPercent_ starts at -1, which no percentage equals, so the first call draws.
    if (percent == lastPercent_ && wholeLeft == lastSecondsLeft_) return;
    lastPercent_ = percent;
    lastSecondsLeft_ = wholeLeft;
    // Rounds down: 37 percent fills 14 of the 40 cells.
    const int filled = percent * kBarWidth / 100;
    std::string text = label_ + " [" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "] ";
    char number[8];
    std::snprintf(number, sizeof number, "%3d%%", percent);
    text += number;
    if (wholeLeft >= 0) text += ", " + durationText(left) + " left";
    console_->setStatus(text);
}

// The last values stay stored, so a later update with the same ones would not redraw the bar.
void ProgressBar::finish() {
    if (console_ == nullptr) return;
    console_->clearStatus();
}

}  // namespace render
