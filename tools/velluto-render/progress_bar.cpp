// Progress bar drawing with carriage returns, redrawn only when the percentage moves.
#include "progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace render {

namespace {
constexpr int kBarWidth = 40;
}

ProgressBar::ProgressBar(std::string label, bool enabled)
    : label_(std::move(label)), enabled_(enabled) {}

bool ProgressBar::stderrIsTerminal() {
    return isatty(fileno(stderr)) != 0;
}

// Fractions outside 0 to 1 are clamped. The percentage is truncated, so 0.999 still shows 99% and
// 100% waits for a full 1.0.
void ProgressBar::update(double fraction) {
    if (!enabled_) return;
    const int percent = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100.0);
    if (percent == lastPercent_) return;
    lastPercent_ = percent;
    // At 37 percent, 37 * 40 / 100 gives 14 marks and 26 dots. The two always add up to kBarWidth,
    // so a redraw covers the old bar.
    const int filled = percent * kBarWidth / 100;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kBarWidth - filled), '.');
    std::fprintf(stderr, "\r%s [%s] %3d%%", label_.c_str(), bar.c_str(), percent);
    std::fflush(stderr);
}

void ProgressBar::finish() {
    if (!enabled_) return;
    update(1.0);
    std::fputc('\n', stderr);
}

}  // namespace render
