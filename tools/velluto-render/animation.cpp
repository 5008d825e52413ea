// Object placement from keyframed motion.
#include "animation.h"

namespace render {

Mat3 rotationMatrix(Vec3 hpb) {
    const double ch = std::cos(hpb.x), sh = std::sin(hpb.x);
    const double cp = std::cos(hpb.y), sp = std::sin(hpb.y);
    const double cb = std::cos(hpb.z), sb = std::sin(hpb.z);
    // Heading turns +Z towards +X, pitch turns +Z towards -Y, bank turns +X towards +Y.
    Mat3 heading, pitch, bank;
    heading.m[0][0] = ch, heading.m[0][2] = sh, heading.m[2][0] = -sh, heading.m[2][2] = ch;
    pitch.m[1][1] = cp, pitch.m[1][2] = -sp, pitch.m[2][1] = sp, pitch.m[2][2] = cp;
    bank.m[0][0] = cb, bank.m[0][1] = -sb, bank.m[1][0] = sb, bank.m[1][1] = cb;
    return heading * pitch * bank;
}

Placement placementAt(const Motion &motion, double frame) {
    Placement p;
    p.position = toVec3(motion.position.at(frame));
    const Vec3 degrees = toVec3(motion.rotation.at(frame));
    p.rotationRadians = {radians(degrees.x), radians(degrees.y), radians(degrees.z)};
    p.scaling = toVec3(motion.scaling.at(frame));
    p.rotation = rotationMatrix(p.rotationRadians);
    return p;
}

}  // namespace render
