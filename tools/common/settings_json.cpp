// Settings JSON <-> instance record. Per-channel settings sit under "channels" by channel
// name; the instance-wide ones (colour adjustment, key colours, spectra) at the top. Both
// directions walk the record's field table, taking its user settings.
#include "settings_json.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "envelope_json.h"
#include "record/envelope_descriptors.h"
#include "record/field_table.h"
#include "record/labels.h"
#include "record/spectrum_block.h"
#include "spectrum_json.h"

namespace tools {

namespace {

using velluto::FieldKind;
using velluto::kChannelCount;
using velluto::kKeysPerChannel;
using velluto::MapperInstance;
using velluto::RecordField;
using velluto::SpectrumBlock;

// A reference into the record itself, so assigning to it changes the setting. T has to be the type
// that goes with f.kind, as the switches in readSetting and settingToJson pair them: 32-bit for
// Choice, Integer and Flag, one byte for SmallChoice and SmallFlag.
template <class T>
T &at(const RecordField &f, MapperInstance &m, int c) {
    return velluto::fieldElement<T>(f, m, c);
}
template <class T>
const T &at(const RecordField &f, const MapperInstance &m, int c) {
    return velluto::fieldElement<T>(f, m, c);
}

// The image names are given as the scene names them; other names are stored as written.
bool namesAnImage(const RecordField &f) {
    return std::strcmp(f.name, "textureImageName") == 0 ||
           std::strcmp(f.name, "alphaImageName") == 0;
}

// Copies `text` into a fixed-width, zero-filled field of `size` bytes.
void setText(char *field, std::size_t size, const std::string &text) {
    // Clearing first removes the tail of a longer old text. There is no length check here:
    // readText admits at most size - 1 bytes, which keeps the copy inside the field and leaves its
    // last byte zero.
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), text.size());
}

void readText(ObjectReader &r, const char *key, char *field, std::size_t size,
              const std::function<bool(const std::string &, std::string &)> *resolve) {
    std::string text;
    const Json *value = r.find(key);
    if (value == nullptr || !readString(*value, r.pointerOf(key), r.diagnostics(), text)) return;
    // The text as written has no length limit yet, because a resolved name may be shorter or
    // longer; the field's width is applied below to what is really stored.
    if (!checkFieldText(text, r.pointerOf(key), r.diagnostics(), 0, std::string::npos)) return;
    std::string stored = text;
    // An empty text skips the resolver and is stored as it is, so an empty string in the settings
    // clears an image name.
    if (resolve != nullptr && *resolve && !text.empty() && !(*resolve)(text, stored)) {
        r.diagnostics().fail(r.pointerOf(key),
                             "expected the name of one of the scene's images, "
                             "got \"" +
                                 text + "\"");
        return;
    }
    // One byte is kept back for the terminating zero: a field of 32 bytes takes at most 31 bytes
    // of text. The check runs on the resolved name, which may differ from the one checked above.
    if (!checkFieldText(stored, r.pointerOf(key), r.diagnostics(), 0, size - 1)) return;
    setText(field, size, stored);
}

// Declared ahead because readSetting hands the KeyColors kind to it.
void readKeyColors(ObjectReader &top, MapperInstance &m);

// A pair [texture image, alpha image] of whole numbers in the field's range; FlagPair pairs
// hold 0 or 1.
template <class T>
void readPair(ObjectReader &r, const RecordField &f, T *pair) {
    const Json *v = r.find(f.name);
    if (v == nullptr) return;
    const bool flags = f.kind == FieldKind::FlagPair;
    double both[velluto::kTargetCount] = {};
    // The numbers land in a local array first, so a pair that fails here leaves the record's pair
    // as it was.
    if (!readNumbers(*v, r.pointerOf(f.name), r.diagnostics(), both, velluto::kTargetCount,
                     flags ? 0 : f.minimum, flags ? 1 : f.maximum)) {
        return;
    }
    for (int t = 0; t < velluto::kTargetCount; ++t) {
        // The range check lets fractions such as 0.5 through, so flags are also compared with the
        // two exact values. The problem is placed at the element, not at the pair.
        if (flags && both[t] != 0.0 && both[t] != 1.0) {
            r.diagnostics().fail(childPointer(r.pointerOf(f.name), static_cast<std::size_t>(t)),
                                 "expected 0 or 1");
        }
        pair[t] = static_cast<T>(both[t]);
    }
}

// One user setting of channel c (0 for instance-wide fields), when the document gives it.
void readSetting(ObjectReader &r, const RecordField &f, int c, const SettingsContext &context,
                 MapperInstance &m) {
    Diagnostics &d = r.diagnostics();
    switch (f.kind) {
        case FieldKind::Choice:
        case FieldKind::SmallChoice:
            if (const Json *v = r.find(f.name)) {
                int index = 0;
                if (readChoice(*v, r.pointerOf(f.name), d, *f.labels, index)) {
                    // The two kinds differ in storage width. Writing a SmallChoice through a
                    // 32-bit reference would also overwrite the three bytes after it.
                    if (f.kind == FieldKind::Choice)
                        at<std::int32_t>(f, m, c) = index;
                    else
                        at<std::uint8_t>(f, m, c) = static_cast<std::uint8_t>(index);
                }
            }
            break;
        case FieldKind::Integer:
            r.integer(f.name, at<std::int32_t>(f, m, c), static_cast<long>(f.minimum),
                      static_cast<long>(f.maximum));
            break;
        case FieldKind::Flag: {
            // The reader fills a bool while the record holds an integer, so the value goes through
            // a local. It starts from the stored flag, which keeps the setting when the key is
            // absent.
            bool value = at<std::int32_t>(f, m, c) != 0;
            r.boolean(f.name, value);
            at<std::int32_t>(f, m, c) = value ? 1 : 0;
            break;
        }
        case FieldKind::SmallFlag: {
            bool value = at<std::uint8_t>(f, m, c) != 0;
            r.boolean(f.name, value);
            at<std::uint8_t>(f, m, c) = value ? 1 : 0;
            break;
        }
        case FieldKind::Number:
            r.number(f.name, at<double>(f, m, c), f.minimum, f.maximum);
            break;
        case FieldKind::Vector:
            // The reference is to the first of three doubles lying side by side; the reader fills
            // them through its address.
            r.numbers(f.name, &at<double>(f, m, c), 3, f.minimum, f.maximum);
            break;
        case FieldKind::FlagPair:
            readPair(r, f, &at<std::uint8_t>(f, m, c));
            break;
        case FieldKind::IntegerPair:
            readPair(r, f, &at<std::int32_t>(f, m, c));
            break;
        case FieldKind::Text:
            readText(r, f.name, &at<char>(f, m, c), f.elementBytes,
                     namesAnImage(f) ? &context.resolveImage : nullptr);
            break;
        case FieldKind::KeyColors:
            // The field's name is not passed on: readKeyColors looks up "keyColors" itself.
            // settingsToJson writes the colours under f.name, so the table's name has to stay the
            // same word for the output to be readable again.
            readKeyColors(r, m);
            break;
        case FieldKind::KeyBytes:
            break;  // never a user setting
    }
}

// Goes through all envelope slots and takes those of one level: with perChannel set, the slots of
// channel c; without it, the instance-wide ones, for which c is ignored. It is therefore called
// once for each channel given and once for the top object.
void readEnvelopes(ObjectReader &r, bool perChannel, int c, const SettingsContext &context,
                   MapperInstance &m) {
    for (int e = 0; e < velluto::kEnvelopeSlotCount; ++e) {
        const velluto::EnvelopeEntry entry = velluto::envelopeEntry(e);
        if (entry.field->perChannel != perChannel || (perChannel && entry.channel != c)) continue;
        const Json *keys = r.find(entry.field->name);
        // Once a problem is recorded, no further envelope is created.
        if (keys == nullptr || !r.valid()) continue;
        const int descriptor = velluto::envelopeDescriptorOf(entry);
        // The count belongs to the slot's own descriptor, so readEnvelope is told what this
        // particular envelope has to hold.
        const int count = velluto::entryCount(velluto::envelopeDescriptors[descriptor]);
        entry.field->slot(m, entry.channel).envelope = readEnvelope(
            *keys, r.pointerOf(entry.field->name), count, context.envelopes, r.diagnostics());
    }
}

void readChannel(ObjectReader &r, int c, const SettingsContext &context, MapperInstance &m) {
    for (const RecordField &f : velluto::kRecordFields) {
        if (f.perChannel && f.userSetting) readSetting(r, f, c, context, m);
    }
    readEnvelopes(r, true, c, context, m);
    // Has to come after both the table fields and the envelopes: a key not asked for by then is
    // reported as unknown.
    r.finish();
}

void readChannels(ObjectReader &top, const SettingsContext &context, MapperInstance &m) {
    const Json *value = top.find("channels");
    if (value == nullptr) return;
    ObjectReader channels(*value, top.pointerOf("channels"), top.diagnostics());
    // The channel readers share one Diagnostics with this one, so a problem inside a channel also
    // makes channels.valid() false and ends the loop.
    for (int c = 0; c < kChannelCount && channels.valid(); ++c) {
        if (const Json *channel = channels.find(velluto::channelName(c))) {
            // Pointers grow level by level: starting from an empty pointer, a setting of the
            // channel "Color" is reported below /channels/Color.
            ObjectReader r(*channel, channels.pointerOf(velluto::channelName(c)),
                           top.diagnostics());
            readChannel(r, c, context, m);
        }
    }
    channels.finish();
}

// Changes only the rows the document gives; other channels and rows keep what the block already
// held. readSpectra relies on this when it fills a new block with defaults first.
void readBlock(ObjectReader &r, SpectrumBlock &block) {
    Diagnostics &d = r.diagnostics();
    for (int c = 0; c < kChannelCount && r.valid(); ++c) {
        const Json *value = r.find(velluto::channelName(c));
        if (value == nullptr) continue;
        ObjectReader keys(*value, r.pointerOf(velluto::channelName(c)), d);
        // Positions are percents, alphas bytes, active flags 0 or 1.
        constexpr double kRowMaximum[3] = {100, 255, 1};
        for (int row = 0; row < 3; ++row) {
            double values[kKeysPerChannel] = {};
            if (const Json *v = keys.find(kKeyRowNames[row])) {
                // The row is copied into the block only after the whole read succeeded, so a bad
                // value never leaves a row half replaced.
                if (readNumbers(*v, keys.pointerOf(kKeyRowNames[row]), d, values, kKeysPerChannel,
                                0, kRowMaximum[row])) {
                    for (int k = 0; k < kKeysPerChannel; ++k) {
                        // A row holds the keys of all channels in one run, and keyIndex finds the
                        // place of key k of channel c in it. The row maxima of at most 255 make
                        // the cast to a byte fit.
                        keyRow(block, row)[velluto::keyIndex(c, k)] =
                            static_cast<std::uint8_t>(values[k]);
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
    // An empty array is refused along with one that is too long; the upper limit also keeps the
    // index b below inside m.spectra.
    if (!value->is_array() || value->empty() ||
        value->size() > static_cast<std::size_t>(velluto::kSpectrumCapacity)) {
        d.fail(pointer, "expected an array of 1 to " + std::to_string(velluto::kSpectrumCapacity) +
                            " spectrum blocks");
        return;
    }
    for (std::size_t b = 0; b < value->size() && !d.failed(); ++b) {
        // A slot without a block gets one on demand. An existing block is kept and read over, so
        // settings can change single rows of it.
        if (m.spectra[b] == nullptr) {
            m.spectra[b] = velluto::allocateSpectrumBlock();
            if (m.spectra[b] == nullptr) {
                d.fail(childPointer(pointer, b), "no memory for another spectrum block");
                return;
            }
            // Defaults go in before the document's values, since readBlock leaves alone what is
            // not given.
            for (int c = 0; c < kChannelCount; ++c) velluto::setDefaultKeys(*m.spectra[b], c);
        }
        ObjectReader r((*value)[b], childPointer(pointer, b), d);
        readBlock(r, *m.spectra[b]);
        // The count follows the last block read, so three entries end with b = 2 and a count of 3.
        // A shorter list than before lowers the count, while the blocks past it stay allocated.
        m.spectrumCount = static_cast<std::int32_t>(b + 1);
    }
}

void readKeyColors(ObjectReader &top, MapperInstance &m) {
    const Json *value = top.find("keyColors");
    if (value == nullptr || !top.valid()) return;
    Diagnostics &d = top.diagnostics();
    const std::string pointer = top.pointerOf("keyColors");
    // An empty or short array is accepted: two colours replace the first two entries and the rest
    // keep their values.
    if (!value->is_array() || value->size() > static_cast<std::size_t>(velluto::kKeyColorCount)) {
        d.fail(pointer, "expected an array of up to " + std::to_string(velluto::kKeyColorCount) +
                            " colours [red, green, blue] in 0..255");
        return;
    }
    for (std::size_t k = 0; k < value->size(); ++k) {
        double rgb[3] = {};
        // Returning at the first bad colour leaves the ones before it already stored, one of the
        // ways a failed call can change the record in part.
        if (!readNumbers((*value)[k], childPointer(pointer, k), d, rgb, 3, 0, 255)) return;
        for (int i = 0; i < 3; ++i) m.keyColors[k][i] = static_cast<std::uint8_t>(rgb[i]);
    }
}

}  // namespace

// All steps share the reader top, which collects the keys they ask for. A new group of top-level
// settings must be read before finish(), or its key would be reported as unknown. Problems are not
// checked between steps, because reads do nothing once one is recorded.
bool applySettings(const Json &settings, const std::string &pointer, const SettingsContext &context,
                   MapperInstance &m, Diagnostics &d) {
    ObjectReader top(settings, pointer, d);
    readChannels(top, context, m);
    for (const RecordField &f : velluto::kRecordFields) {
        if (!f.perChannel && f.userSetting) readSetting(top, f, 0, context, m);
    }
    readSpectra(top, m);
    readEnvelopes(top, false, 0, context, m);
    return top.finish();
}

namespace {

// One user setting of channel c (0 for instance-wide fields). A stored value outside its
// label table (a damaged or foreign stream) is written as the nearest label rather than read
// from outside the table.
Json settingToJson(const RecordField &f, const MapperInstance &m, int c) {
    // With 5 labels, a stored 9 is clamped to 4 and a stored -1 to 0. The label is trimmed of its
    // padding; readChoice ignores surrounding blanks, so it is found again on reading.
    auto label = [&](int value) {
        return std::string(f.labels->trimmed(std::clamp(value, 0, f.labels->count - 1)));
    };
    switch (f.kind) {
        case FieldKind::Choice:
            return label(at<std::int32_t>(f, m, c));
        case FieldKind::SmallChoice:
            return label(at<std::uint8_t>(f, m, c));
        case FieldKind::Integer:
            return at<std::int32_t>(f, m, c);
        case FieldKind::Flag:
            return at<std::int32_t>(f, m, c) != 0;
        case FieldKind::SmallFlag:
            return at<std::uint8_t>(f, m, c) != 0;
        case FieldKind::Number:
            return at<double>(f, m, c);
        case FieldKind::Vector: {
            const double *v = &at<double>(f, m, c);
            // The braces build a JSON array of three numbers, the form the Vector case of
            // readSetting takes.
            return {v[0], v[1], v[2]};
        }
        case FieldKind::FlagPair: {
            const std::uint8_t *v = &at<std::uint8_t>(f, m, c);
            return {v[0], v[1]};
        }
        case FieldKind::IntegerPair: {
            const std::int32_t *v = &at<std::int32_t>(f, m, c);
            return {v[0], v[1]};
        }
        case FieldKind::Text: {
            // Texts are read up to their terminating zero, never past the field.
            const char *text = &at<char>(f, m, c);
            // strnlen stops at elementBytes, so a field with no terminating zero still gives a
            // bounded text.
            return std::string(text, strnlen(text, f.elementBytes));
        }
        case FieldKind::KeyColors:
            return keyColorsToJson<Json>(m.keyColors);
        case FieldKind::KeyBytes:
            break;
    }
    // Reached for KeyBytes, which is not a user setting; the callers test userSetting first, so
    // this null does not get into the document.
    return nullptr;
}

// Picks slots by the same test as readEnvelopes, so each envelope is written at the level where it
// is looked for. An empty slot gives no key at all, and reading the result back leaves that slot
// alone.
void envelopesToJson(const MapperInstance &m, bool perChannel, int c, Json &object) {
    for (int e = 0; e < velluto::kEnvelopeSlotCount; ++e) {
        const velluto::EnvelopeEntry entry = velluto::envelopeEntry(e);
        if (entry.field->perChannel != perChannel || (perChannel && entry.channel != c)) continue;
        const host::EnvelopeHandle envelope = velluto::storedEnvelopeSlot(m, e).envelope;
        if (envelope != nullptr) object[entry.field->name] = envelopeToJson(envelope);
    }
}

}  // namespace

Json settingsToJson(const MapperInstance &m) {
    Json channels = Json::object();
    for (int c = 0; c < kChannelCount; ++c) {
        // Starts as a JSON null and becomes an object with the first key assigned to it.
        Json ch;
        for (const RecordField &f : velluto::kRecordFields) {
            if (f.perChannel && f.userSetting) ch[f.name] = settingToJson(f, m, c);
        }
        envelopesToJson(m, true, c, ch);
        channels[velluto::channelName(c)] = ch;
    }
    Json out;
    out["channels"] = channels;
    for (const RecordField &f : velluto::kRecordFields) {
        if (!f.perChannel && f.userSetting) out[f.name] = settingToJson(f, m, 0);
    }
    Json spectra = Json::array();
    // Keeps a damaged count from running past m.spectra: a stored 0 or negative count is taken as
    // 1, and a too large one as the capacity.
    const int count = std::clamp(m.spectrumCount, 1, velluto::kSpectrumCapacity);
    // Stops at the first missing block instead of skipping it, because a block's position in the
    // array is its slot number when read back.
    for (int b = 0; b < count && m.spectra[b] != nullptr; ++b)
        spectra.push_back(blockToJson<Json>(*m.spectra[b]));
    out["spectra"] = spectra;
    envelopesToJson(m, false, 0, out);
    return out;
}

}  // namespace tools
