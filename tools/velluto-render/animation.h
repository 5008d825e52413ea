// Keyframed values and object placement: position, heading-pitch-bank rotation and scaling.
#pragma once

#include <array>
#include <vector>

#include "vec_math.h"

namespace render {

// Keys sorted by frame; linear between keys, held before the first and after the last.
template <int N>
struct Track {
    struct Key {
        double frame = 0.0;
        std::array<double, N> value{};
    };
    std::vector<Key> keys;

    static Track constant(const std::array<double, N> &value) { return Track{{Key{0.0, value}}}; }

    std::array<double, N> at(double frame) const {
        if (keys.empty()) return {};
        if (frame <= keys.front().frame) return keys.front().value;
        if (frame >= keys.back().frame) return keys.back().value;
        std::size_t i = 1;
        while (keys[i].frame < frame) ++i;
        const Key &a = keys[i - 1];
        const Key &b = keys[i];
        const double t = (frame - a.frame) / (b.frame - a.frame);  // frames are strictly rising
        std::array<double, N> out{};
        for (int k = 0; k < N; ++k) out[k] = a.value[k] + (b.value[k] - a.value[k]) * t;
        return out;
    }
};

using VectorTrack = Track<3>;

inline Vec3 toVec3(const std::array<double, 3> &a) {
    return {a[0], a[1], a[2]};
}

// Rotation from object to parent axes for heading (about +Y), pitch (about +X) and bank
// (about +Z), in radians, applied bank first, then pitch, then heading.
Mat3 rotationMatrix(Vec3 headingPitchBank);

// An object's (or the camera's) animated placement; rotation keys are in degrees.
struct Motion {
    VectorTrack position = VectorTrack::constant({0, 0, 0});
    VectorTrack rotation = VectorTrack::constant({0, 0, 0});
    VectorTrack scaling = VectorTrack::constant({1, 1, 1});
};

// The placement of one frame: world = rotation * (scaling * p) + position.
struct Placement {
    Vec3 position;
    Vec3 rotationRadians;  // heading, pitch, bank
    Vec3 scaling{1, 1, 1};
    Mat3 rotation;

    Vec3 toWorld(Vec3 p) const { return rotation * mul(scaling, p) + position; }
    Vec3 directionToWorld(Vec3 d) const { return rotation * mul(scaling, d); }
    Vec3 toObject(Vec3 p) const { return divide(rotation.transposed() * (p - position), scaling); }
    Vec3 directionToObject(Vec3 d) const { return divide(rotation.transposed() * d, scaling); }
    // Normals transform with the inverse transpose of rotation * scaling.
    Vec3 normalToWorld(Vec3 n) const {
        const bool unitScale = scaling.x == 1.0 && scaling.y == 1.0 && scaling.z == 1.0;
        return normalize(rotation * (unitScale ? n : divide(n, scaling)));
    }
};

Placement placementAt(const Motion &motion, double frame);

}  // namespace render
