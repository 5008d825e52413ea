// velluto-edit's preview process: a copy of the edited instance on a host of its own, kept in
// step with the window's by the user's actions played again as script steps, and rendered
// after each. The window's process never runs the renderer beside its open panel: the plug-in
// and the stand-in host serve one caller at a time.
#pragma once

#include <filesystem>

#include "edit_target.h"
#include "edited_instance.h"
#include "plugin_host.h"

namespace edit {

// Reads requests from standard input until it ends, one line each: {"groups": [...]}, each
// group a JSON array of script steps done on the main panel (a plain array: one group), or
// {"reset": path, "page": N} to take the stream in that file and the page the window's panel
// opens on again. The groups are performed (each then OK); then the instance is saved into
// FOLDER/settings.stream and rendered into a picture in FOLDER. The answer, one line on
// `replyFd`: {"picture": path, "stream": path} or {"error": text}. Answers the exit status.
int servePreviews(render::PluginHost &plugin, EditedInstance &instance, const LoadedTarget &loaded,
                  const std::filesystem::path &folder, int replyFd);

}  // namespace edit
