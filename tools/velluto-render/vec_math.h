// Small vector and matrix helpers for the renderer (left-handed, +Y up, +Z into the screen).
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

namespace render {

struct Vec3 {
    double x = 0.0, y = 0.0, z = 0.0;

    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double &operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator-(Vec3 a) {
    return {-a.x, -a.y, -a.z};
}
inline Vec3 operator*(Vec3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline Vec3 operator*(double s, Vec3 a) {
    return a * s;
}
// x and y share one two-lane division: normalising is much of the tracer's arithmetic, and
// a division gives the same bits in either form.
inline Vec3 operator/(Vec3 a, double s) {
    double xy[2];
    _mm_storeu_pd(xy, _mm_div_pd(_mm_setr_pd(a.x, a.y), _mm_set1_pd(s)));
    return {xy[0], xy[1], a.z / s};
}
inline Vec3 &operator+=(Vec3 &a, Vec3 b) {
    return a = a + b;
}
inline Vec3 &operator*=(Vec3 &a, double s) {
    return a = a * s;
}

// Component-wise product, used for colours.
inline Vec3 mul(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline Vec3 divide(Vec3 a, Vec3 b) {
    return {a.x / b.x, a.y / b.y, a.z / b.z};
}

inline double dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(Vec3 a) {
    return std::sqrt(dot(a, a));
}

// A zero vector stays zero rather than becoming NaN. `l` is the vector's length.
inline Vec3 normalize(Vec3 a, double l) {
    return l > 0.0 ? a / l : a;
}
inline Vec3 normalize(Vec3 a) {
    return normalize(a, length(a));
}

inline Vec3 minVec(Vec3 a, Vec3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
inline Vec3 maxVec(Vec3 a, Vec3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

inline Vec3 lerp(Vec3 a, Vec3 b, double t) {
    return a + (b - a) * t;
}

// Mirror direction of `d` about the normal `n` (both pointing away from the surface for n).
inline Vec3 reflect(Vec3 d, Vec3 n) {
    return d - n * (2.0 * dot(d, n));
}

// Row-major 3 x 3 matrix.
struct Mat3 {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    Vec3 operator*(Vec3 v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    Mat3 operator*(const Mat3 &o) const {
        Mat3 r;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
            }
        }
        return r;
    }
    Mat3 transposed() const {
        Mat3 r;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) r.m[i][j] = m[j][i];
        }
        return r;
    }
};

struct Ray {
    Vec3 origin;
    Vec3 direction;  // not necessarily unit length in object space
};

inline constexpr double kPi = 3.14159265358979323846;
inline double radians(double degrees) {
    return degrees * kPi / 180.0;
}

}  // namespace render
