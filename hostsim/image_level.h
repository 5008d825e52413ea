// One resolution level of a decoded image: flat, read-only RGBA and luminance arrays.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

namespace hostsim {

// Rec. 709 luminance weights, applied to the stored values as they are.
inline constexpr float kLumaRed = 0.2126f;
inline constexpr float kLumaGreen = 0.7152f;
inline constexpr float kLumaBlue = 0.0722f;

// RGB padded to four floats so that a texel is one aligned 16-byte load.
struct alignas(16) Texel {
    float r;
    float g;
    float b;
    float pad;  // kept at 0
};

// Texel arithmetic works on all four lanes alike; with GCC or Clang one texel is one vector
// register (the lookups are mostly this arithmetic).
#if defined(__GNUC__)
using TexelLanes = float __attribute__((vector_size(16)));
inline TexelLanes lanesOf(const Texel &p) {
    TexelLanes v;
    std::memcpy(&v, &p, sizeof v);
    return v;
}
inline Texel texelOf(TexelLanes v) {
    Texel p{};
    std::memcpy(&p, &v, sizeof p);
    return p;
}
inline Texel operator+(const Texel &p, const Texel &q) {
    return texelOf(lanesOf(p) + lanesOf(q));
}
inline Texel operator*(const Texel &p, float w) {
    return texelOf(lanesOf(p) * w);
}
#else
inline Texel operator+(const Texel &p, const Texel &q) {
    return {p.r + q.r, p.g + q.g, p.b + q.b, p.pad + q.pad};
}
inline Texel operator*(const Texel &p, float w) {
    return {p.r * w, p.g * w, p.b * w, p.pad * w};
}
#endif

struct ImageLevel {
    int width = 0;
    int height = 0;
    std::vector<Texel> rgb;   // row-major, row 0 at the top
    std::vector<float> luma;  // same layout, from the Rec. 709 weights

    const Texel &texel(int column, int row) const {
        return rgb[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(column)];
    }
    float lumaAt(int column, int row) const {
        return luma[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(column)];
    }
};

// Builds a level from interleaved RGB floats; values are clamped into 0..1 (NaN reads as 0).
ImageLevel makeLevel(int width, int height, const float *interleavedRgb);

// The next-coarser level: 2x2 box averages. An odd last column or row is paired with itself,
// so a level of size n has ceil(n / 2) texels along that axis.
ImageLevel halveLevel(const ImageLevel &finer);

}  // namespace hostsim
