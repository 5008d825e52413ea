// The thirteen static envelope descriptors, in their fixed order.
#pragma once

#include "host/envelope.h"

namespace velluto {

enum EnvelopeDescriptorIndex : int {
    kTextureOpacityDescriptor = 0,
    kEdgeOpacityDescriptor = 1,
    kEdgeThresholdDescriptor = 2,
    kTextureVelocityDescriptor = 3,
    kImageWarpDescriptor = 4,
    kColorAdjustmentDescriptor = 5,
    kSpectrumMorphDescriptor = 6,
    kColorMorphDescriptor = 7,  // channelEnv of channel c uses kColorMorphDescriptor + c
    kEnvelopeDescriptorCount = 13,
};

// Mutable because the settings panel stores its services in the first field before use.
extern host::EnvelopeDescriptor envelopeDescriptors[kEnvelopeDescriptorCount];

// Number of named entries, which is the number of values the envelope yields.
int entryCount(const host::EnvelopeDescriptor &descriptor);

}  // namespace velluto
