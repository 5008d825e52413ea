// The look of the edited instance at once: a small scene rendered through velluto-render's
// code with the instance as the module saved it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "edit_target.h"
#include "plugin_host.h"

namespace edit {

// Presets and streams go on a sphere over a plane; a scene entry is shown on its own object,
// from the scene's camera, at a preview size. Answers "" or what went wrong.
std::string renderPreview(const LoadedTarget &loaded, const std::vector<char> &stream,
                          render::PluginHost &plugin, const std::filesystem::path &output);

}  // namespace edit
