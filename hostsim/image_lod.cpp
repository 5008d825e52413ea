// The table behind levelOfDetail.
#include "hostsim/image_lod.h"

#include <cmath>

namespace hostsim {

const LodTable kLodTable = [] {
    LodTable table{};
    for (int i = 0; i < kLodTableSize; ++i) {
        const double start = 1.0 + static_cast<double>(i) / kLodTableSize;
        table.log2Start[i] = std::log2(start);
        table.invStart[i] = 1.0 / start;
    }
    return table;
}();

}  // namespace hostsim
