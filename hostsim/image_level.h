// One resolution level of an image: a flat, read-only array of texels at the source's precision.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hostsim/image_level_allocator.h"
#include "hostsim/image_texels.h"

namespace hostsim {

// Rec. 709 luminance weights, applied to the stored values as they are.
inline constexpr float kLumaRed = 0.2126f;
inline constexpr float kLumaGreen = 0.7152f;
inline constexpr float kLumaBlue = 0.0722f;
// The same weights as integers, for exact sums over integer texels.
inline constexpr float kLumaWeightScale = 10000.0f;
inline constexpr short kLumaRed16 = 2126;
inline constexpr short kLumaGreen16 = 7152;
inline constexpr short kLumaBlue16 = 722;

struct ImageLevel {
    int width = 0;
    int height = 0;
    TexelFormat format = TexelFormat::Float;
    // Row-major, row 0 at the top; only the vector of `format` holds texels. Half and float
    // levels hold kTailTexels more than texelCount() (see image_texels.h).
    template <class T>
    using Texels = std::vector<T, LevelAllocator<T>>;
    Texels<Texel8> unorm8;
    Texels<Texel16> unorm16;
    Texels<TexelHalf> halves;
    Texels<TexelFloat3> floats;
    // Float levels of float sources only (not those of half sources): each texel's luminance,
    // clamped, as pixel queries take it (see unitLuma).
    Texels<float> luma;

    std::size_t texelCount() const {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }
    std::size_t indexOf(int column, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(column);
    }
    template <class T>
    const T *texels() const {
        if constexpr (TexelTraits<T>::kFormat == TexelFormat::Unorm8) return unorm8.data();
        if constexpr (TexelTraits<T>::kFormat == TexelFormat::Unorm16) return unorm16.data();
        if constexpr (TexelTraits<T>::kFormat == TexelFormat::Half) return halves.data();
        if constexpr (TexelTraits<T>::kFormat == TexelFormat::Float) return floats.data();
    }
    template <class T>
    T *texels() {
        return const_cast<T *>(static_cast<const ImageLevel *>(this)->texels<T>());
    }
};

// A level of the given size and format with every texel 0, ready to be decoded into.
// Throws std::bad_alloc when memory runs out.
ImageLevel allocateLevel(int width, int height, TexelFormat format);

// Levels from interleaved RGB in memory: floats are clamped into 0..1 (NaN reads as 0), and kept
// as halves when every value is one (see finishFloatLevel).
ImageLevel makeLevel(int width, int height, const float *interleavedRgb);
ImageLevel makeLevel(int width, int height, const std::uint8_t *interleavedRgb);

// Float and half levels decoded from a file are clamped afterwards, in place (NaN to 0). A float
// level whose values, clamped, are all halves becomes a half level: the same values in half the
// bytes, so that every query answers what it answered of the floats, bit for bit. One that stays
// float gets its luminance plane. Throws std::bad_alloc when memory runs out.
void finishFloatLevel(ImageLevel &level);
void finishHalfLevel(ImageLevel &level);

// A texel's colour as fractions 0..1, and its luminance clamped into 0..1.
TexelFloat unitTexel(const ImageLevel &level, int column, int row);
float unitLuma(const TexelFloat &texel);

// The next-coarser level: 2x2 box averages at the same precision (integer texels rounded to
// the nearest, ties to even), floats for half levels (see coarserFormat); a float level's
// luminance plane, if it has one, is filled again from the averages. An odd last column or row
// is paired with itself, so a level of size n has ceil(n / 2) texels along that axis.
ImageLevel halveLevel(const ImageLevel &finer);

// Texels of a level and of all its coarser levels down to 1x1.
std::uint64_t pyramidTexelCount(int width, int height);

}  // namespace hostsim
