// The main panel's controls, numbered in the order they are created (main_controls.def).
#pragma once

namespace velluto {

enum ControlId : int {
#define VELLUTO_CONTROL(id, ...) id,
#include "panel/main_controls.def"
#undef VELLUTO_CONTROL
    kControlCount,
};

}  // namespace velluto
