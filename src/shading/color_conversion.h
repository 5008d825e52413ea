// Conversions between RGB and HSV / HSL on 0..255 integers, in place. Hue runs 0..255 for a
// full turn. Intermediates are single precision and every result truncates toward zero.
#pragma once

namespace velluto {

void rgbToHsv(int &r, int &g, int &b);  // (r, g, b) -> (H, S, V)
void hsvToRgb(int &h, int &s, int &v);  // (H, S, V) -> (r, g, b)
void rgbToHsl(int &r, int &g, int &b);  // (r, g, b) -> (H, L, S)
void hslToRgb(int &h, int &l, int &s);  // (H, L, S) -> (r, g, b)

}  // namespace velluto
