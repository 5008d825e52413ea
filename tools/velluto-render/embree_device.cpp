// Creating the ray tracer's device and reading back its errors.
#include "embree_device.h"

namespace render {

namespace {

const char *errorText(RTCError code) {
    switch (code) {
        case RTC_ERROR_NONE:
            return "";
        case RTC_ERROR_OUT_OF_MEMORY:
            return "out of memory";
        case RTC_ERROR_UNSUPPORTED_CPU:
            return "the processor is not supported";
        case RTC_ERROR_INVALID_ARGUMENT:
            return "invalid argument";
        case RTC_ERROR_INVALID_OPERATION:
            return "invalid operation";
        case RTC_ERROR_CANCELLED:
            return "cancelled";
        default:
            return "unknown error";
    }
}

}  // namespace

DeviceHandle newDevice(int threads, std::string &error, const std::string &options) {
    // Builds run on the frame's thread before the render threads start; bounding Embree's
    // pool by the threads the render may use keeps it from oversubscribing the processor.
    std::string config = "threads=" + std::to_string(threads < 1 ? 1 : threads);
    if (!options.empty()) config += "," + options;
    DeviceHandle device(rtcNewDevice(config.c_str()));
    if (!device) {
        error = std::string("cannot start the ray tracer (Embree): ") +
                errorText(rtcGetDeviceError(nullptr));
    }
    return device;
}

std::string takeDeviceError(RTCDevice device) {
    return errorText(rtcGetDeviceError(device));
}

}  // namespace render
