#include "shading/composite.h"

namespace velluto {

void composite(int, const Rgb &, Rgb &) {}

}  // namespace velluto
