#include "panel/previews.h"

namespace velluto {

void refreshPreviews() {}

}  // namespace velluto
