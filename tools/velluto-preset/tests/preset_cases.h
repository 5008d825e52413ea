// Presets made by the writer for the tests: a default record and presets that use every
// corner of the format (many blocks and envelopes, bytes after text terminators, flags and
// enumerations outside their usual values, doubles that are not plain numbers, trailing bytes).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "persistence/preset_data.h"

namespace preset_tool_test {

struct PresetCase {
    const char *name;
    std::function<void(velluto::PresetData &)> make;
};

const std::vector<PresetCase> &writerCases();

// A preset of a new instance (one default block, no envelope).
velluto::PresetData defaultPreset();

// The file the writer makes for a case.
std::vector<unsigned char> presetBytes(const PresetCase &presetCase);

// An envelope with `keys` keys of `values` values each; key k has frame 10 k.
velluto::PresetEnvelope envelopeWithKeys(int keys, int values);

}  // namespace preset_tool_test
