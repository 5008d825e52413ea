// The main panel's two preview canvases: the texture image and the alpha image.
#pragma once

namespace velluto {

// Asks both preview canvases of the open main panel to redraw.
void refreshPreviews();

}  // namespace velluto
