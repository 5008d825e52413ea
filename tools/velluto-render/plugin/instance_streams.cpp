// Building instance streams for the module's load callback. The tool writes and reads the
// streams from the record's field table alone: the only copy of the plug-in it runs is the
// module it loaded, which resolves the images when it loads the stream.
#include "instance_streams.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

#include "hostsim/io_streams.h"
#include "hostsim/regular_file.h"
#include "persistence/byte_reader.h"
#include "persistence/object_stream.h"
#include "persistence/preset_data.h"
#include "persistence/preset_file.h"
#include "persistence/stored_field_io.h"
#include "record/field_table.h"
#include "record/instance_lifecycle.h"
#include "record/labels.h"
#include "scene_images.h"
#include "settings_json.h"

namespace render {

namespace {

// Far above any instance's stream (1024 spectrum blocks and every envelope with many keys).
constexpr std::uintmax_t kMaxStreamBytes = std::uintmax_t{64} << 20;

// Answers what is wrong, or the empty string.
std::string readBytes(const std::filesystem::path &file, std::vector<char> &bytes) {
    std::string text;
    const std::string problem = hostsim::readRegularFile(file, kMaxStreamBytes, text);
    if (!problem.empty()) return "the instance stream " + problem;
    bytes.assign(text.begin(), text.end());
    return {};
}

// Prefers the reason kept under this image name; the host's last error is the fallback, and it
// belongs to whichever load failed last, not necessarily to this one.
std::string refusalOf(const char *name, PluginHost &plugin) {
    const std::string reason = sceneImageRefusal(name);
    return reason.empty() ? plugin.host().images.lastError() : reason;
}

// The stream of a record as the loaded module will read it, with the stand-in host's
// envelope service for the envelopes.
std::vector<char> writeStream(const velluto::MapperInstance &record, PluginHost &plugin) {
    hostsim::MemoryWriter writer;
    const host::SaveState state = writer.saveState();
    velluto::writeInstanceStream(record, state, plugin.host().envelopes().record());
    return writer.bytes();
}

// Loads each image the record names, as the module's load will find it (through the scene's
// image loading); reports through `refused` the first that cannot be had.
bool recordImagesLoaded(const velluto::MapperInstance &record,
                        const std::function<void(int, const char *, const char *)> &refused) {
    for (int c = 0; c < velluto::kChannelCount; ++c) {
        for (const bool texture : {true, false}) {
            const char *key = texture ? "textureImageName" : "alphaImageName";
            const velluto::RecordField &field = *velluto::findRecordField(key);
            const char *stored = &velluto::fieldElement<char>(field, record, c);
            // Within the field even if a file left it unterminated.
            const std::string name(stored, strnlen(stored, field.elementBytes));
            // A placeholder takes the size the record knows, which the panel reads again.
            const std::pair<int, int> size =
                texture ? std::pair{record.textureImageWidth[c], record.textureImageHeight[c]}
                        : std::pair{record.alphaImageWidth[c], record.alphaImageHeight[c]};
            std::string reason;
            if (!name.empty() && loadSceneImage(name, reason, size) == nullptr) {
                refused(c, key, name.c_str());
                return false;
            }
        }
    }
    return true;
}

bool streamFromSettings(const InstanceSource &source, const Scene &scene, PluginHost &plugin,
                        std::vector<char> &bytes, std::string &error) {
    velluto::MapperInstance *record = velluto::createInstance();
    if (record == nullptr) {
        error = "no memory for an instance record";
        return false;
    }
    tools::SettingsContext context;
    context.envelopes = plugin.host().envelopes().record();
    context.resolveImage = [&scene](const std::string &written, std::string &stored) {
        return resolveSceneImage(scene, written, stored);
    };
    tools::Diagnostics diagnostics;
    bool ok = tools::readGuarded(diagnostics, source.place, [&] {
        return tools::applySettings(source.settings, source.place, context, *record, diagnostics);
    });
    if (ok) {
        ok = recordImagesLoaded(*record, [&](int c, const char *field, const char *name) {
            error = scene.file.string() + ": " + source.place + "/channels/" +
                    velluto::channelName(c) + "/" + field + ": the image \"" + name +
                    "\" cannot be loaded (" + refusalOf(name, plugin) + ")";
        });
    }
    if (ok) {
        bytes = writeStream(*record, plugin);
    } else if (diagnostics.failed()) {
        error = scene.file.string() + ": " + diagnostics.message();
    }
    velluto::destroyInstance(record);
    return ok;
}

// Presets and streams name their images inside the file; the message names the channel.
void reportFileImage(const InstanceSource &source, const Scene &scene, PluginHost &plugin,
                     int channel, const char *field, const char *name, std::string &error) {
    const bool texture = std::string_view(field) == "textureImageName";
    error = scene.file.string() + ": " + source.place + ": the " + velluto::channelName(channel) +
            " channel's " + (texture ? "texture" : "alpha") + " image \"" + name +
            "\" cannot be loaded (" + refusalOf(name, plugin) + ")";
}

// Reads the stream's fields up to the image names (they come before anything that needs a
// service) only to see which images it names.
bool streamImagesLoaded(const InstanceSource &source, const Scene &scene, PluginHost &plugin,
                        const std::vector<char> &bytes, std::string &error) {
    auto record = std::make_unique<velluto::MapperInstance>();
    velluto::MemorySource streamBytes{reinterpret_cast<const unsigned char *>(bytes.data()),
                                      bytes.size()};
    velluto::ByteReader in = velluto::readerFor(streamBytes);
    velluto::FieldReader fields{in};
    in.int32(record->version);
    velluto::visitLeadingFields(*record, fields, record->version);
    return recordImagesLoaded(*record, [&](int c, const char *field, const char *name) {
        reportFileImage(source, scene, plugin, c, field, name, error);
    });
}

// A preset's settings, blocks and envelopes as a stream: its values become a record that
// refers to the parsed blocks and to envelopes made for the stream's writing.
bool streamFromPreset(const InstanceSource &source, const Scene &scene, PluginHost &plugin,
                      std::vector<char> &bytes, std::string &error) {
    std::vector<char> file;
    velluto::PresetData data;
    std::string problem = readBytes(source.file, file);
    if (problem.empty()) {
        problem = velluto::parsePreset(reinterpret_cast<const unsigned char *>(file.data()),
                                       file.size(), data);
    }
    if (!problem.empty()) {
        error = scene.file.string() + ": " + source.place + ": " + source.file.string() + ": " +
                problem;
        return false;
    }
    velluto::MapperInstance &record = *data.settings;
    for (int c = 0; c < velluto::kChannelCount; ++c) {
        record.textureImageName[c][velluto::kImageNameSize - 1] = '\0';
        record.alphaImageName[c][velluto::kImageNameSize - 1] = '\0';
    }
    if (!recordImagesLoaded(record, [&](int c, const char *field, const char *name) {
            reportFileImage(source, scene, plugin, c, field, name, error);
        })) {
        return false;
    }
    record.version = velluto::kRecordVersion;
    record.spectrumCount = static_cast<std::int32_t>(data.blocks.size());
    for (std::size_t k = 0; k < data.blocks.size(); ++k) record.spectra[k] = &data.blocks[k];
    hostsim::EnvelopeService &envelopes = plugin.host().envelopes();
    for (int e = 0; e < velluto::kEnvelopeSlotCount; ++e) {
        const velluto::PresetEnvelope &stored = data.envelopes[static_cast<std::size_t>(e)];
        velluto::storedEnvelopeSlot(record, e).envelope =
            stored.flag == velluto::kPresetEnvelopePresent
                ? velluto::envelopeFromPreset(stored, *envelopes.record())
                : nullptr;
    }
    bytes = writeStream(record, plugin);
    // The stream carries the envelopes' data; the module makes its own from it.
    for (int e = 0; e < velluto::kEnvelopeSlotCount; ++e) {
        const host::EnvelopeHandle envelope = velluto::storedEnvelopeSlot(record, e).envelope;
        if (envelope != nullptr) envelopes.destroy(envelope);
    }
    return true;
}

}  // namespace

bool resolveSceneImage(const Scene &scene, const std::string &written, std::string &stored) {
    // The record keeps the name as the scene writes it, relative to the scene's folder (where
    // the image service looks), so that a deep folder does not overflow the record's field.
    for (const SceneImage &image : scene.images) {
        if (image.name == written) {
            stored = std::filesystem::path(image.written).lexically_normal().string();
            return true;
        }
    }
    const std::filesystem::path path =
        (std::filesystem::absolute(scene.file).parent_path() / written).lexically_normal();
    std::error_code ec;
    // A file that is not there may be one a placeholder stands in for.
    const bool standsIn = missingImagesPolicy() == MissingImages::placeholder &&
                          !std::filesystem::exists(path, ec) && !ec;
    if (!standsIn && !std::filesystem::is_regular_file(path, ec)) return false;
    stored = std::filesystem::path(written).lexically_normal().string();
    return true;
}

bool instanceStream(const InstanceSource &source, const Scene &scene, PluginHost &plugin,
                    std::vector<char> &bytes, std::string &error) {
    switch (source.kind) {
        case InstanceSource::Kind::Settings:
            return streamFromSettings(source, scene, plugin, bytes, error);
        case InstanceSource::Kind::Stream:
            // An empty answer from readBytes means success. A failure here names the stream file
            // itself, while the later image check names the scene and the place in it.
            if (const std::string problem = readBytes(source.file, bytes); !problem.empty()) {
                error = source.file.string() + ": " + problem;
                return false;
            }
            return streamImagesLoaded(source, scene, plugin, bytes, error);
        case InstanceSource::Kind::Preset:
            return streamFromPreset(source, scene, plugin, bytes, error);
    }
    // Reached only by a kind outside the three cases; `error` is not set then.
    return false;
}

}  // namespace render
