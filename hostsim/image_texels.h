// The texel layouts an image level may store, and their conversion to four float lanes.
//
// Each image keeps its source's precision: 8-bit files as bytes, 16-bit files as 16-bit words,
// half-float files as halves, everything else (float, 32-bit) as floats, or as halves when every
// value is one. Integer texels are RGB padded to four components (the pad kept at 0), so that one
// load fetches a texel and one vector register holds it. Half and float texels are three
// components packed, memory mattering more at their size: a load reads the next texel's first
// component into the fourth lane too, which nothing uses, and levels keep a spare texel at their
// end for the last one's load (see kTailTexels).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "hostsim/processor_features.h"

namespace hostsim {

#if !defined(__GNUC__)
#error "the image service's lookups use GCC/Clang vector extensions"
#endif

// Four float lanes: r, g, b, pad. The lookups are mostly arithmetic on these.
using Lanes = float __attribute__((vector_size(16)));
// A position's x and y side by side, and what becomes of them: texel indices and weights.
using Double2 = double __attribute__((vector_size(16)));
using Int2 = std::int32_t __attribute__((vector_size(8)));
using Int4 = std::int32_t __attribute__((vector_size(16)));

enum class TexelFormat : std::uint8_t { Unorm8, Unorm16, Half, Float };

struct alignas(4) Texel8 {
    std::uint8_t r, g, b, pad;
};
struct alignas(8) Texel16 {
    std::uint16_t r, g, b, pad;
};
// Half floats as bits, held within 0..1 (see finishHalfLevel).
struct TexelHalf {
    std::uint16_t r, g, b;
};
struct TexelFloat3 {
    float r, g, b;
};
// A texel's colour as fractions 0..1 in four lanes' layout: what pixel queries and the halving
// of float levels work on.
struct alignas(16) TexelFloat {
    float r, g, b, pad;
};
static_assert(sizeof(TexelHalf) == 6 && sizeof(TexelFloat3) == 12);

// Packed levels end with this many spare texels, 0, so that the widest load from the last texel
// (16 bytes from a float texel, 8 from a half one; two of them for a cell's row) stays inside.
inline constexpr std::size_t kTailTexels = 1;

// Integer texels read as fractions of their largest value, the way the decoder turns them
// into floats (the value times the reciprocal of the maximum, in float), so that the byte
// queries answer what they answered when every image was kept as floats.
inline constexpr float kUnitPerByte = 1.0f / 255.0f;
inline constexpr float kUnitPerWord = 1.0f / 65535.0f;

template <class T>
struct TexelTraits;

// Whether the box average applies a format's kUnitScale to each texel (see TexelHalf's traits)
// rather than once to the sum.
template <class T>
inline constexpr bool kScalesEachTexel = requires {
    TexelTraits<T>::kScaleEachTexel;
};

template <>
struct TexelTraits<Texel8> {
    static constexpr TexelFormat kFormat = TexelFormat::Unorm8;
    static constexpr float kUnitScale = kUnitPerByte;  // lanes times this are 0..1
    using Component = std::uint8_t;
    [[gnu::always_inline]] static Lanes lanes(const Texel8 &t) {
#if defined(__SSE2__)
        // Widening in registers: compilers otherwise convert the bytes one at a time.
        std::int32_t word;
        std::memcpy(&word, &t, sizeof word);
        const __m128i zero = _mm_setzero_si128();
        const __m128i bytes = _mm_cvtsi32_si128(word);
        const __m128i ints = _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero);
        return reinterpret_cast<Lanes>(_mm_cvtepi32_ps(ints));
#else
        using Bytes = std::uint8_t __attribute__((vector_size(4)));
        Bytes v;
        std::memcpy(&v, &t, sizeof v);
        return __builtin_convertvector(v, Lanes);
#endif
    }
    static float unit(std::uint8_t c) {
        return static_cast<float>(c) * kUnitPerByte;
    }
};

template <>
struct TexelTraits<Texel16> {
    static constexpr TexelFormat kFormat = TexelFormat::Unorm16;
    static constexpr float kUnitScale = kUnitPerWord;
    using Component = std::uint16_t;
    [[gnu::always_inline]] static Lanes lanes(const Texel16 &t) {
#if defined(__SSE2__)
        const __m128i words = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(&t));
        const __m128i ints = _mm_unpacklo_epi16(words, _mm_setzero_si128());
        return reinterpret_cast<Lanes>(_mm_cvtepi32_ps(ints));
#else
        using Words = std::uint16_t __attribute__((vector_size(8)));
        Words v;
        std::memcpy(&v, &t, sizeof v);
        return __builtin_convertvector(v, Lanes);
#endif
    }
    static float unit(std::uint16_t c) {
        return static_cast<float>(c) * kUnitPerWord;
    }
};

// A half within 0..1 (sign clear, exponent below all ones) widens to a float exactly: its bits
// moved up into a float's place, scaled by 2^112 to mend the exponent; subnormal halves too.
inline constexpr int kHalfToFloatShift = 13;
inline constexpr float kHalfToFloatScale = 0x1p112f;

// Lanes are the moved bits alone: the value times 2^-112, exactly. Filters apply kUnitScale as
// they do to integer texels, on their weights, where a power of two changes no rounding: a lane
// times a weight times 2^112 is the value times the weight, rounded once, as before. Sums of many
// small products (the box average) scale each texel first, so that none falls below a float's
// range.
template <>
struct TexelTraits<TexelHalf> {
    static constexpr TexelFormat kFormat = TexelFormat::Half;
    static constexpr float kUnitScale = kHalfToFloatScale;
    static constexpr bool kScaleEachTexel = true;
    using Component = std::uint16_t;
    // The fourth lane is the next texel's red (see the top of this file).
    [[gnu::always_inline]] static Lanes lanes(const TexelHalf &t) {
#if defined(__SSE2__)
        const __m128i words = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(&t));
        const __m128i bits =
            _mm_slli_epi32(_mm_unpacklo_epi16(words, _mm_setzero_si128()), kHalfToFloatShift);
        return reinterpret_cast<Lanes>(_mm_castsi128_ps(bits));
#else
        return Lanes{moved(t.r), moved(t.g), moved(t.b), 0.0f};
#endif
    }
    static float moved(std::uint16_t c) {
        return std::bit_cast<float>(static_cast<std::uint32_t>(c) << kHalfToFloatShift);
    }
    static float unit(std::uint16_t c) {
        return moved(c) * kHalfToFloatScale;
    }
};

#if defined(HOSTSIM_HALF_CONVERSION_ASM)
// The same halves widened by the processor's own conversion (see processorConvertsHalves), one
// instruction for a texel: the lanes are the values themselves, exactly as the moved bits times
// 2^112 are, so that every filter answers the same bits with either.
struct TexelHalfF16c : TexelHalf {};
static_assert(sizeof(TexelHalfF16c) == sizeof(TexelHalf));

template <>
struct TexelTraits<TexelHalfF16c> {
    static constexpr TexelFormat kFormat = TexelFormat::Half;
    static constexpr float kUnitScale = 1.0f;
    using Component = std::uint16_t;
    // Four halves: the texel's three and the next texel's red, as TexelHalf's load reads them.
    struct FourHalves {
        std::uint16_t h[4];
    };
    [[gnu::always_inline]] static Lanes lanes(const TexelHalfF16c &t) {
        __m128 widened;
        asm("vcvtph2ps %1, %0" : "=x"(widened) : "m"(*reinterpret_cast<const FourHalves *>(&t)));
        return reinterpret_cast<Lanes>(widened);
    }
    static float unit(std::uint16_t c) { return TexelTraits<TexelHalf>::unit(c); }
};
#endif

// Half images keep their coarser levels as floats (see coarserFormat).
template <class T>
inline constexpr bool kKeepsCoarserAsFloats = TexelTraits<T>::kFormat == TexelFormat::Half;

template <>
struct TexelTraits<TexelFloat3> {
    static constexpr TexelFormat kFormat = TexelFormat::Float;
    static constexpr float kUnitScale = 1.0f;
    using Component = float;
    // The fourth lane is the next texel's red (see the top of this file).
    [[gnu::always_inline]] static Lanes lanes(const TexelFloat3 &t) {
#if defined(__SSE2__)
        return reinterpret_cast<Lanes>(_mm_loadu_ps(&t.r));
#else
        return Lanes{t.r, t.g, t.b, 0.0f};
#endif
    }
    static float unit(float c) {
        return c;
    }
};

// A float source's texels as its lookups read them: colour as any float texel, luminance from
// the level's plane of per-texel luminances (see ImageLevel::luma), one load a texel instead of
// three products and two sums on the way from the texels to the answer. Sources held as halves
// have no plane (it would double their bytes) and take the blended colour's luminance.
struct TexelFloatPlane : TexelFloat3 {};

template <>
struct TexelTraits<TexelFloatPlane> : TexelTraits<TexelFloat3> {};

// Whether luminance lookups of texels T read the level's luminance plane.
template <class T>
inline constexpr bool kReadsLumaPlane = std::is_same_v<T, TexelFloatPlane>;

// One texel of a luminance plane, read as lanes with the luminance in the first, so that the
// nearest and footprint-mean filters apply to a plane as they do to colours.
struct LumaTexel {
    float luma;
};

template <>
struct TexelTraits<LumaTexel> {
    static constexpr float kUnitScale = 1.0f;
    [[gnu::always_inline]] static Lanes lanes(const LumaTexel &t) {
        return Lanes{t.luma, 0.0f, 0.0f, 0.0f};
    }
};

// Float sources keep a luminance plane of a float a texel on every level.
inline constexpr bool hasLumaPlane(TexelFormat sourceFormat) {
    return sourceFormat == TexelFormat::Float;
}
inline constexpr std::uint64_t kLumaPlaneBytesPerTexel = sizeof(float);

// All a level keeps per texel (a packed level's spare texel aside).
inline constexpr std::uint64_t bytesPerTexel(TexelFormat format) {
    switch (format) {
        case TexelFormat::Unorm8:
            return sizeof(Texel8);
        case TexelFormat::Unorm16:
            return sizeof(Texel16);
        case TexelFormat::Half:
            return sizeof(TexelHalf);
        case TexelFormat::Float:
            break;
    }
    return sizeof(TexelFloat3);
}

// What the levels below the first are kept as: a mean of four halves is not always a half, so
// half images keep their coarser levels as floats, the means they had when they were floats.
inline constexpr TexelFormat coarserFormat(TexelFormat format) {
    return format == TexelFormat::Half ? TexelFormat::Float : format;
}

// Half and float texels are three components without a pad (see the top of this file).
inline constexpr bool isPacked(TexelFormat format) {
    return format == TexelFormat::Half || format == TexelFormat::Float;
}

}  // namespace hostsim
