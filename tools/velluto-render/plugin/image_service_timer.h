// Counting the time the shader spends in the host's image service: a global lookup that hands
// out the stand-in host's services, with the "LW Image List" sampling slots timed.
#pragma once

#include <cstdint>

#include "host/global_lookup.h"

namespace render {

// sceneImageLookup, except that the image list's four sampling slots count their calls and
// time.
void *timedImageLookup(const char *serviceName, int useType);

struct ImageServiceTime {
    std::uint64_t calls = 0;
    double seconds = 0.0;  // summed over every render thread
};

ImageServiceTime imageServiceTime();
void resetImageServiceTime();

}  // namespace render
