// Settings JSON <-> instance record. Per-channel settings sit under "channels" by channel
// name; the instance-wide ones (colour adjustment, key colours, spectra) at the top.
#include "settings_json.h"

#include <cstring>
#include <vector>

#include "envelope_json.h"
#include "instance/record/labels.h"
#include "instance/record/spectrum_block.h"
#include "settings_fields.h"

namespace tools {

namespace {

using velluto::kKeysPerChannel;
using velluto::SpectrumBlock;

std::vector<std::string> labelList(const char *const *labels, int count) {
    return std::vector<std::string>(labels, labels + count);
}

std::string trimmedLabel(const char *label) {
    std::string text = label;
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

const std::vector<std::string> &channelNames() {
    static const std::vector<std::string> names = labelList(velluto::kChannelNames, kChannelCount);
    return names;
}

// Copies `text` into a fixed-width, zero-filled field of `size` bytes.
void setText(char *field, std::size_t size, const std::string &text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), text.size());
}

void readText(ObjectReader &r, const char *key, char *field, std::size_t size,
              const std::function<bool(const std::string &, std::string &)> *resolve) {
    std::string text;
    const Json *value = r.find(key);
    if (value == nullptr || !readString(*value, r.pointerOf(key), r.diagnostics(), text)) return;
    std::string stored = text;
    if (resolve != nullptr && *resolve && !text.empty() && !(*resolve)(text, stored)) {
        r.diagnostics().fail(r.pointerOf(key),
                             "expected the name of one of the scene's images, "
                             "got \"" +
                                 text + "\"");
        return;
    }
    if (stored.size() >= size) {
        r.diagnostics().fail(r.pointerOf(key), "expected at most " + std::to_string(size - 1) +
                                                   " characters, got " +
                                                   std::to_string(stored.size()));
        return;
    }
    setText(field, size, stored);
}

void readChannel(ObjectReader &r, int c, const SettingsContext &context, MapperInstance &m) {
    Diagnostics &d = r.diagnostics();
    auto choice = [&](const char *key, const std::vector<std::string> &labels, auto &field) {
        int index = 0;
        if (const Json *v = r.find(key)) {
            if (readChoice(*v, r.pointerOf(key), d, labels, index)) {
                field = static_cast<std::remove_reference_t<decltype(field)>>(index);
            }
        }
    };
    choice("compositeMode", labelList(velluto::kCompositeModeLabels, velluto::kCompositeModeCount),
           m.compositeMode[c]);
    choice("textureType", labelList(velluto::kTextureTypeLabels, velluto::kTextureTypeCount),
           m.textureType[c]);
    choice("textureAxis", labelList(velluto::kTextureAxisLabels, velluto::kTextureAxisCount),
           m.textureAxis[c]);
    choice("warpSource", channelNames(), m.warpSource[c]);
    choice("spectrumSourceChannel", channelNames(), m.spectrumSourceChannel[c]);

    for (const IntegerField &f : kIntegerFields)
        r.integer(f.name, (m.*f.member)[c], f.minimum, f.maximum);
    for (const BooleanField &f : kBooleanFields) {
        bool value = (m.*f.member)[c] != 0;
        r.boolean(f.name, value);
        (m.*f.member)[c] = value ? 1 : 0;
    }
    for (const NumberField &f : kNumberFields)
        r.number(f.name, (m.*f.member)[c], f.minimum, f.maximum);
    for (const VectorField &f : kVectorFields)
        r.numbers(f.name, (m.*f.member)[c], 3, -HUGE_VAL, HUGE_VAL);

    bool useSpectrum = m.useAlphaSpectrum[c] != 0;
    r.boolean("useAlphaSpectrum", useSpectrum);
    m.useAlphaSpectrum[c] = useSpectrum ? 1 : 0;

    // [texture image, alpha image]
    if (const Json *v = r.find("adjustColor")) {
        double both[2] = {};
        if (readNumbers(*v, r.pointerOf("adjustColor"), d, both, 2, 0, 1)) {
            for (int t = 0; t < 2; ++t) {
                if (both[t] != 0.0 && both[t] != 1.0) {
                    d.fail(childPointer(r.pointerOf("adjustColor"), static_cast<std::size_t>(t)),
                           "expected 0 or 1");
                }
                m.adjustColor[c][t] = static_cast<std::uint8_t>(both[t]);
            }
        }
    }
    for (auto [key, member] : {std::pair{"brightness", &MapperInstance::brightness},
                               std::pair{"contrast", &MapperInstance::contrast}}) {
        if (const Json *v = r.find(key)) {
            double both[2] = {};
            if (readNumbers(*v, r.pointerOf(key), d, both, 2, -100, 100)) {
                for (int t = 0; t < 2; ++t) (m.*member)[c][t] = static_cast<std::int32_t>(both[t]);
            }
        }
    }

    const auto *resolve = &context.resolveImage;
    readText(r, "textureImageName", m.textureImageName[c], velluto::kImageNameSize, resolve);
    readText(r, "alphaImageName", m.alphaImageName[c], velluto::kImageNameSize, resolve);
    readText(r, "referenceObjectName", m.referenceObjectName[c], velluto::kObjectNameSize, nullptr);

    for (const EnvelopeField &f : kEnvelopeFields) {
        const Json *keys = r.find(f.name);
        if (keys == nullptr || !r.valid()) continue;
        const int descriptor = f.descriptor + (f.member == &MapperInstance::channelEnv ? c : 0);
        const int count = velluto::entryCount(velluto::envelopeDescriptors[descriptor]);
        (m.*f.member)[c].envelope =
            readEnvelope(*keys, r.pointerOf(f.name), count, context.envelopes, d);
    }
    r.finish();
}

void readChannels(ObjectReader &top, const SettingsContext &context, MapperInstance &m) {
    const Json *value = top.find("channels");
    if (value == nullptr) return;
    ObjectReader channels(*value, top.pointerOf("channels"), top.diagnostics());
    for (int c = 0; c < kChannelCount && channels.valid(); ++c) {
        if (const Json *channel = channels.find(velluto::kChannelNames[c])) {
            ObjectReader r(*channel, channels.pointerOf(velluto::kChannelNames[c]),
                           top.diagnostics());
            readChannel(r, c, context, m);
        }
    }
    channels.finish();
}

void readBlock(ObjectReader &r, SpectrumBlock &block) {
    Diagnostics &d = r.diagnostics();
    for (int c = 0; c < kChannelCount && r.valid(); ++c) {
        const Json *value = r.find(velluto::kChannelNames[c]);
        if (value == nullptr) continue;
        ObjectReader keys(*value, r.pointerOf(velluto::kChannelNames[c]), d);
        struct Row {
            const char *name;
            std::uint8_t *bytes;
            double maximum;
        };
        for (const Row &row : {Row{"position", block.position, 100}, Row{"alpha", block.alpha, 255},
                               Row{"active", block.active, 1}}) {
            double values[kKeysPerChannel] = {};
            if (const Json *v = keys.find(row.name)) {
                if (readNumbers(*v, keys.pointerOf(row.name), d, values, kKeysPerChannel, 0,
                                row.maximum)) {
                    for (int k = 0; k < kKeysPerChannel; ++k) {
                        row.bytes[velluto::keyIndex(c, k)] = static_cast<std::uint8_t>(values[k]);
                    }
                }
            }
        }
        keys.finish();
    }
    r.finish();
}

void readSpectra(ObjectReader &top, MapperInstance &m) {
    const Json *value = top.find("spectra");
    if (value == nullptr || !top.valid()) return;
    Diagnostics &d = top.diagnostics();
    const std::string pointer = top.pointerOf("spectra");
    if (!value->is_array() || value->empty() ||
        value->size() > static_cast<std::size_t>(velluto::kSpectrumCapacity)) {
        d.fail(pointer, "expected an array of 1 to " + std::to_string(velluto::kSpectrumCapacity) +
                            " spectrum blocks");
        return;
    }
    for (std::size_t b = 0; b < value->size() && !d.failed(); ++b) {
        if (m.spectra[b] == nullptr) {
            m.spectra[b] = velluto::allocateSpectrumBlock();
            if (m.spectra[b] == nullptr) {
                d.fail(childPointer(pointer, b), "no memory for another spectrum block");
                return;
            }
            for (int c = 0; c < kChannelCount; ++c) velluto::setDefaultKeys(*m.spectra[b], c);
        }
        ObjectReader r((*value)[b], childPointer(pointer, b), d);
        readBlock(r, *m.spectra[b]);
        m.spectrumCount = static_cast<std::int32_t>(b + 1);
    }
}

void readKeyColors(ObjectReader &top, MapperInstance &m) {
    const Json *value = top.find("keyColors");
    if (value == nullptr || !top.valid()) return;
    Diagnostics &d = top.diagnostics();
    const std::string pointer = top.pointerOf("keyColors");
    if (!value->is_array() || value->size() > static_cast<std::size_t>(velluto::kKeyColorCount)) {
        d.fail(pointer, "expected an array of up to " + std::to_string(velluto::kKeyColorCount) +
                            " colours [red, green, blue] in 0..255");
        return;
    }
    for (std::size_t k = 0; k < value->size(); ++k) {
        double rgb[3] = {};
        if (!readNumbers((*value)[k], childPointer(pointer, k), d, rgb, 3, 0, 255)) return;
        for (int i = 0; i < 3; ++i) m.keyColors[k][i] = static_cast<std::uint8_t>(rgb[i]);
    }
}

}  // namespace

bool applySettings(const Json &settings, const std::string &pointer, const SettingsContext &context,
                   MapperInstance &m, Diagnostics &d) {
    ObjectReader top(settings, pointer, d);
    readChannels(top, context, m);
    top.integer("hue", m.hue, -180, 180);
    top.integer("lightness", m.lightness, -100, 100);
    top.integer("saturation", m.saturation, -100, 100);
    bool disabled = m.disabled != 0, dynamicMorph = m.dynamicMorph != 0;
    top.boolean("disabled", disabled);
    top.boolean("dynamicMorph", dynamicMorph);
    m.disabled = disabled ? 1 : 0;
    m.dynamicMorph = dynamicMorph ? 1 : 0;
    if (const Json *v = top.find("spectrumSource")) {
        readChoice(*v, top.pointerOf("spectrumSource"), d,
                   labelList(velluto::kSpectrumSourceLabels, velluto::kSpectrumSourceCount),
                   m.spectrumSource);
    }
    readKeyColors(top, m);
    readSpectra(top, m);
    for (auto [key, slot, descriptor] :
         {std::tuple{"colorAdjustEnv", &m.colorAdjustEnv, velluto::kColorAdjustmentDescriptor},
          std::tuple{"spectrumMorphEnv", &m.spectrumMorphEnv, velluto::kSpectrumMorphDescriptor}}) {
        if (const Json *keys = top.find(key); keys != nullptr && top.valid()) {
            slot->envelope =
                readEnvelope(*keys, top.pointerOf(key),
                             velluto::entryCount(velluto::envelopeDescriptors[descriptor]),
                             context.envelopes, d);
        }
    }
    return top.finish();
}

// A stored value outside its label table (a damaged or foreign stream) is written as the
// nearest label rather than read from outside the table.
Json settingsToJson(const MapperInstance &m) {
    Json channels = Json::object();
    for (int c = 0; c < kChannelCount; ++c) {
        Json ch;
        ch["compositeMode"] = trimmedLabel(velluto::kCompositeModeLabels[std::clamp(
            m.compositeMode[c], 0, velluto::kCompositeModeCount - 1)]);
        ch["textureType"] = trimmedLabel(velluto::kTextureTypeLabels[std::clamp(
            m.textureType[c], 0, velluto::kTextureTypeCount - 1)]);
        ch["textureAxis"] = trimmedLabel(velluto::kTextureAxisLabels[std::clamp(
            m.textureAxis[c], 0, velluto::kTextureAxisCount - 1)]);
        ch["warpSource"] =
            velluto::kChannelNames[std::clamp(m.warpSource[c], 0, kChannelCount - 1)];
        ch["spectrumSourceChannel"] =
            velluto::kChannelNames[std::min<int>(m.spectrumSourceChannel[c], kChannelCount - 1)];
        for (const IntegerField &f : kIntegerFields) ch[f.name] = (m.*f.member)[c];
        for (const BooleanField &f : kBooleanFields) ch[f.name] = (m.*f.member)[c] != 0;
        for (const NumberField &f : kNumberFields) ch[f.name] = (m.*f.member)[c];
        for (const VectorField &f : kVectorFields) {
            const double *v = (m.*f.member)[c];
            ch[f.name] = {v[0], v[1], v[2]};
        }
        ch["useAlphaSpectrum"] = m.useAlphaSpectrum[c] != 0;
        ch["adjustColor"] = {m.adjustColor[c][0], m.adjustColor[c][1]};
        ch["brightness"] = {m.brightness[c][0], m.brightness[c][1]};
        ch["contrast"] = {m.contrast[c][0], m.contrast[c][1]};
        // Texts are read up to their terminating zero, never past the field.
        ch["textureImageName"] = std::string(
            m.textureImageName[c], strnlen(m.textureImageName[c], velluto::kImageNameSize));
        ch["alphaImageName"] =
            std::string(m.alphaImageName[c], strnlen(m.alphaImageName[c], velluto::kImageNameSize));
        ch["referenceObjectName"] = std::string(
            m.referenceObjectName[c], strnlen(m.referenceObjectName[c], velluto::kObjectNameSize));
        for (const EnvelopeField &f : kEnvelopeFields) {
            if ((m.*f.member)[c].envelope != nullptr)
                ch[f.name] = envelopeToJson((m.*f.member)[c].envelope);
        }
        channels[velluto::kChannelNames[c]] = ch;
    }
    Json out;
    out["channels"] = channels;
    out["hue"] = m.hue;
    out["lightness"] = m.lightness;
    out["saturation"] = m.saturation;
    out["disabled"] = m.disabled != 0;
    out["dynamicMorph"] = m.dynamicMorph != 0;
    out["spectrumSource"] = trimmedLabel(velluto::kSpectrumSourceLabels[std::clamp(
        m.spectrumSource, 0, velluto::kSpectrumSourceCount - 1)]);
    Json keyColors = Json::array();
    for (const auto &rgb : m.keyColors) keyColors.push_back({rgb[0], rgb[1], rgb[2]});
    out["keyColors"] = keyColors;
    Json spectra = Json::array();
    const int count = std::clamp(m.spectrumCount, 1, velluto::kSpectrumCapacity);
    for (int b = 0; b < count && m.spectra[b] != nullptr; ++b) {
        Json block;
        for (int c = 0; c < kChannelCount; ++c) {
            Json keys;
            for (auto [name, bytes] : {std::pair{"position", m.spectra[b]->position},
                                       std::pair{"alpha", m.spectra[b]->alpha},
                                       std::pair{"active", m.spectra[b]->active}}) {
                Json row = Json::array();
                for (int k = 0; k < kKeysPerChannel; ++k)
                    row.push_back(bytes[velluto::keyIndex(c, k)]);
                keys[name] = row;
            }
            block[velluto::kChannelNames[c]] = keys;
        }
        spectra.push_back(block);
    }
    out["spectra"] = spectra;
    if (m.colorAdjustEnv.envelope != nullptr)
        out["colorAdjustEnv"] = envelopeToJson(m.colorAdjustEnv.envelope);
    if (m.spectrumMorphEnv.envelope != nullptr)
        out["spectrumMorphEnv"] = envelopeToJson(m.spectrumMorphEnv.envelope);
    return out;
}

}  // namespace tools
