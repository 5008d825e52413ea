// Envelope entries of a preset <-> JSON, every word kept.
#include "preset_envelope_json.h"

namespace preset_tool {

namespace {

using velluto::PresetEnvelope;
using velluto::PresetKey;

// When the key is absent or its value is refused, `out` stays as the caller set it, which is how
// the defaults of a new entry or key survive. The range check comes first, so the cast from long
// loses nothing.
void readInt32(tools::ObjectReader &r, const char *key, std::int32_t &out, bool required) {
    const Json *value = required ? r.require(key) : r.find(key);
    long whole = 0;
    if (value != nullptr &&
        readWhole(*value, r.pointerOf(key), r.diagnostics(), kInt32Min, kInt32Max, whole)) {
        out = static_cast<std::int32_t>(whole);
    }
}

void readNumber(tools::ObjectReader &r, const char *key, double &out) {
    if (const Json *value = r.find(key)) readDouble(*value, r.pointerOf(key), r.diagnostics(), out);
}

// Fills `key` in place, so a number left out of the JSON keeps what the PresetKey already held.
// The values are read before the other numbers and must match `valueCount` exactly. A refused key
// may be left partly filled; readEnvelopeEntry then drops the whole entry.
bool readKey(const Json &value, const std::string &pointer, int valueCount, Diagnostics &d,
             PresetKey &key) {
    tools::ObjectReader r(value, pointer, d);
    readInt32(r, "frame", key.frame, true);
    if (const Json *values = r.require("values"); values != nullptr && r.valid()) {
        if (!values->is_array() || values->size() != static_cast<std::size_t>(valueCount)) {
            d.fail(r.pointerOf("values"),
                   "expected an array of " + std::to_string(valueCount) +
                       " numbers (the envelope's valueCount), got " +
                       (values->is_array() ? "an array of " + std::to_string(values->size())
                                           : values->type_name()));
        }
        // The loop relies on r.valid() being false after the failure above; without that test it
        // would index something that is not an array or is too short.
        for (int i = 0; i < valueCount && r.valid(); ++i) {
            const auto index = static_cast<std::size_t>(i);
            readDouble((*values)[index], tools::childPointer(r.pointerOf("values"), index), d,
                       key.values[i]);
        }
    }
    readNumber(r, "tension", key.tension);
    readNumber(r, "continuity", key.continuity);
    readNumber(r, "bias", key.bias);
    readInt32(r, "linear", key.linear, false);
    return r.finish();
}

}  // namespace

// Gives one of three forms. Flag 0 gives null, an unusual flag such as 7 gives {"flag": 7} alone,
// and a present envelope gives its words and keys without a "flag", because readEnvelopeEntry
// assumes the present flag when none is named.
OrderedJson envelopeEntryToJson(const PresetEnvelope &entry) {
    if (entry.flag == 0) return nullptr;
    if (entry.flag != velluto::kPresetEnvelopePresent) return {{"flag", entry.flag}};
    OrderedJson keys = OrderedJson::array();
    for (const PresetKey &key : entry.keys) {
        OrderedJson values = OrderedJson::array();
        // The second bound caps the index when valueCount is larger than the number of values a
        // key can hold.
        for (int i = 0; i < entry.valueCount && i < host::kMaxEnvelopeValues; ++i) {
            values.push_back(doubleToJson(key.values[i]));
        }
        keys.push_back({{"frame", key.frame},
                        {"values", values},
                        {"tension", doubleToJson(key.tension)},
                        {"continuity", doubleToJson(key.continuity)},
                        {"bias", doubleToJson(key.bias)},
                        {"linear", key.linear}});
    }
    return {{"headerWord", entry.headerWord},
            {"valueCount", entry.valueCount},
            {"trailerWord", entry.trailerWord},
            {"keys", keys}};
}

// Works on a local entry and moves it to `out` only once the reader has finished without a
// problem, so a refused value leaves `out` as it was.
bool readEnvelopeEntry(const Json &value, const std::string &pointer, int defaultValueCount,
                       Diagnostics &d, PresetEnvelope &out) {
    PresetEnvelope entry;
    entry.flag = velluto::kPresetEnvelopePresent;
    entry.valueCount = defaultValueCount;
    tools::ObjectReader r(value, pointer, d);
    readInt32(r, "flag", entry.flag, false);
    // An empty slot is its flag alone.
    if (entry.flag != velluto::kPresetEnvelopePresent) {
        if (!r.finish()) return false;
        // Clears whatever `out` held, so no keys or words of an earlier envelope stay behind the
        // new flag.
        out = PresetEnvelope{};
        out.flag = entry.flag;
        return true;
    }
    readInt32(r, "headerWord", entry.headerWord, false);
    // The count has to be settled before the keys are read, since readKey checks the length of
    // each "values" array against it. A count of 3 makes every key carry three numbers.
    if (const Json *count = r.find("valueCount")) {
        long whole = 0;
        if (readWhole(*count, r.pointerOf("valueCount"), d, 1, host::kMaxEnvelopeValues, whole)) {
            entry.valueCount = static_cast<int>(whole);
        }
    }
    readInt32(r, "trailerWord", entry.trailerWord, false);
    if (const Json *keys = r.require("keys"); keys != nullptr && r.valid()) {
        // An empty array is accepted and gives an envelope without keys; exactly kMaxPresetKeys
        // keys still fit.
        if (!keys->is_array() || keys->size() > static_cast<std::size_t>(velluto::kMaxPresetKeys)) {
            d.fail(r.pointerOf("keys"),
                   "expected an array of at most " + std::to_string(velluto::kMaxPresetKeys) +
                       " keys, got " +
                       (keys->is_array() ? "an array of " + std::to_string(keys->size())
                                         : std::string(keys->type_name())));
            return false;
        }
        entry.keys.resize(keys->size());
        // readKey's answer can be dropped here because it records its problem in `d`, which ends
        // the loop and is seen by everything after it.
        for (std::size_t k = 0; k < keys->size() && !d.failed(); ++k) {
            readKey((*keys)[k], tools::childPointer(r.pointerOf("keys"), k), entry.valueCount, d,
                    entry.keys[k]);
        }
    }
    if (!r.finish()) return false;
    out = std::move(entry);
    return true;
}

}  // namespace preset_tool
