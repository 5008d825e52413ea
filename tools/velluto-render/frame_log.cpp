// Log line texts.
#include "frame_log.h"

#include <cstdio>

namespace render {

std::string frameDoneLine(int frame, long long index, long long count,
                          const std::filesystem::path &file, double seconds) {
    char time[32];
    std::snprintf(time, sizeof time, "%.2f s", seconds);
    std::string line = "Frame " + std::to_string(frame) + " (" + std::to_string(index) + "/" +
                       std::to_string(count) + "): ";
    if (!file.empty()) line += file.string() + ", ";
    return line + time;
}

std::string frameSkippedLine(int frame, const std::filesystem::path &file) {
    return "Frame " + std::to_string(frame) + ": " + file.string() + " exists, skipped";
}

std::string noFramesLine(std::size_t askedCount) {
    // Only a count of exactly 1 drops the plural "s".
    return "No frames to render: this chunk of the " + std::to_string(askedCount) + " frame" +
           (askedCount == 1 ? "" : "s") + " asked for is empty";
}

}  // namespace render
