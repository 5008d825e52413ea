// Building instance streams for the module's load callback.
#include "instance_streams.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "editors/presets/preset_data.h"
#include "editors/presets/preset_file.h"
#include "hostsim/io_streams.h"
#include "instance/persistence/object_stream.h"
#include "instance/record/field_table.h"
#include "instance/record/instance_lifecycle.h"
#include "instance/record/labels.h"
#include "settings_json.h"

namespace render {

namespace {

bool readBytes(const std::filesystem::path &file, std::vector<char> &bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The stream of a record as the loaded module will read it, written from the record's field
// table with the stand-in host's envelope service; the tool needs nothing of the plug-in's
// own state for it.
std::vector<char> writeStream(const velluto::MapperInstance &record, PluginHost &plugin) {
    hostsim::MemoryWriter writer;
    const host::SaveState state = writer.saveState();
    velluto::writeInstanceStream(record, state, plugin.host().envelopes().record());
    return writer.bytes();
}

// The image the module will find for a stored name: one the host lists under it, or one it
// loads from it (as the module's load does); none for the empty name.
bool imageAvailable(PluginHost &plugin, const char *name) {
    return name[0] == '\0' || plugin.host().images.load(name) != nullptr;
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
    bool ok = tools::applySettings(source.settings, source.place, context, *record, diagnostics);
    for (int c = 0; c < velluto::kChannelCount && ok; ++c) {
        for (const char *name : {record->textureImageName[c], record->alphaImageName[c]}) {
            if (ok && !imageAvailable(plugin, name)) {
                error = scene.file.string() + ": " + source.place + "/channels/" +
                        velluto::channelName(c) + ": the image \"" + name +
                        "\" cannot be loaded (" + plugin.host().images.lastError() + ")";
                ok = false;
            }
        }
    }
    if (ok) {
        bytes = writeStream(*record, plugin);
    } else if (diagnostics.failed()) {
        error = scene.file.string() + ": " + diagnostics.message();
    }
    velluto::destroyInstance(record);
    return ok;
}

// A preset's settings, blocks and envelopes as a stream. A stored image name that no image
// answers is stored empty, as the plug-in's preset load and save would leave it.
bool streamFromPreset(const InstanceSource &source, const Scene &scene, PluginHost &plugin,
                      std::vector<char> &bytes, std::string &error) {
    std::vector<char> file;
    velluto::PresetData data;
    std::string problem = readBytes(source.file, file) ? std::string() : "cannot be read";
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
    for (int c = 0; c < velluto::kChannelCount; ++c) {
        for (char *name : {record.textureImageName[c], record.alphaImageName[c]}) {
            name[velluto::kImageNameSize - 1] = '\0';
            if (!imageAvailable(plugin, name)) std::fill_n(name, velluto::kImageNameSize, '\0');
        }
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
    for (const SceneImage &image : scene.images) {
        if (image.name == written) {
            stored = image.path.string();
            return true;
        }
    }
    const std::filesystem::path path =
        (std::filesystem::absolute(scene.file).parent_path() / written).lexically_normal();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    stored = path.string();
    return true;
}

bool instanceStream(const InstanceSource &source, const Scene &scene, PluginHost &plugin,
                    std::vector<char> &bytes, std::string &error) {
    switch (source.kind) {
        case InstanceSource::Kind::Settings:
            return streamFromSettings(source, scene, plugin, bytes, error);
        case InstanceSource::Kind::Stream:
            if (!readBytes(source.file, bytes)) {
                error = source.file.string() + ": cannot read the instance stream";
                return false;
            }
            return true;
        case InstanceSource::Kind::Preset:
            return streamFromPreset(source, scene, plugin, bytes, error);
    }
    return false;
}

}  // namespace render
