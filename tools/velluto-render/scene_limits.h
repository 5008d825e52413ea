// What the ray tracer can trace: it works in single precision, and a ray that passes the
// tracer's own bound (about 1.8e19 in an object's axes) stops the program. Within these
// limits, positions scaled by the largest scaling and divided by the smallest stay far inside
// it, and keys interpolate without overflow. Every number that reaches geometry, the camera
// or a transform is checked against them where it is read.
#pragma once

namespace render {

// Positions, targets, sizes, radii and mesh coordinates: metres from the origin, or long.
inline constexpr double kMaxDistance = 1e6;
// Scaling factors, by magnitude (each component non-zero).
inline constexpr double kMinScaling = 1e-6;
inline constexpr double kMaxScaling = 1e6;
// Rotations in degrees: far beyond any spin keyed by hand, well inside where the angles'
// sines are exact to single precision.
inline constexpr double kMaxRotationDegrees = 1e9;

}  // namespace render
