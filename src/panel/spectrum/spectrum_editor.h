// The modal alpha spectrum editor, opened by the main panel's "Edit Spectrum" button.
#pragma once

namespace velluto {

void openSpectrumEditor();

}  // namespace velluto
