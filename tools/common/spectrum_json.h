// The JSON form of spectrum blocks and key colours, one for both tools:
// a block is {"Color": {"position": [6], "alpha": [6], "active": [6]}, ...} by channel name,
// the key colours [[red, green, blue] x 10].
#pragma once

#include <cstdint>

#include "record/constants.h"
#include "record/labels.h"
#include "record/spectrum_block.h"

namespace tools {

// The three rows of a block, in the order the form writes them.
inline constexpr const char *kKeyRowNames[3] = {"position", "alpha", "active"};

// The row `row` (0 position, 1 alpha, 2 active) of a block.
inline const std::uint8_t *keyRow(const velluto::SpectrumBlock &block, int row) {
    return row == 0 ? block.position : row == 1 ? block.alpha : block.active;
}
inline std::uint8_t *keyRow(velluto::SpectrumBlock &block, int row) {
    return row == 0 ? block.position : row == 1 ? block.alpha : block.active;
}

// J is nlohmann::json or nlohmann::ordered_json (the preset dump keeps the file's order).
template <class J>
J blockToJson(const velluto::SpectrumBlock &block) {
    J out = J::object();
    for (int c = 0; c < velluto::kChannelCount; ++c) {
        J keys = J::object();
        for (int row = 0; row < 3; ++row) {
            J values = J::array();
            for (int k = 0; k < velluto::kKeysPerChannel; ++k)
                values.push_back(keyRow(block, row)[velluto::keyIndex(c, k)]);
            keys[kKeyRowNames[row]] = values;
        }
        out[velluto::channelName(c)] = keys;
    }
    return out;
}

template <class J>
J keyColorsToJson(const std::uint8_t (&keyColors)[velluto::kKeyColorCount][3]) {
    J out = J::array();
    for (const auto &rgb : keyColors) out.push_back({rgb[0], rgb[1], rgb[2]});
    return out;
}

}  // namespace tools
