// A whole preset as JSON: record field names, channel names and popup labels, envelopes with
// their keys, and whatever else the file holds, so that building the dump gives the file back
// byte for byte.
#pragma once

#include "persistence/preset_data.h"
#include "stored_value_json.h"

namespace preset_tool {

OrderedJson presetToJson(const velluto::PresetData &preset);

// Builds a preset from `json`: fields left out keep the values of a new instance (one default
// spectrum block, no envelope). False, with the first problem and its JSON pointer in `d`,
// when the document does not fit; `out` then holds whatever was read before the problem.
bool presetFromJson(const Json &json, velluto::PresetData &out, Diagnostics &d);

}  // namespace preset_tool
