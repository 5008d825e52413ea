// The user's actions on the main panel played again: a group of script steps (SessionSteps)
// performed on an instance in a panel of its own, then OK, so the instance holds what the
// user's panel held after them. The live preview's process keeps its copy in step this way,
// and the window's undo finds the settings after each change.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "host/handles.h"
#include "plugin_host.h"

namespace edit {

// Performs `group` (a JSON array of steps) on `instance`, the panel first put on `page` (the
// one the user's panel showed; -1: where it opens), then OK. `page` is then the page the steps
// left. Answers "" or why the steps could not be performed. The plug-in's messages stay with
// the host; nothing is asked of a person (the steps carry the answers).
std::string replaySteps(render::PluginHost &plugin, host::InstanceHandle instance,
                        const nlohmann::json &group, int &page);

}  // namespace edit
