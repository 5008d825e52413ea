// Where each of the 38 envelope entries of a preset appears in its JSON form.
#include "preset_fields.h"

#include <algorithm>
#include <iterator>

#include "instance/record/envelope_descriptors.h"

namespace preset_tool {

EnvelopePlace envelopePlace(int entry) {
    constexpr int kGroups = static_cast<int>(std::size(kChannelEnvelopeGroups));
    constexpr int kPerChannelEntries = kGroups * velluto::kChannelCount;
    entry = std::clamp(entry, 0, velluto::kEnvelopeSlotCount - 1);
    if (entry < kPerChannelEntries) {
        // The groups' descriptors are the first five, in the same order.
        const int group = entry / velluto::kChannelCount;
        return {kChannelEnvelopeGroups[group], entry % velluto::kChannelCount,
                velluto::kTextureOpacityDescriptor + group};
    }
    entry -= kPerChannelEntries;
    if (entry == 0) return {kInstanceEnvelopes[0], -1, velluto::kColorAdjustmentDescriptor};
    if (entry == 1) return {kInstanceEnvelopes[1], -1, velluto::kSpectrumMorphDescriptor};
    const int channel = entry - 2;
    return {kChannelValueEnvelope, channel, velluto::kColorMorphDescriptor + channel};
}

}  // namespace preset_tool
