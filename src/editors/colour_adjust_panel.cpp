/*
 * Opening this panel does nothing: the call returns at once, its argument unused.
 */
#include "editors/colour_adjust_panel.h"

namespace velluto {

void openColourAdjustPanel(int) {}

}  // namespace velluto
