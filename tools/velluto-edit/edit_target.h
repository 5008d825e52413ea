// What velluto-edit edits (a preset, an instance stream, or one instance of a scene's object)
// and that file read into the instance stream the module's load callback takes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "plugin_host.h"
#include "scene.h"

namespace edit {

struct EditTarget {
    enum class Kind { Preset, Stream, SceneInstance } kind = Kind::Preset;
    std::filesystem::path file;
    std::string objectName;  // scene instances
    int instanceIndex = 0;   // among the object's Velluto entries
};

struct LoadedTarget {
    EditTarget target;
    bool isNew = false;             // no such file yet: a new instance
    render::Scene scene;            // scene instances: the scene as read and published
    render::InstanceSource source;  // where the instance's settings come from
    std::vector<char> stream;       // empty for a new instance
    // The file OK writes over, as it was when opened; none when it did not exist. OK refuses
    // to write over it once it is no longer what was opened.
    std::optional<std::string> opened;
    // Images named but not there, each as the reason naming the file: shown with a
    // placeholder picture.
    std::vector<std::string> missingImages;
};

// Reads and checks the target; scenes are handed to the host's services as velluto-render
// does. Answers false with a message naming the file, the place and the fault.
bool loadTarget(const EditTarget &target, render::PluginHost &plugin, LoadedTarget &out,
                std::string &error);

}  // namespace edit
