/*
 * Fills one channel's keys with a falling ramp, leaving other channels untouched.
 */
#include "record/spectrum_block.h"

namespace velluto {

void setDefaultKeys(SpectrumBlock &block, int channel) {
    constexpr std::uint8_t kDefaultPositions[kKeysPerChannel] = {100, 80, 60, 40, 20, 0};
    for (int key = 0; key < kKeysPerChannel; ++key) {
        // For channel 2, key 1 lands at 2 * 6 + 1 = 13.
        block.position[keyIndex(channel, key)] = kDefaultPositions[key];
        block.alpha[keyIndex(channel, key)] = key == 0 ? 255 : 0;
        block.active[keyIndex(channel, key)] = 0;
    }
}

}  // namespace velluto
