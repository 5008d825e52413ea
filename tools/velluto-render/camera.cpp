// Camera rays: the image plane lies at distance 1 along the camera's +Z.
#include "camera.h"

#include <cmath>

namespace render {

// Turns pixel positions into world-space rays: the constructor fixes position, rotation and pixel
// scale for one frame, and rayThrough only applies them.
Vec3 lookAtRotation(Vec3 direction) {
    const Vec3 d = normalize(direction);
    return {std::atan2(d.x, d.z), std::asin(std::clamp(-d.y, -1.0, 1.0)), 0.0};
}

Camera::Camera(const CameraSettings &settings, double frame, int width, int height) {
    const Placement placement = placementAt(settings.motion, frame);
    position_ = placement.position;
    rotation_ = placement.rotation;
    // A target at the camera's own position gives no direction, so the keyed rotation stays.
    if (settings.hasTarget && length(settings.target - position_) > 0.0) {
        rotation_ = rotationMatrix(lookAtRotation(settings.target - position_));
    }
    // Width alone sets the scale: 90 degrees over 640 pixels gives 0.003125, so x = 640 maps to 1.
    pixelScale_ = 2.0 * std::tan(radians(settings.fovDegrees) * 0.5) / width;
    halfWidth_ = width * 0.5;
    halfHeight_ = height * 0.5;
}

Ray Camera::rayThrough(double x, double y) const {
    const Vec3 local{(x - halfWidth_) * pixelScale_, (halfHeight_ - y) * pixelScale_, 1.0};
    return {position_, normalize(rotation_ * local)};
}

}  // namespace render
