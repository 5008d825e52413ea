// Presets through the plug-in's preset writer, streams as the module saved them, inline
// settings through the tools' shared settings form.
#include "write_back.h"

#include <fstream>
#include <sstream>

#include "json_text.h"
#include "library_record.h"
#include "persistence/preset_file.h"
#include "scene_settings.h"
#include "whole_file.h"

namespace edit {

namespace {

using SourceKind = render::InstanceSource::Kind;

// Scene entries keep their form; lone files are what they are.
SourceKind writtenForm(const LoadedTarget &loaded) {
    switch (loaded.target.kind) {
        case EditTarget::Kind::Preset:
            return SourceKind::Preset;
        case EditTarget::Kind::Stream:
            return SourceKind::Stream;
        case EditTarget::Kind::SceneInstance:
            break;
    }
    return loaded.source.kind;
}

std::string writePreset(const std::vector<char> &stream, const std::filesystem::path &output) {
    LibraryRecord record;
    if (!record.valid() || !record.load(stream)) {
        return output.string() + ": the edited instance could not be read back";
    }
    // The module's save has already written the image names from its images, so the record
    // is written as the stream holds it.
    velluto::PresetData data;
    velluto::presetFromRecord(*record, data);
    const std::vector<unsigned char> bytes = velluto::serializePreset(data);
    return writeWholeFile(output, std::string(bytes.begin(), bytes.end()));
}

std::string writeScene(const LoadedTarget &loaded, const std::vector<char> &stream,
                       const std::filesystem::path &output) {
    std::ifstream in(loaded.target.file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // The scene's own order of keys is kept.
    nlohmann::ordered_json scene = nlohmann::ordered_json::parse(text.str(), nullptr, false);
    if (!in || scene.is_discarded()) {
        return loaded.target.file.string() + ": the scene changed while it was being edited";
    }
    LibraryRecord record;
    if (!record.valid() || !record.load(stream)) {
        return output.string() + ": the edited instance could not be read back";
    }
    scene[nlohmann::ordered_json::json_pointer(loaded.source.place)] =
        nlohmann::ordered_json(sceneSettings(*record, loaded.scene, output));
    return writeWholeFile(output, readableJson(scene));
}

}  // namespace

std::filesystem::path defaultOutput(const LoadedTarget &loaded) {
    if (loaded.target.kind == EditTarget::Kind::SceneInstance &&
        loaded.source.kind != SourceKind::Settings) {
        return loaded.source.file;
    }
    return loaded.target.file;
}

std::string writeBack(const LoadedTarget &loaded, const std::vector<char> &stream,
                      const std::filesystem::path &output) {
    switch (writtenForm(loaded)) {
        case SourceKind::Preset:
            return writePreset(stream, output);
        case SourceKind::Stream:
            return writeWholeFile(output, std::string(stream.begin(), stream.end()));
        case SourceKind::Settings:
            return writeScene(loaded, stream, output);
    }
    return "nothing to write";
}

}  // namespace edit
