// Hands the scene to the stand-in host: frame rate, images, named objects with their keys,
// and the shared block "Chromavale" frame by frame.
#pragma once

#include <string>

#include "hostsim/host.h"
#include "scene.h"

namespace render {

// Answers false with `error` naming the image that could not be loaded.
bool publishScene(const Scene &scene, hostsim::Host &host, std::string &error);

// Writes the frame's six values into "Chromavale" (creating it) when the scene keys it.
void publishChromavale(const Scene &scene, hostsim::Host &host, int frame);

// The host's time of a frame, in seconds.
inline double frameTime(const Scene &scene, int frame) {
    return frame / scene.frames.rate;
}

}  // namespace render
