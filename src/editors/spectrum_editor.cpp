#include "editors/spectrum_editor.h"

namespace velluto {

void openSpectrumEditor() {}

}  // namespace velluto
