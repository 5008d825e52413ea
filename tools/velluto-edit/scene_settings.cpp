// The settings form holds every field; a scene entry reads better with only the changes.
#include "scene_settings.h"

#include "library_record.h"
#include "settings_json.h"

namespace edit {

namespace {

// Turns an edited record into the settings a scene holds inline. sceneSettings writes the whole
// record as JSON, changesFrom drops what a new record has too, and imageAsWritten then rewrites
// the image paths that are left. Because the dropping comes first, images are compared by their
// stored paths and not by the names the scene gives them.
constexpr const char *kImageFields[] = {"textureImageName", "alphaImageName"};

// The members of `value` that differ from `defaults`, objects compared member by member.
tools::Json changesFrom(const tools::Json &value, const tools::Json &defaults) {
    // Anything but a pair of objects is kept whole, so an array with one changed element is
    // written complete: [2.5, 1, 1] against [1, 1, 1] stays [2.5, 1, 1].
    if (!value.is_object() || !defaults.is_object()) return value;
    tools::Json changes = tools::Json::object();
    for (const auto &[key, member] : value.items()) {
        const auto base = defaults.find(key);
        if (base == defaults.end()) {
            changes[key] = member;
        } else if (member != *base) {
            tools::Json inner = changesFrom(member, *base);
            // Two objects can differ only by a member that `value` lacks. That leaves nothing to
            // write, and the empty object is dropped.
            if (!(inner.is_object() && inner.empty())) changes[key] = std::move(inner);
        }
    }
    return changes;
}

std::string imageAsWritten(const std::string &stored, const render::Scene &scene,
                           const std::filesystem::path &sceneFile) {
    for (const render::SceneImage &image : scene.images) {
        if (image.path == stored) return image.name;
    }
    const std::filesystem::path folder = std::filesystem::absolute(sceneFile).parent_path();
    // For a scene in /work/scenes, /work/images/a.png becomes ../images/a.png. The result is empty
    // when no relative path exists, and the stored path is then written unchanged.
    const std::filesystem::path relative = std::filesystem::path(stored).lexically_relative(folder);
    return relative.empty() ? stored : relative.generic_string();
}

}  // namespace

tools::Json sceneSettings(const velluto::MapperInstance &record, const render::Scene &scene,
                          const std::filesystem::path &sceneFile) {
    LibraryRecord fresh;
    tools::Json settings = tools::settingsToJson(record);
    // Without a new record to compare with, all the settings are written.
    if (fresh.valid()) settings = changesFrom(settings, tools::settingsToJson(*fresh));
    if (settings.contains("channels")) {
        for (auto &[name, channel] : settings["channels"].items()) {
            for (const char *field : kImageFields) {
                if (channel.contains(field) && !channel[field].get<std::string>().empty()) {
                    channel[field] =
                        imageAsWritten(channel[field].get<std::string>(), scene, sceneFile);
                }
            }
        }
    }
    return settings;
}

}  // namespace edit
