// Building instance streams for the module's load callback.
#include "instance_streams.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "editors/presets/preset_file.h"
#include "hostsim/io_streams.h"
#include "instance/persistence/object_stream.h"
#include "instance/record/instance_lifecycle.h"
#include "instance/record/labels.h"
#include "module/services/image_table.h"
#include "settings_json.h"

namespace render {

namespace {

bool readBytes(const std::filesystem::path &file, std::vector<char> &bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The tool's records are never copied, so unlike the module it releases their spectrum
// blocks: those it holds now and the one it was created with.
void releaseRecord(velluto::MapperInstance *record, velluto::SpectrumBlock *firstBlock) {
    std::set<velluto::SpectrumBlock *> blocks{firstBlock};
    const int count = std::clamp(record->spectrumCount, 1, velluto::kSpectrumCapacity);
    for (int b = 0; b < count; ++b) blocks.insert(record->spectra[b]);
    for (velluto::SpectrumBlock *block : blocks) delete block;
    velluto::destroyInstance(record);
}

std::vector<char> writeStream(velluto::MapperInstance &record) {
    hostsim::MemoryWriter writer;
    const host::SaveState state = writer.saveState();
    velluto::saveInstance(record, state);
    return writer.bytes();
}

bool streamFromSettings(const InstanceSource &source, const Scene &scene, PluginHost &plugin,
                        std::vector<char> &bytes, std::string &error) {
    velluto::MapperInstance *record = velluto::createInstance();
    if (record == nullptr) {
        error = "no memory for an instance record";
        return false;
    }
    velluto::SpectrumBlock *const firstBlock = record->spectra[0];
    tools::SettingsContext context;
    context.envelopes = plugin.host().envelopes().record();
    context.resolveImage = [&scene](const std::string &written, std::string &stored) {
        return resolveSceneImage(scene, written, stored);
    };
    tools::Diagnostics diagnostics;
    bool ok = tools::applySettings(source.settings, source.place, context, *record, diagnostics);
    // The stream stores the file names of the images the record holds, so the names are
    // turned into the host's images first.
    if (ok) {
        velluto::resolveImageNames(*record);
        for (int c = 0; c < velluto::kChannelCount && ok; ++c) {
            for (auto [name, image] :
                 {std::pair{record->textureImageName[c], record->textureImage[c]},
                  std::pair{record->alphaImageName[c], record->alphaImage[c]}}) {
                if (ok && name[0] != '\0' && image == nullptr) {
                    error = scene.file.string() + ": " + source.place + "/channels/" +
                            velluto::kChannelNames[c] + ": the image \"" + name +
                            "\" cannot be loaded (" + plugin.host().images.lastError() + ")";
                    ok = false;
                }
            }
        }
    }
    if (ok) {
        bytes = writeStream(*record);
    } else if (diagnostics.failed()) {
        error = scene.file.string() + ": " + diagnostics.message();
    }
    releaseRecord(record, firstBlock);
    return ok;
}

bool streamFromPreset(const InstanceSource &source, const Scene &scene, std::vector<char> &bytes,
                      std::string &error) {
    velluto::MapperInstance *record = velluto::createInstance();
    if (record == nullptr) {
        error = "no memory for an instance record";
        return false;
    }
    velluto::SpectrumBlock *const firstBlock = record->spectra[0];
    // The reader resolves the preset's image names through the host's image list itself.
    const std::string problem = velluto::loadPresetFile(*record, source.file.string().c_str());
    if (problem.empty()) {
        bytes = writeStream(*record);
    } else {
        error = scene.file.string() + ": " + source.place + ": " + problem;
    }
    releaseRecord(record, firstBlock);
    return problem.empty();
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
            return streamFromPreset(source, scene, bytes, error);
    }
    return false;
}

}  // namespace render
