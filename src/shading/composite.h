// The thirteen composite modes that lay a texture value over a channel's current value.
#pragma once

#include "shading/vec3.h"

namespace velluto {

// Overwrites `value` with the composite of `old` (the channel's value) and `value`. Modes
// outside 0..12 leave `value` as it is (as Normal does).
void composite(int mode, const Rgb &old, Rgb &value);

}  // namespace velluto
