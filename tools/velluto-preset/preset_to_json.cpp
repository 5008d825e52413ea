// Dumping a preset as JSON, in file order.
#include "preset_json.h"

#include <memory>

#include "preset_envelope_json.h"
#include "preset_fields.h"
#include "spectrum_json.h"

namespace preset_tool {

namespace {

using velluto::kChannelCount;
using velluto::kKeysPerChannel;
using velluto::PresetData;

// The counterpart of readInt32s: values lie four bytes apart.
OrderedJson int32s(const unsigned char *at, int count) {
    OrderedJson out = OrderedJson::array();
    for (int i = 0; i < count; ++i) out.push_back(loadAt<std::int32_t>(at + 4 * i));
    return out;
}

// Writes one field under its name. The width loaded must match the width readField stores, four
// bytes for Flag and one for SmallFlag, or a rebuilt preset would differ. A new field kind needs a
// case in both functions.
void fieldToJson(const MapperInstance &m, const RecordField &field, int element,
                 OrderedJson &object) {
    const unsigned char *at = elementBytes(field, m, element);
    const char *name = field.name;
    switch (field.kind) {
        case FieldKind::Integer:
            object[name] = loadAt<std::int32_t>(at);
            break;
        case FieldKind::Flag:
            object[name] = flagToJson(loadAt<std::int32_t>(at));
            break;
        case FieldKind::Choice:
            object[name] = labelledToJson(loadAt<std::int32_t>(at), *field.labels);
            break;
        case FieldKind::Number:
            object[name] = doubleToJson(loadAt<double>(at));
            break;
        case FieldKind::Vector:
            object[name] = {doubleToJson(loadAt<double>(at)), doubleToJson(loadAt<double>(at + 8)),
                            doubleToJson(loadAt<double>(at + 16))};
            break;
        case FieldKind::Text:
            // May add two keys, the text and the bytes after its terminator, so it is given the
            // object instead of returning a value.
            textToJson(reinterpret_cast<const char *>(at), field.elementBytes, name, object);
            break;
        case FieldKind::SmallFlag:
            object[name] = flagToJson(loadAt<std::uint8_t>(at));
            break;
        case FieldKind::SmallChoice:
            object[name] = labelledToJson(loadAt<std::uint8_t>(at), *field.labels);
            break;
        case FieldKind::KeyBytes: {
            OrderedJson keys = OrderedJson::array();
            for (int k = 0; k < kKeysPerChannel; ++k) keys.push_back(loadAt<std::uint8_t>(at + k));
            object[name] = keys;
            break;
        }
        case FieldKind::FlagPair:
            // A brace list of plain values becomes a JSON array, here two flags, which readBytes
            // takes back with its flag form.
            object[name] = {flagToJson(loadAt<std::uint8_t>(at)),
                            flagToJson(loadAt<std::uint8_t>(at + 1))};
            break;
        case FieldKind::IntegerPair:
            object[name] = int32s(at, 2);
            break;
        case FieldKind::KeyColors:
            break;  // a form of its own
    }
}

}  // namespace

// Keys appear in the order they are added, since OrderedJson keeps insertion order. The envelope
// slots are walked twice because the channels' envelopes go inside the channel objects and the
// instance-wide ones go after the spectra.
OrderedJson presetToJson(const PresetData &preset) {
    const MapperInstance &m = *preset.settings;
    OrderedJson out = OrderedJson::object();
    fieldToJson(m, *instanceFields()[0], 0, out);  // version first, as in the file

    OrderedJson channels = OrderedJson::object();
    for (int c = 0; c < kChannelCount; ++c) {
        OrderedJson channel = OrderedJson::object();
        for (const RecordField *field : channelFields()) fieldToJson(m, *field, c, channel);
        channels[velluto::channelName(c)] = channel;
    }
    for (int e = 0; e < velluto::kEnvelopeSlotCount; ++e) {
        const EnvelopePlace place = envelopePlace(e);
        OrderedJson entry = envelopeEntryToJson(preset.envelopes[static_cast<std::size_t>(e)]);
        // Null means the slot's flag is 0. Leaving it out loses nothing, since a build starts with
        // empty slots.
        if (entry.is_null()) continue;
        if (place.channel < 0) continue;  // instance-wide, below
        // The channel object already exists from the loop above, so the envelope is added after
        // the channel's fields.
        channels[velluto::channelName(place.channel)][place.name] = entry;
    }
    // This copies the object, so the channel envelopes must already be in it; a later change to
    // `channels` would not reach the output.
    out["channels"] = channels;

    // The count shown is the number of blocks, as the writer stores it.
    auto counted = std::make_unique<MapperInstance>(m);
    // Changed in a copy because the preset is const. Settings that say 5 beside two blocks are
    // dumped as 2, which also satisfies the check in settleSpectrumCount when the dump is built
    // again.
    counted->spectrumCount = static_cast<std::int32_t>(preset.blocks.size());
    // Starts at 1, as the version is already written.
    for (std::size_t i = 1; i < instanceFields().size(); ++i) {
        fieldToJson(*counted, *instanceFields()[i], 0, out);
    }
    OrderedJson spectra = OrderedJson::array();
    for (const velluto::SpectrumBlock &block : preset.blocks)
        spectra.push_back(tools::blockToJson<OrderedJson>(block));
    out["spectra"] = spectra;
    for (int e = 0; e < velluto::kEnvelopeSlotCount; ++e) {
        const EnvelopePlace place = envelopePlace(e);
        if (place.channel >= 0) continue;
        OrderedJson entry = envelopeEntryToJson(preset.envelopes[static_cast<std::size_t>(e)]);
        if (!entry.is_null()) out[place.name] = entry;
    }
    out["keyColors"] = tools::keyColorsToJson<OrderedJson>(m.keyColors);
    // Left out when there are none; a build then leaves its trailing bytes empty too.
    if (!preset.trailing.empty()) {
        out["trailingBytes"] = hexOf(preset.trailing.data(), preset.trailing.size());
    }
    return out;
}

}  // namespace preset_tool
