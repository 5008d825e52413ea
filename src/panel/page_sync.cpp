#include "panel/page_sync.h"

namespace velluto {

void readBackPage(int) {}
void loadPage(int) {}
void refreshPage() {}

}  // namespace velluto
