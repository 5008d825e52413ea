// The pinhole camera of one frame: rays through image positions.
#pragma once

#include "animation.h"
#include "scene.h"

namespace render {

class Camera {
  public:
    Camera(const CameraSettings &settings, double frame, int width, int height);

    // Ray through the image position (x right, y down, in pixels; pixel centres at .5).
    Ray rayThrough(double x, double y) const;
    // Angle one pixel spans, in radians (small-angle), for footprints.
    double pixelAngle() const { return pixelScale_; }
    Vec3 position() const { return position_; }

  private:
    Vec3 position_;
    Mat3 rotation_;
    double pixelScale_;
    double halfWidth_, halfHeight_;
};

// Heading and pitch (radians, bank 0) that turn +Z towards `direction`.
Vec3 lookAtRotation(Vec3 direction);

}  // namespace render
