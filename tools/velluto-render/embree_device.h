// The ray tracer's device and scenes (Embree 3), released by their owners.
#pragma once

#include <embree3/rtcore.h>

#include <memory>
#include <string>

namespace render {

struct DeviceRelease {
    void operator()(RTCDevice device) const { rtcReleaseDevice(device); }
};
struct SceneRelease {
    void operator()(RTCScene scene) const { rtcReleaseScene(scene); }
};
using DeviceHandle = std::unique_ptr<RTCDeviceTy, DeviceRelease>;
using SceneHandle = std::unique_ptr<RTCSceneTy, SceneRelease>;

// A device whose builds use at most `threads` threads; `options` adds Embree's own settings
// (such as "isa=avx2", to trace as a processor without AVX-512 does). Null, with `error`,
// when Embree cannot start.
DeviceHandle newDevice(int threads, std::string &error, const std::string &options = {});

// The device's last error as a sentence, or empty when there was none since the last call.
std::string takeDeviceError(RTCDevice device);

}  // namespace render
