// The table behind levelOfDetail.
#include "hostsim/image_lod.h"

#include <cmath>

namespace hostsim {

// The quadratic L0 + a d + b d^2 through log2 at d = 0, h / 2 and h.
const std::array<LodStretch, kLodTableSize> kLodTable = [] {
    constexpr double h = 1.0 / kLodTableSize;
    std::array<LodStretch, kLodTableSize> table{};
    for (int i = 0; i < kLodTableSize; ++i) {
        const double start = 1.0 + i * h;
        const double l0 = std::log2(start);
        const double toMiddle = std::log2(start + 0.5 * h) - l0;
        const double toEnd = std::log2(start + h) - l0;
        table[i] = {l0, (4.0 * toMiddle - toEnd) / h, 2.0 * (toEnd - 2.0 * toMiddle) / (h * h)};
    }
    return table;
}();

}  // namespace hostsim
