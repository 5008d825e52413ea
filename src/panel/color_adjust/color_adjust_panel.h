// The modal colour adjustment panel, opened by the main panel's two "Edit Color" buttons.
#pragma once

namespace velluto {

// Opens the panel for the current channel's texture image (target 0) or alpha image (1).
void openColorAdjustPanel(int target);

}  // namespace velluto
