// Both records go through the same settings form, so a setting differs only when the user
// changed it; what the entry wrote is kept for everything else, down to its spelling.
#include "scene_settings.h"

#include <set>
#include <string>

#include "settings_json.h"

namespace edit {

namespace {

// Turns two records into JSON by the same conversion, walks the union of their keys and makes one
// JsonEdit for each value that differs. The value is the new one, or nullopt when the setting is
// gone from the edited record. Channels are taken apart down to their fields, so an edit names a
// single field and its neighbours keep their text; any other top-level setting is compared and
// replaced whole. Image names go back to the scene's own spelling on the way out.
constexpr const char *kChannelsKey = "channels";

bool namesAnImage(const std::string &field) {
    return field == "textureImageName" || field == "alphaImageName";
}

// The match is on the exact path string, first hit wins. Without one, the path is made relative to
// the scene's folder by its text alone, so an image missing from the disk works too: for
// /a/scenes/s.json, /a/tex/x.png becomes ../tex/x.png. Where no relative form exists the stored
// path is kept.
std::string imageAsWritten(const std::string &stored, const render::Scene &scene,
                           const std::filesystem::path &sceneFile) {
    for (const render::SceneImage &image : scene.images) {
        if (image.path == stored) return image.name;
    }
    const std::filesystem::path folder = std::filesystem::absolute(sceneFile).parent_path();
    const std::filesystem::path relative = std::filesystem::path(stored).lexically_relative(folder);
    return relative.empty() ? stored : relative.generic_string();
}

// The union is needed because a key found in one record alone is a setting added or dropped. A
// value that is not an object adds no keys.
std::set<std::string> keysOf(const tools::Json &a, const tools::Json &b) {
    std::set<std::string> keys;
    for (const tools::Json *object : {&a, &b}) {
        if (!object->is_object()) continue;
        for (const auto &[key, value] : object->items()) keys.insert(key);
    }
    return keys;
}

const tools::Json *memberOf(const tools::Json &object, const std::string &key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

}  // namespace

std::vector<JsonEdit> settingsEdits(const velluto::MapperInstance &opened,
                                    const velluto::MapperInstance &edited,
                                    const render::Scene &scene,
                                    const std::filesystem::path &sceneFile) {
    const tools::Json before = tools::settingsToJson(opened);
    const tools::Json after = tools::settingsToJson(edited);
    std::vector<JsonEdit> edits;
    auto compare = [&](std::vector<std::string> path, const tools::Json *was,
                       const tools::Json *now) {
        if (was != nullptr && now != nullptr && *was == *now) return;
        if (was == nullptr && now == nullptr) return;
        JsonEdit edit{std::move(path), std::nullopt};
        if (now != nullptr) {
            nlohmann::ordered_json value = nlohmann::ordered_json::parse(now->dump());
            // A cleared image is an empty string and must stay one; as a path it would be looked
            // up or made relative.
            if (namesAnImage(edit.path.back()) && value.is_string() &&
                !value.get<std::string>().empty()) {
                value = imageAsWritten(value.get<std::string>(), scene, sceneFile);
            }
            edit.value = std::move(value);
        }
        edits.push_back(std::move(edit));
    };
    for (const std::string &key : keysOf(before, after)) {
        if (key != kChannelsKey) {
            compare({key}, memberOf(before, key), memberOf(after, key));
            continue;
        }
        const tools::Json none = tools::Json::object();
        const tools::Json *wasChannels = memberOf(before, key);
        const tools::Json *nowChannels = memberOf(after, key);
        const tools::Json &wasAll = wasChannels ? *wasChannels : none;
        const tools::Json &nowAll = nowChannels ? *nowChannels : none;
        for (const std::string &channel : keysOf(wasAll, nowAll)) {
            const tools::Json *was = memberOf(wasAll, channel);
            const tools::Json *now = memberOf(nowAll, channel);
            // A channel missing on one side counts as an empty object, so it yields one edit per
            // field of the other side, with paths such as channels, Color, textureOpacity.
            for (const std::string &field : keysOf(was ? *was : none, now ? *now : none)) {
                compare({kChannelsKey, channel, field}, was ? memberOf(*was, field) : nullptr,
                        now ? memberOf(*now, field) : nullptr);
            }
        }
    }
    return edits;
}

}  // namespace edit
