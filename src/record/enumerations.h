// The record's enumerations. Fields hold them as int32 so streams carry them unchanged.
#pragma once

#include <cstdint>

namespace velluto {

enum SurfaceChannel : std::int32_t {
    kColor = 0,
    kLuminosity = 1,
    kDiffuse = 2,
    kSpecular = 3,
    kReflectivity = 4,
    kTransparency = 5,
};

enum class CompositeMode : std::int32_t {
    Normal = 0,
    Multiply = 1,
    Screen = 2,
    Overlay = 3,
    Difference = 4,
    Addition = 5,
    Subtract = 6,
    Darken = 7,
    Lighten = 8,
    Hue = 9,
    Saturation = 10,
    Color = 11,
    Luminosity = 12,
};
inline constexpr int kCompositeModeCount = 13;

enum class TextureType : std::int32_t {
    Planar = 0,
    Cylindrical = 1,
    Spherical = 2,
    Cubic = 3,
    SmoothCubic = 4,
};
inline constexpr int kTextureTypeCount = 5;

enum class TextureAxis : std::int32_t { X = 0, Y = 1, Z = 2 };
inline constexpr int kTextureAxisCount = 3;

enum class SpectrumSource : std::int32_t { OwnInput = 0, SharedBlock = 1 };
inline constexpr int kSpectrumSourceCount = 2;
// spectrumSource reading the shared block ("Chromavale (MASTER Mode)").
inline constexpr int kSharedMasterMode = static_cast<int>(SpectrumSource::SharedBlock);

}  // namespace velluto
