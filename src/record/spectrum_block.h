// One spectrum: six keys for each of the six channels, stored in files as it lies in memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "record/constants.h"

namespace velluto {

struct SpectrumBlock {
    // Element [channel][key] lies at channel * 6 + key.
    std::uint8_t position[kChannelCount * kKeysPerChannel];  // percent 0..100
    std::uint8_t alpha[kChannelCount * kKeysPerChannel];     // 0..255
    std::uint8_t active[kChannelCount * kKeysPerChannel];    // 1: the key takes part
};

static_assert(sizeof(SpectrumBlock) == 108);
static_assert(offsetof(SpectrumBlock, alpha) == 36);
static_assert(offsetof(SpectrumBlock, active) == 72);

inline constexpr std::size_t keyIndex(int channel, int key) {
    return static_cast<std::size_t>(channel * kKeysPerChannel + key);
}

// Writes the default keys of one channel: positions 100..0 by 20, alpha 255 then 0, none active.
void setDefaultKeys(SpectrumBlock &block, int channel);

// A new zeroed block from the module's pool, or null; see record_ownership.h for who releases
// it.
SpectrumBlock *allocateSpectrumBlock();

}  // namespace velluto
