/*
 * Each of the four conversions leaves its three arguments exactly as passed.
 */
#include "shading/colour_conversion.h"

namespace velluto {

void rgbToHsv(int &, int &, int &) {}
void hsvToRgb(int &, int &, int &) {}
void rgbToHsl(int &, int &, int &) {}
void hslToRgb(int &, int &, int &) {}

}  // namespace velluto
