// The instance stream an instance source stands for: inline settings and presets become a
// record that the plug-in's library writes as a stream; stream files are taken as they are.
#pragma once

#include <string>
#include <vector>

#include "plugin_host.h"
#include "scene.h"

namespace render {

bool instanceStream(const InstanceSource &source, const Scene &scene, PluginHost &plugin,
                    std::vector<char> &bytes, std::string &error);

// The file name the record keeps for an image written in settings: for a scene image's key,
// its path as the scene gives it; for a path relative to the scene's folder, that path. Both
// are found in the scene's folder by the image service. Answers false for anything else.
bool resolveSceneImage(const Scene &scene, const std::string &written, std::string &stored);

}  // namespace render
