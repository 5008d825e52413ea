// Preparing skipped frames costs the plug-in's newTime per frame and instance (microseconds);
// a long way is still checked for an interruption now and then.
#include "sequence_cursor.h"

#include "interruption.h"

namespace render {

namespace {
constexpr long long kFramesBetweenInterruptChecks = 256;
}

SequenceCursor::SequenceCursor(ShadeHook &hook, int start, double rate)
    : hook_(hook), next_(start), rate_(rate) {}

bool SequenceCursor::advanceTo(int frame) {
    for (long long passed = 0; next_ <= frame; ++next_, ++passed) {
        if (passed % kFramesBetweenInterruptChecks == 0 && passed > 0 &&
            tools::interruptionSignal() != 0) {
            return false;
        }
        const int f = static_cast<int>(next_);
        hook_.prepareFrame(f, f / rate_);
    }
    return true;
}

}  // namespace render
