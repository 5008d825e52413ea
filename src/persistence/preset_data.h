// The preset file "*.vlt" as plain values, parsed and written without a host: a tool can dump
// a preset and rebuild it byte for byte.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/envelope.h"
#include "record/field_table.h"
#include "record/mapper_instance.h"

namespace velluto {

inline constexpr char kPresetMagic[4] = {'V', 'L', 'T', 'D'};
inline constexpr int kPresetEnvelopePresent = 1;
// A bound well above any envelope an editor makes; key counts beyond it are taken as damage.
inline constexpr std::int32_t kMaxPresetKeys = 100000;
// Bytes of one key with v values: frame word, v doubles, three doubles, the linear word.
inline constexpr std::size_t presetKeyBytes(int valueCount) {
    return 4 + 8 * static_cast<std::size_t>(valueCount) + 24 + 4;
}

// Presets were written whole from the start, with the version word ignored when read. From
// 210 on the word names the layout: the fields and envelope entries stored by that version.
// A lower word reads as 210, as it always has; a higher one as the newest layout.
constexpr int presetLayoutVersion(int versionWord) {
    return std::clamp(versionWord, kVersionAlphaSize, kRecordVersion);
}

struct PresetKey {
    std::int32_t frame = 0;                        // the key record's last int32 word
    double values[host::kMaxEnvelopeValues] = {};  // the first valueCount are stored
    double tension = 0.0;
    double continuity = 0.0;
    double bias = 0.0;
    std::int32_t linear = 0;  // the int32 word after the three doubles
};

struct PresetEnvelope {
    // 1: an envelope follows; anything else is an empty slot (kept as stored).
    std::int32_t flag = 0;
    std::int32_t headerWord = 0;
    std::int32_t valueCount = 1;  // 1..16
    std::int32_t trailerWord = 0;
    std::vector<PresetKey> keys;  // the stored key count is keys.size()
};

struct PresetData {
    // The fixed part and the tail, in the record's own fields (`version` as stored). Only
    // the stored fields are meaningful (those the layout lacks hold their defaults); blocks
    // and envelopes are held below.
    std::unique_ptr<MapperInstance> settings = std::make_unique<MapperInstance>();
    std::vector<SpectrumBlock> blocks;  // settings->spectrumCount of them
    std::array<PresetEnvelope, kEnvelopeSlotCount> envelopes;
    std::vector<unsigned char> trailing;  // bytes after the end of the layout, kept as read
};

// Parses a whole preset file. Answers the empty string on success, else what was wrong
// (wrong magic, short file, counts outside their bounds); `out` is then unspecified.
std::string parsePreset(const unsigned char *bytes, std::size_t size, PresetData &out);

// The bytes of a preset file; serializePreset(parsePreset(file)) is the file itself.
std::vector<unsigned char> serializePreset(const PresetData &data);

}  // namespace velluto
