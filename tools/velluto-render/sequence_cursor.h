// Frame preparation in sequence order. The plug-in keeps state from one prepared frame to the
// next (texture motion adds up per prepared frame), so a run that starts in the middle of a
// sequence, or skips frames, prepares every frame in between without shading it: frame N then
// sees the state a run over the whole sequence reaches at N.
#pragma once

#include "shade_hook.h"

namespace render {

class SequenceCursor {
  public:
    // `start`: the sequence's first frame; `rate`: frames per second.
    SequenceCursor(ShadeHook &hook, int start, double rate);

    // Prepares every frame after the last prepared one up to `frame`, in order, `frame` last.
    // Frames at or before the last prepared one are not prepared again. False when the run
    // was interrupted on the way; `frame` is then not prepared.
    bool advanceTo(int frame);
    // The next frame advanceTo prepares.
    long long next() const { return next_; }

  private:
    ShadeHook &hook_;
    long long next_;  // the next frame to prepare; wide, so that it may pass the last int
    double rate_;
};

}  // namespace render
