// Texture projection helpers: the angles of the cylinder and the sphere, and coordinates
// brought into 0..1.
#pragma once

#include "host/shading_record.h"
#include "instance/record/mapper_instance.h"
#include "shading/vec3.h"

namespace velluto {

// The angle -atan2(p, q) brought into [-pi/2, 3pi/2).
double cylinderAngle(double p, double q);

struct SphereAngles {
    double longitude, latitude;
};
SphereAngles sphereAngles(double p, double h, double q);

// wrapUnit for x outside 0..1 (or not a number).
double wrapUnitOutside(double x);

// x brought into 0..1: 1.0 stays 1.0, positive integers give 1, zero and negative integers 0.
// Inline, as most coordinates already lie inside and need only the test.
inline double wrapUnit(double x) {
    if (x >= 0.0 && x <= 1.0) [[likely]]
        return x;
    return wrapUnitOutside(x);
}

}  // namespace velluto
