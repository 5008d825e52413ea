// Building a preset from its JSON form; every value is checked and placed by JSON pointer.
#include <limits>

#include "preset_envelope_json.h"
#include "preset_fields.h"
#include "preset_json.h"
#include "record/envelope_descriptors.h"
#include "record/instance_lifecycle.h"
#include "spectrum_json.h"

namespace preset_tool {

namespace {

using tools::ObjectReader;
using velluto::kChannelCount;
using velluto::kKeysPerChannel;
using velluto::PresetData;
using velluto::SpectrumBlock;

// Bytes after the layout are kept as they come; this only bounds what a document may ask for.
constexpr std::size_t kMaxTrailingBytes = std::size_t{64} << 20;

// The value of `key` when it is an array of `count`; null (with the problem recorded when the
// key is there) otherwise.
const Json *arrayOf(ObjectReader &r, std::string_view key, std::size_t count) {
    // A missing key is no error: null comes back with nothing recorded, and the caller leaves the
    // default in place.
    const Json *value = r.find(key);
    if (value == nullptr || !r.valid()) return nullptr;
    // An array of the wrong length is refused, not padded or cut, so callers may index 0 to count
    // - 1 without checking again.
    if (!value->is_array() || value->size() != count) {
        r.diagnostics().fail(r.pointerOf(key),
                             "expected an array of " + std::to_string(count) + " values, got " +
                                 (value->is_array() ? "an array of " + std::to_string(value->size())
                                                    : std::string(value->type_name())));
        return nullptr;
    }
    return value;
}

std::string itemPointer(ObjectReader &r, std::string_view key, std::size_t index) {
    return tools::childPointer(r.pointerOf(key), index);
}

// Stores `count` 32-bit integers side by side starting at `at`. If one value is bad, those before
// it are already stored. That is acceptable because the problem stays in the diagnostics and
// buildPreset drops the whole preset.
void readInt32s(ObjectReader &r, std::string_view key, unsigned char *at, int count) {
    const Json *values = arrayOf(r, key, static_cast<std::size_t>(count));
    // The null test is part of the loop condition, so a missing or refused array simply runs no
    // iteration.
    for (int i = 0; values != nullptr && i < count; ++i) {
        long whole = 0;
        const auto index = static_cast<std::size_t>(i);
        if (!readWhole((*values)[index], itemPointer(r, key, index), r.diagnostics(), kInt32Min,
                       kInt32Max, whole)) {
            return;
        }
        // Each value takes four bytes, so index 1 goes to at + 4. The limits passed to readWhole
        // are those of the stored type, so the cast keeps the value.
        storeAt(at + 4 * index, static_cast<std::int32_t>(whole));
    }
}

// Like readInt32s, but with one byte per value. `flags` also lets true and false stand for 1 and
// 0; a number such as 7 is still accepted and stored as 7, which is how flagToJson writes a flag
// that is neither 0 nor 1.
void readBytes(ObjectReader &r, std::string_view key, unsigned char *at, int count, bool flags) {
    const Json *values = arrayOf(r, key, static_cast<std::size_t>(count));
    for (int i = 0; values != nullptr && i < count; ++i) {
        long whole = 0;
        const auto index = static_cast<std::size_t>(i);
        const Json &value = (*values)[index];
        const std::string pointer = itemPointer(r, key, index);
        const bool ok = flags ? readFlag(value, pointer, r.diagnostics(), 0, kUint8Max, whole)
                              : readWhole(value, pointer, r.diagnostics(), 0, kUint8Max, whole);
        if (!ok) return;
        storeAt(at + index, static_cast<std::uint8_t>(whole));
    }
}

// Reads one field of one element, undoing fieldToJson case by case: a kind must be read here with
// the same width and JSON form it is written with there. Kinds made of several values or keys are
// dealt with first and return. The rest share a single lookup and a second switch. A key that is
// left out keeps the default already in the element.
void readField(ObjectReader &r, const RecordField &field, int element, MapperInstance &m) {
    unsigned char *at = elementBytes(field, m, element);
    Diagnostics &d = r.diagnostics();
    if (field.kind == FieldKind::Text) {
        // A text field has two keys, its own name and that name with "Bytes" added for what
        // follows the terminator. Either may be given alone, so both are looked up before readText
        // decides what to keep.
        const std::string after = std::string(field.name) + "Bytes";
        const Json *text = r.find(field.name);
        const Json *rest = r.find(after);
        if ((text != nullptr || rest != nullptr) && r.valid()) {
            readText(text, rest, r.pointerOf(field.name), r.pointerOf(after), d,
                     reinterpret_cast<char *>(at), field.elementBytes);
        }
        return;
    }
    switch (field.kind) {
        case FieldKind::Vector: {
            const Json *values = arrayOf(r, field.name, 3);
            for (std::size_t i = 0; values != nullptr && i < 3; ++i) {
                double value = 0.0;
                if (!readDouble((*values)[i], itemPointer(r, field.name, i), d, value)) return;
                // The three doubles lie at offsets 0, 8 and 16, the same places fieldToJson loads
                // them from.
                storeAt(at + 8 * i, value);
            }
            return;
        }
        case FieldKind::KeyBytes:
            // These are plain numbers, so true and false are not accepted here, unlike in a
            // FlagPair.
            readBytes(r, field.name, at, kKeysPerChannel, false);
            return;
        case FieldKind::FlagPair:
            readBytes(r, field.name, at, velluto::kTargetCount, true);
            return;
        case FieldKind::IntegerPair:
            readInt32s(r, field.name, at, velluto::kTargetCount);
            return;
        default:
            break;
    }
    const Json *value = r.find(field.name);
    if (value == nullptr || !r.valid()) return;
    const std::string pointer = r.pointerOf(field.name);
    long whole = 0;
    double number = 0.0;
    switch (field.kind) {
        case FieldKind::Integer:
            if (readWhole(*value, pointer, d, kInt32Min, kInt32Max, whole))
                storeAt(at, static_cast<std::int32_t>(whole));
            break;
        case FieldKind::Flag:
            // Flag and Choice occupy 32 bits, while SmallFlag and SmallChoice occupy one byte. The
            // limits follow the storage, so 300 is accepted here but refused for a SmallFlag
            // instead of being cut to 44.
            if (readFlag(*value, pointer, d, kInt32Min, kInt32Max, whole))
                storeAt(at, static_cast<std::int32_t>(whole));
            break;
        case FieldKind::Choice:
            if (readLabelled(*value, pointer, d, *field.labels, kInt32Min, kInt32Max, whole))
                storeAt(at, static_cast<std::int32_t>(whole));
            break;
        case FieldKind::Number:
            if (readDouble(*value, pointer, d, number)) storeAt(at, number);
            break;
        case FieldKind::SmallFlag:
            if (readFlag(*value, pointer, d, 0, kUint8Max, whole))
                storeAt(at, static_cast<std::uint8_t>(whole));
            break;
        case FieldKind::SmallChoice:
            if (readLabelled(*value, pointer, d, *field.labels, 0, kUint8Max, whole))
                storeAt(at, static_cast<std::uint8_t>(whole));
            break;
        // KeyColors would end up here, but fieldsWhere leaves that kind out of both lists;
        // readKeyColors reads it.
        default:
            break;
    }
}

int valueCountOf(const EnvelopePlace &place) {
    return velluto::entryCount(velluto::envelopeDescriptors[place.descriptor]);
}

// Runs once for each channel with that channel's reader, and once with -1 and the top reader for
// the instance-wide slots. Every call walks all the slots and skips those that belong elsewhere. A
// slot the document does not mention keeps the empty entry set by startFromDefaults.
void readEnvelopes(ObjectReader &r, int channel, PresetData &out) {
    for (int e = 0; e < velluto::kEnvelopeSlotCount; ++e) {
        const EnvelopePlace place = envelopePlace(e);
        if (place.channel != channel) continue;
        const Json *value = r.find(place.name);
        if (value == nullptr || !r.valid()) continue;
        // The result can be ignored because the problem is recorded in the diagnostics, which all
        // the readers share.
        readEnvelopeEntry(*value, r.pointerOf(place.name), valueCountOf(place), r.diagnostics(),
                          out.envelopes[static_cast<std::size_t>(e)]);
    }
}

void readChannels(ObjectReader &top, PresetData &out) {
    const Json *value = top.find("channels");
    if (value == nullptr || !top.valid()) return;
    ObjectReader channels(*value, top.pointerOf("channels"), top.diagnostics());
    for (int c = 0; c < kChannelCount && channels.valid(); ++c) {
        const Json *channel = channels.find(velluto::channelName(c));
        // A channel that is left out keeps all its defaults.
        if (channel == nullptr) continue;
        ObjectReader r(*channel, channels.pointerOf(velluto::channelName(c)), top.diagnostics());
        for (const RecordField *field : channelFields()) readField(r, *field, c, *out.settings);
        readEnvelopes(r, c, out);
        // Comes after both the fields and the envelopes, since they are keys of the same channel
        // object.
        r.finish();
    }
    channels.finish();
}

// Fills one block channel by channel. Default keys are set before the lookup, so a channel that is
// left out, or a row left out of a channel, still holds usable keys.
void readBlock(ObjectReader &r, SpectrumBlock &block) {
    for (int c = 0; c < kChannelCount && r.valid(); ++c) {
        velluto::setDefaultKeys(block, c);
        const Json *value = r.find(velluto::channelName(c));
        if (value == nullptr) continue;
        ObjectReader keys(*value, r.pointerOf(velluto::channelName(c)), r.diagnostics());
        for (int line = 0; line < 3; ++line) {
            // The row's JSON name and its storage are picked by the same index, so kKeyRowNames
            // and keyRow must agree on the order.
            const char *name = tools::kKeyRowNames[line];
            std::uint8_t *bytes = tools::keyRow(block, line);
            const Json *row = arrayOf(keys, name, kKeysPerChannel);
            for (int k = 0; row != nullptr && k < kKeysPerChannel; ++k) {
                long whole = 0;
                const auto index = static_cast<std::size_t>(k);
                if (!readWhole((*row)[index], itemPointer(keys, name, index), r.diagnostics(), 0,
                               kUint8Max, whole)) {
                    break;
                }
                // A row of the block holds the keys of all channels, while the JSON row holds
                // those of one. keyIndex maps the channel and key to the place in the shared row.
                bytes[velluto::keyIndex(c, k)] = static_cast<std::uint8_t>(whole);
            }
        }
        keys.finish();
    }
    r.finish();
}

void readSpectra(ObjectReader &top, PresetData &out) {
    const Json *value = top.find("spectra");
    // Without "spectra" the single default block from startFromDefaults stays, and
    // settleSpectrumCount may multiply it.
    if (value == nullptr || !top.valid()) return;
    const std::string pointer = top.pointerOf("spectra");
    // An empty array is refused as well, so a preset that is built has at least one block.
    if (!value->is_array() || value->empty() ||
        value->size() > static_cast<std::size_t>(velluto::kSpectrumCapacity)) {
        top.diagnostics().fail(pointer, "expected an array of 1 to " +
                                            std::to_string(velluto::kSpectrumCapacity) +
                                            " spectrum blocks");
        return;
    }
    // Replaces the default block and sets the final size at once, so that out.blocks[b] exists for
    // each block read below.
    out.blocks.assign(value->size(), SpectrumBlock{});
    for (std::size_t b = 0; b < value->size() && top.valid(); ++b) {
        ObjectReader r((*value)[b], tools::childPointer(pointer, b), top.diagnostics());
        readBlock(r, out.blocks[b]);
    }
}

// "spectrumCount" without "spectra" asks for that many default blocks; with it, the two must
// agree.
void settleSpectrumCount(ObjectReader &top, PresetData &out) {
    // The number itself was read with the other instance fields and sits in the settings. The
    // lookup here only tells whether the document gave one, so this must run after those fields
    // and after readSpectra.
    const Json *count = top.find("spectrumCount");
    if (count == nullptr || !top.valid()) return;
    const long wanted = out.settings->spectrumCount;
    const std::string pointer = top.pointerOf("spectrumCount");
    if (top.find("spectra") != nullptr) {
        // With three blocks in "spectra", a "spectrumCount" of 3 passes and 4 is reported as a
        // contradiction.
        if (wanted != static_cast<long>(out.blocks.size())) {
            top.diagnostics().fail(pointer, "expected " + std::to_string(out.blocks.size()) +
                                                ", the number of blocks in /spectra, got " +
                                                std::to_string(wanted));
        }
        return;
    }
    // Checked before the cast below, where a negative count would turn into a huge size.
    if (wanted < 1 || wanted > velluto::kSpectrumCapacity) {
        top.diagnostics().fail(pointer, "expected a whole number in 1.." +
                                            std::to_string(velluto::kSpectrumCapacity) + ", got " +
                                            std::to_string(wanted));
        return;
    }
    // Only the default block is present at this point. A count of 4 therefore gives four copies of
    // it.
    out.blocks.resize(static_cast<std::size_t>(wanted), out.blocks.front());
}

void readKeyColors(ObjectReader &top, MapperInstance &m) {
    const Json *value = top.find("keyColors");
    if (value == nullptr || !top.valid()) return;
    const std::string pointer = top.pointerOf("keyColors");
    // Unlike the arrays read through arrayOf, this one may be short: ten colours set entries 0 to
    // 9 and the others keep their defaults.
    if (!value->is_array() || value->size() > static_cast<std::size_t>(velluto::kKeyColorCount)) {
        top.diagnostics().fail(pointer, "expected an array of up to " +
                                            std::to_string(velluto::kKeyColorCount) +
                                            " colours [red, green, blue] in 0..255");
        return;
    }
    for (std::size_t k = 0; k < value->size() && top.valid(); ++k) {
        const Json &rgb = (*value)[k];
        const std::string at = tools::childPointer(pointer, k);
        if (!rgb.is_array() || rgb.size() != 3) {
            top.diagnostics().fail(at, "expected [red, green, blue] in 0..255");
            return;
        }
        for (std::size_t i = 0; i < 3; ++i) {
            long whole = 0;
            if (!readWhole(rgb[i], tools::childPointer(at, i), top.diagnostics(), 0, kUint8Max,
                           whole)) {
                return;
            }
            m.keyColors[k][i] = static_cast<std::uint8_t>(whole);
        }
    }
}

// A new instance's stored values: the defaults a build starts from.
bool startFromDefaults(PresetData &out, Diagnostics &d) {
    // The instance is needed only as a source of defaults. Its settings and its first block are
    // copied out before it is destroyed.
    MapperInstance *fresh = velluto::createInstance();
    if (fresh == nullptr) {
        d.fail("", "no memory for a new preset");
        return false;
    }
    *out.settings = *fresh;
    // The assignment above also copied the pointer to the block that belongs to `fresh`. It is
    // cleared so that the settings do not point at a block of an instance destroyed below.
    out.settings->spectra[0] = nullptr;
    out.blocks.assign(1, *fresh->spectra[0]);
    velluto::destroyInstance(fresh);
    // Envelopes and trailing bytes are emptied explicitly, so nothing from an earlier use of `out`
    // remains.
    out.envelopes = {};
    out.trailing.clear();
    return true;
}

}  // namespace

// Lays the document over a complete set of defaults, which is why each key may be left out. The
// order matters in two places: the instance fields and the blocks must be read before
// settleSpectrumCount compares them, and finish comes after all the lookups in the top object.
bool presetFromJson(const Json &json, PresetData &out, Diagnostics &d) {
    if (!startFromDefaults(out, d)) return false;
    ObjectReader top(json, "", d);
    MapperInstance &m = *out.settings;
    readField(top, *instanceFields()[0], 0, m);
    readChannels(top, out);
    // Starts at 1 because entry 0, the version, was read before the channels.
    for (std::size_t i = 1; i < instanceFields().size(); ++i) {
        readField(top, *instanceFields()[i], 0, m);
    }
    readSpectra(top, out);
    settleSpectrumCount(top, out);
    readEnvelopes(top, -1, out);
    readKeyColors(top, m);
    if (const Json *trailing = top.find("trailingBytes"); trailing != nullptr && top.valid()) {
        readHex(*trailing, top.pointerOf("trailingBytes"), d, kMaxTrailingBytes, out.trailing);
    }
    if (!top.finish()) return false;
    // The count follows the blocks actually held. A document with three blocks and no
    // "spectrumCount" gets 3 here, where the settings would otherwise keep the default.
    m.spectrumCount = static_cast<std::int32_t>(out.blocks.size());
    return true;
}

}  // namespace preset_tool
