// The JSON form of one envelope entry of a preset: the envelope record with its opaque words
// and keys, or {"flag": n} for an empty slot whose flag is neither 0 nor 1.
#pragma once

#include <string>

#include "persistence/preset_data.h"
#include "stored_value_json.h"

namespace preset_tool {

// Null for an entry whose flag is 0 (the slot is simply left out of the dump).
OrderedJson envelopeEntryToJson(const velluto::PresetEnvelope &entry);

// Reads an entry; a missing "valueCount" is `defaultValueCount` (the slot's own). False,
// with the problem in `d`, when the value does not fit.
bool readEnvelopeEntry(const Json &value, const std::string &pointer, int defaultValueCount,
                       Diagnostics &d, velluto::PresetEnvelope &out);

}  // namespace preset_tool
