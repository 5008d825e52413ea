// Small value types of the shading pass.
#pragma once

#include <array>

namespace velluto {

struct Vec3 {
    double x, y, z;
};

// A colour or a texture value, red green blue; nominally 0..1.
using Rgb = std::array<double, 3>;

// Texture or alpha coordinates: u left to right, v from the top row (0) to the bottom (1).
struct TexturePoint {
    double u, v;
};

}  // namespace velluto
