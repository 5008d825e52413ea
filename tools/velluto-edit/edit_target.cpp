// Presets and streams go through velluto-render's own instance sources; a scene's entry is
// found by object name and position.
#include "edit_target.h"

#include <system_error>

#include "hostsim/io_streams.h"
#include "instance_streams.h"
#include "library_record.h"
#include "persistence/object_stream.h"
#include "scene_file.h"
#include "scene_images.h"
#include "scene_publish.h"

namespace edit {

namespace {

using Kind = EditTarget::Kind;

// The renderer's messages lead with the scene file and the entry's place, which a lone file
// does not have; its own messages already name the file.
std::string withoutScenePlace(const std::string &message) {
    // This is what remains of the lead when both the file and the place are empty. Only a match at
    // the very start is cut, so ": : cannot read" becomes "cannot read" and other messages pass
    // unchanged.
    const std::string prefix = ": : ";
    return message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message;
}

// The module's load callback reports nothing, so a damaged stream is caught here first: the
// plug-in's own reader must take it, and take all of it.
bool checkStream(const std::filesystem::path &file, const std::vector<char> &bytes,
                 std::string &error) {
    // A scratch record, used just for this check: the bytes are read into it and dropped with it,
    // while the caller's stream stays as it was.
    LibraryRecord record;
    if (!record.valid()) {
        error = "no memory for an instance record";
        return false;
    }
    hostsim::MemoryReader reader(bytes);
    if (!record.load(reader)) {
        error = file.string() + ": not a Velluto instance stream (it is short or malformed)";
        return false;
    }
    // A record can load well and still leave bytes over, which means the file is something else or
    // has been added to. The count goes into the message.
    if (reader.remaining() != 0) {
        error = file.string() + ": not a Velluto instance stream (" +
                std::to_string(reader.remaining()) + " bytes follow its end)";
        return false;
    }
    return true;
}

// A path with nothing there is a success: isNew is set and the stream stays empty, which
// EditedInstance::create takes as an instance to leave unloaded. A directory or a device is
// refused before anything tries to read it.
bool loadLoneFile(LoadedTarget &out, render::PluginHost &plugin, std::string &error) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(out.target.file, ec);
    if (!std::filesystem::exists(status)) {
        out.isNew = true;
        return true;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = out.target.file.string() + ": not a regular file";
        return false;
    }
    out.source.kind = out.target.kind == Kind::Preset ? render::InstanceSource::Kind::Preset
                                                      : render::InstanceSource::Kind::Stream;
    out.source.file = out.target.file;
    // No scene was loaded on this path, so `out.scene` is still the empty default, and messages
    // may come back with an empty scene place in front.
    if (!render::instanceStream(out.source, out.scene, plugin, out.stream, error)) {
        error = withoutScenePlace(error);
        return false;
    }
    // Only a stream file goes through checkStream; for a preset the conversion by instanceStream
    // has already decided.
    return out.target.kind == Kind::Preset || checkStream(out.target.file, out.stream, error);
}

std::string objectNames(const render::Scene &scene) {
    std::string names;
    for (const render::SceneObject &object : scene.objects) {
        names += (names.empty() ? "\"" : ", \"") + object.name + "\"";
    }
    return names.empty() ? "none" : names;
}

// The name and the index are checked before the scene is published, so a mistyped target fails
// without handing anything to the host. Publishing then comes before the instance's stream is
// asked for.
bool loadSceneInstance(LoadedTarget &out, render::PluginHost &plugin, std::string &error) {
    const EditTarget &target = out.target;
    if (!render::loadScene(target.file, out.scene, error, render::SceneImageFiles::mayBeMissing)) {
        return false;
    }
    const render::SceneObject *object = nullptr;
    for (const render::SceneObject &candidate : out.scene.objects) {
        // The search runs to the end, so of several objects with this name the last is taken. The
        // pointer leads into `out.scene`, whose object list must not change while it is in use.
        if (candidate.name == target.objectName) object = &candidate;
    }
    if (object == nullptr) {
        error = target.file.string() + ": no object named \"" + target.objectName +
                "\" (the objects: " + objectNames(out.scene) + ")";
        return false;
    }
    const int count = static_cast<int>(object->instances.size());
    // The index counts from 0 and is tested as a signed number, before the cast below could turn a
    // negative one into a huge position. With two instances, index 2 is refused and the message
    // ends in "(0..1)"; with none, the range is left out.
    if (target.instanceIndex < 0 || target.instanceIndex >= count) {
        error = target.file.string() + ": the object \"" + target.objectName + "\" has " +
                std::to_string(count) + " Velluto instance" + (count == 1 ? "" : "s") +
                ", so there is no instance " + std::to_string(target.instanceIndex) +
                (count == 0 ? "" : " (0.." + std::to_string(count - 1) + ")");
        return false;
    }
    out.source = object->instances[static_cast<std::size_t>(target.instanceIndex)];
    if (!render::publishScene(out.scene, plugin.host(), error)) return false;
    if (!render::instanceStream(out.source, out.scene, plugin, out.stream, error)) return false;
    // As with lone files, only settings that come from a stream file are checked byte for byte;
    // other kinds are accepted once instanceStream has succeeded.
    return out.source.kind != render::InstanceSource::Kind::Stream ||
           checkStream(out.source.file, out.stream, error);
}

}  // namespace

// `out` is reset first, so `target` must not be a reference to `out.target`. The missing images
// are gathered whether or not the load succeeded, so the caller can list them beside an error too.
bool loadTarget(const EditTarget &target, render::PluginHost &plugin, LoadedTarget &out,
                std::string &error) {
    out = LoadedTarget{};
    out.target = target;
    const bool loaded = target.kind == Kind::SceneInstance ? loadSceneInstance(out, plugin, error)
                                                           : loadLoneFile(out, plugin, error);
    for (const render::MissingImage &missing : render::missingImages()) {
        out.missingImages.push_back(missing.reason);
    }
    return loaded;
}

}  // namespace edit
