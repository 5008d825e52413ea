// Presets through the plug-in's preset writer, streams as the module saved them, inline
// settings spliced into the scene's own text.
#include "write_back.h"

#include <system_error>

#include "json_splice.h"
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
    // Reached only for a scene entry, whose source says whether it names a preset, names a stream
    // or holds its settings inline.
    return loaded.source.kind;
}

// The first test sees through links but needs files that exist. The second compares absolute names
// as text, so a file not there yet still matches: a/../b.vlt and b.vlt are the same.
bool sameFile(const std::filesystem::path &a, const std::filesystem::path &b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    const auto normal = [](const std::filesystem::path &p) {
        std::error_code absoluteError;
        return std::filesystem::absolute(p, absoluteError).lexically_normal();
    };
    return normal(a) == normal(b);
}

std::string changedUnderUs(const std::filesystem::path &file, const std::string &why) {
    return file.string() + ": changed since it was opened (" + why +
           "), so it was not written over";
}

// "" when the file is still what was opened, else why not.
std::string sameAsOpened(const LoadedTarget &loaded, const std::filesystem::path &file,
                         const std::optional<std::string> &now) {
    // No opened contents stands for a file that was not there at the time, so finding one now is
    // itself a change.
    if (!loaded.opened) return now ? changedUnderUs(file, "it has been created") : "";
    if (!now) return changedUnderUs(file, "it is gone or cannot be read");
    return *now == *loaded.opened ? "" : changedUnderUs(file, "its contents differ");
}

// A scene may have changed around the entry: what matters is that the entry is the one that
// was opened, the same object and the same settings.
std::string sceneEntryCompared(const LoadedTarget &loaded, const std::string &now) {
    const std::filesystem::path &file = loaded.target.file;
    // The last argument turns exceptions off: bad text gives a discarded value, tested next.
    const nlohmann::json scene = nlohmann::json::parse(now, nullptr, false);
    if (scene.is_discarded()) return changedUnderUs(file, "it is no longer valid JSON");
    const std::string &place = loaded.source.place;
    // The place is /objects/N/...: the object's name must be the one edited.
    const std::size_t objectEnd = place.find('/', place.find('/', 1) + 1);
    // For the place /objects/3/settings the search passes the slash at 8 and stops at the one at
    // 10, which leaves /objects/3.
    const nlohmann::json::json_pointer objectPlace(place.substr(0, objectEnd));
    const nlohmann::json::json_pointer settingsPlace(place);
    // The order matters: at() throws on a missing place and value() on anything but an object. An
    // object without a name compares as null and so never matches.
    const bool sameObject = scene.contains(objectPlace) && scene.at(objectPlace).is_object() &&
                            scene.at(objectPlace).value("name", nlohmann::json()) ==
                                nlohmann::json(loaded.target.objectName);
    if (!sameObject) {
        return changedUnderUs(file, "it has no object \"" + loaded.target.objectName + "\" at " +
                                        place.substr(0, objectEnd) + " any more");
    }
    // Parsed values are compared, not text, so new spacing or line breaks in the scene do not
    // count as a change.
    if (!scene.contains(settingsPlace) || scene.at(settingsPlace) != loaded.source.settings) {
        return changedUnderUs(file, "the settings at " + place + " differ");
    }
    return {};
}

// A place that cannot be followed in the present scene makes the JSON library throw; that becomes
// a refusal to write, like the other differences.
std::string sceneEntryAsOpened(const LoadedTarget &loaded, const std::string &now) {
    try {
        return sceneEntryCompared(loaded, now);
    } catch (const nlohmann::json::exception &) {
        return changedUnderUs(loaded.target.file, "its entry cannot be found");
    }
}

// The stream is loaded into a record, turned into preset data and serialised in memory, so a
// stream that cannot be read stops the write before any file is touched.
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

// Loads the stream as opened and the stream as edited, so that the edits can be worked out from
// the two records. They are spliced into text, which is this function's own copy; if that fails,
// output is left alone.
std::string writeScene(const LoadedTarget &loaded, const std::vector<char> &stream,
                       const std::filesystem::path &output, std::string text) {
    LibraryRecord opened;
    LibraryRecord edited;
    if (!opened.valid() || !opened.load(loaded.stream) || !edited.valid() || !edited.load(stream)) {
        return output.string() + ": the edited instance could not be read back";
    }
    std::string error;
    if (!spliceJson(text, loaded.source.place,
                    settingsEdits(*opened, *edited, loaded.scene, output), error)) {
        return loaded.target.file.string() + ": " + error;
    }
    return writeWholeFile(output, text);
}

}  // namespace

std::filesystem::path defaultOutput(const LoadedTarget &loaded) {
    // An entry that names a preset or stream sends the write to that file, and the scene itself is
    // not rewritten.
    if (loaded.target.kind == EditTarget::Kind::SceneInstance &&
        loaded.source.kind != SourceKind::Settings) {
        return loaded.source.file;
    }
    return loaded.target.file;
}

// Settles whether output is the opened file, checks that file if so, and only then writes in the
// entry's form. A refusal therefore comes before anything is written.
std::string writeBack(const LoadedTarget &loaded, const std::vector<char> &stream,
                      const std::filesystem::path &output) {
    const std::filesystem::path opened = defaultOutput(loaded);
    const bool overOpened = sameFile(output, opened);
    // Read once: the text that passes the check is the same text the scene edits are spliced into.
    const std::optional<std::string> now =
        overOpened ? readWholeFile(opened) : std::optional<std::string>();
    const SourceKind form = writtenForm(loaded);
    if (overOpened) {
        std::string problem = sameAsOpened(loaded, opened, now);
        // For inline settings, differing bytes are not yet a refusal: a scene with another object
        // changed passes if this entry is still the same. Without a readable file there is nothing
        // to compare, so the first problem stands.
        if (!problem.empty() && form == SourceKind::Settings && now) {
            problem = sceneEntryAsOpened(loaded, *now);
        }
        if (!problem.empty()) return problem;
    }
    switch (form) {
        case SourceKind::Preset:
            return writePreset(stream, output);
        case SourceKind::Stream:
            return writeWholeFile(output, std::string(stream.begin(), stream.end()));
        case SourceKind::Settings:
            // Elsewhere, the scene as it was opened, with the changes.
            return writeScene(loaded, stream, output,
                              overOpened ? *now : loaded.opened.value_or(std::string()));
    }
    return "nothing to write";
}

// Goes by the written form, not the target, so a scene entry that names a preset is offered as
// *.vlt. A stream leaves the switch for the empty kind, with no name and no patterns.
OutputKind outputKind(const LoadedTarget &loaded) {
    switch (writtenForm(loaded)) {
        case SourceKind::Preset:
            return {"Velluto presets", {"*.vlt"}};
        case SourceKind::Settings:
            return {"Scenes", {"*.json"}};
        case SourceKind::Stream:
            break;
    }
    return {};
}

}  // namespace edit
