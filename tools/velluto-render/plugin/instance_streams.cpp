// Building instance streams for the module's load callback.
#include "instance_streams.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string_view>

#include "editors/presets/preset_file.h"
#include "hostsim/io_streams.h"
#include "instance/persistence/object_stream.h"
#include "instance/record/instance_lifecycle.h"
#include "instance/record/labels.h"
#include "module/services/image_table.h"
#include "scene_images.h"
#include "settings_json.h"

namespace render {

namespace {

// Far above any instance's stream (1024 spectrum blocks and every envelope with many keys).
constexpr std::uintmax_t kMaxStreamBytes = std::uintmax_t{64} << 20;

// Answers what is wrong, or the empty string.
std::string readBytes(const std::filesystem::path &file, std::vector<char> &bytes) {
    // The error_code overload reports a missing file through `ec` instead of throwing.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return "cannot read the instance stream (" + ec.message() + ")";
    // Checked before anything is read, so an oversized file costs no memory. The limit is 64 << 20
    // = 67108864 bytes; a file of exactly that size is still accepted.
    if (size > kMaxStreamBytes) {
        return "is too large for an instance stream (" + std::to_string(size) + " bytes; at most " +
               std::to_string(kMaxStreamBytes) + " are read)";
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot open the instance stream";
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.bad() ? "cannot read the instance stream" : "";
}

// The tool's records are never copied, so unlike the module it releases their spectrum
// blocks: those it holds now and the one it was created with.
void releaseRecord(velluto::MapperInstance *record, velluto::SpectrumBlock *firstBlock) {
    // A set, because the first block is often still held by the record and the same pointer may
    // sit in several slots; each block must be deleted exactly once.
    std::set<velluto::SpectrumBlock *> blocks{firstBlock};
    // Clamping keeps the loop inside the spectra array, and on at least its first slot, whatever
    // count a loaded file left in the record.
    const int count = std::clamp(record->spectrumCount, 1, velluto::kSpectrumCapacity);
    for (int b = 0; b < count; ++b) blocks.insert(record->spectra[b]);
    for (velluto::SpectrumBlock *block : blocks) delete block;
    // Goes last, since the loop above still reads the block pointers out of the record.
    velluto::destroyInstance(record);
}

// One name and handle pair of a channel, so that texture and alpha share the same check. `name`
// points into the record and is valid only as long as the record is.
struct ImageField {
    const char *key;  // the record's field name
    const char *name;
    host::ImageHandle image;
};

// Prefers the reason kept under this image name; the host's last error is the fallback, and it
// belongs to whichever load failed last, not necessarily to this one.
std::string refusalOf(const char *name, PluginHost &plugin) {
    const std::string reason = sceneImageRefusal(name);
    return reason.empty() ? plugin.host().images.lastError() : reason;
}

// Writes the record into memory and returns the bytes by value, so they outlive both the writer
// and the record.
std::vector<char> writeStream(velluto::MapperInstance &record) {
    hostsim::MemoryWriter writer;
    const host::SaveState state = writer.saveState();
    velluto::saveInstance(record, state);
    return writer.bytes();
}

// Reports, through `refused`, the first image the record names but could not load.
bool recordImagesLoaded(const velluto::MapperInstance &record,
                        const std::function<void(int, const char *, const char *)> &refused) {
    // Channels are checked in order, texture before alpha, and the search stops at the first
    // failure, so `refused` is called at most once.
    for (int c = 0; c < velluto::kChannelCount; ++c) {
        const ImageField fields[] = {
            {"textureImageName", record.textureImageName[c], record.textureImage[c]},
            {"alphaImageName", record.alphaImageName[c], record.alphaImage[c]},
        };
        for (const ImageField &field : fields) {
            // An empty name means the channel uses no image, and a null handle is then fine. Only
            // a name without a handle counts as a failed load.
            if (field.name[0] != '\0' && field.image == nullptr) {
                // Within the field even if a file left it unterminated.
                const std::string name(field.name, strnlen(field.name, velluto::kImageNameSize));
                refused(c, field.key, name.c_str());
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
    // Remembered before anything fills the record, because filling it can put other blocks in the
    // slots and releaseRecord needs the original too.
    velluto::SpectrumBlock *const firstBlock = record->spectra[0];
    tools::SettingsContext context;
    context.envelopes = plugin.host().envelopes().record();
    // Names written in the settings are turned into file names here, by scene image key first and
    // then by path relative to the scene.
    context.resolveImage = [&scene](const std::string &written, std::string &stored) {
        return resolveSceneImage(scene, written, stored);
    };
    tools::Diagnostics diagnostics;
    bool ok = tools::readGuarded(diagnostics, source.place, [&] {
        return tools::applySettings(source.settings, source.place, context, *record, diagnostics);
    });
    // The stream stores the file names of the images the record holds, so the names are
    // turned into the host's images first.
    if (ok) {
        velluto::resolveImageNames(*record);
        // The callback puts the channel and field into the path of the message, so it leads to the
        // exact entry in the settings.
        ok = recordImagesLoaded(*record, [&](int c, const char *field, const char *name) {
            error = scene.file.string() + ": " + source.place + "/channels/" +
                    velluto::kChannelNames[c] + "/" + field + ": the image \"" + name +
                    "\" cannot be loaded (" + refusalOf(name, plugin) + ")";
        });
    }
    if (ok) {
        bytes = writeStream(*record);
    } else if (diagnostics.failed()) {
        // Covers settings that could not be applied. When an image was refused instead, the
        // callback above has already filled `error`.
        error = scene.file.string() + ": " + diagnostics.message();
    }
    // Success and failure both come through here, so the record and its blocks are released once
    // on either path.
    releaseRecord(record, firstBlock);
    return ok;
}

// Presets and streams name their images inside the file; the message names the channel.
void reportFileImage(const InstanceSource &source, const Scene &scene, PluginHost &plugin,
                     int channel, const char *field, const char *name, std::string &error) {
    // Compares the characters, not the pointers. recordImagesLoaded passes only two keys, so
    // whatever is not the texture is the alpha image.
    const bool texture = std::string_view(field) == "textureImageName";
    error = scene.file.string() + ": " + source.place + ": the " + velluto::kChannelNames[channel] +
            " channel's " + (texture ? "texture" : "alpha") + " image \"" + name +
            "\" cannot be loaded (" + refusalOf(name, plugin) + ")";
}

// Reads the stream with the plug-in's own library only to see which images it names.
bool streamImagesLoaded(const InstanceSource &source, const Scene &scene, PluginHost &plugin,
                        const std::vector<char> &bytes, std::string &error) {
    // This record is only a probe: it is loaded, checked for images and thrown away, while `bytes`
    // stays exactly as the file had it.
    velluto::MapperInstance *record = velluto::createInstance();
    if (record == nullptr) {
        error = "no memory for an instance record";
        return false;
    }
    velluto::SpectrumBlock *const firstBlock = record->spectra[0];
    hostsim::MemoryReader reader(bytes);
    const host::LoadState state = reader.loadState();
    // Loading fills in the image names and handles that recordImagesLoaded compares next.
    velluto::loadInstance(*record, state);
    const bool ok = recordImagesLoaded(*record, [&](int c, const char *field, const char *name) {
        reportFileImage(source, scene, plugin, c, field, name, error);
    });
    releaseRecord(record, firstBlock);
    return ok;
}

bool streamFromPreset(const InstanceSource &source, const Scene &scene, PluginHost &plugin,
                      std::vector<char> &bytes, std::string &error) {
    velluto::MapperInstance *record = velluto::createInstance();
    if (record == nullptr) {
        error = "no memory for an instance record";
        return false;
    }
    velluto::SpectrumBlock *const firstBlock = record->spectra[0];
    // The reader resolves the preset's image names through the host's image list itself.
    const std::string problem = velluto::loadPresetFile(*record, source.file.string().c_str());
    // The preset reader answers with a message, and an empty one means success. The images are
    // looked at only then, so a reading problem is reported ahead of a missing image.
    bool ok = problem.empty();
    if (ok) {
        ok = recordImagesLoaded(*record, [&](int c, const char *field, const char *name) {
            reportFileImage(source, scene, plugin, c, field, name, error);
        });
        // The stream is written only once every named image has loaded; otherwise `bytes` keeps
        // what it held.
        if (ok) bytes = writeStream(*record);
    } else {
        error = scene.file.string() + ": " + source.place + ": " + problem;
    }
    releaseRecord(record, firstBlock);
    return ok;
}

}  // namespace

bool resolveSceneImage(const Scene &scene, const std::string &written, std::string &stored) {
    // Scene image keys are tried first, so a key wins over a file of the same name beside the
    // scene.
    for (const SceneImage &image : scene.images) {
        if (image.name == written) {
            stored = image.path.string();
            return true;
        }
    }
    // For a scene /w/scenes/a.json, "../tex/b.png" becomes /w/tex/b.png. An absolute `written`
    // replaces the folder when joined, so it is used as it stands.
    const std::filesystem::path path =
        (std::filesystem::absolute(scene.file).parent_path() / written).lexically_normal();
    std::error_code ec;
    // A missing file or a folder answers false without throwing, and `stored` is left alone.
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
