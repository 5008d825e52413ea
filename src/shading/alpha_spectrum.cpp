#include "shading/alpha_spectrum.h"

namespace velluto {

void buildKeyTable(const std::uint8_t *, const std::uint8_t *, const std::uint8_t *,
                   std::uint8_t *table) {
    for (int i = 0; i < kTableSize; ++i) table[i] = 255;
}

void buildSpectrumTables(MapperInstance &, double) {}

double spectrumLookup(const MapperInstance &, int, const double *, const std::int32_t *) {
    return 1.0;
}

void morphKeyColour(MapperInstance &, double) {}

}  // namespace velluto
