// The descriptors the host's envelope editor is handed, one per description of
// kEnvelopeFields, in its order.
#pragma once

#include <array>

#include "host/envelope.h"
#include "record/field_table.h"

namespace velluto {

inline constexpr int kEnvelopeDescriptorCount = [] {
    int count = 0;
    for (const EnvelopeField &f : kEnvelopeFields) count += f.descriptionCount();
    return count;
}();

// Mutable because the settings panel stores its services in the first field before use.
extern std::array<host::EnvelopeDescriptor, kEnvelopeDescriptorCount> envelopeDescriptors;

// The index into envelopeDescriptors of the slot's descriptor.
int envelopeDescriptorOf(const EnvelopeEntry &entry);

// Number of named entries, which is the number of values the envelope yields.
int entryCount(const host::EnvelopeDescriptor &descriptor);

}  // namespace velluto
