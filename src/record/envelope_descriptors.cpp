/*
 * Flattens the descriptions of kEnvelopeFields into one descriptor array at compile time, and
 * finds a slot's descriptor by walking the same table with the same counts.
 */
#include "record/envelope_descriptors.h"

namespace velluto {

namespace {

constexpr std::array<host::EnvelopeDescriptor, kEnvelopeDescriptorCount> describeEnvelopes() {
    std::array<host::EnvelopeDescriptor, kEnvelopeDescriptorCount> descriptors{};
    int d = 0;
    for (const EnvelopeField &f : kEnvelopeFields) {
        for (int k = 0; k < f.descriptionCount(); ++k, ++d) {
            const EnvelopeDescription &description = f.descriptionOf(k);
            descriptors[d].services = nullptr;
            descriptors[d].title = description.title;
            for (int v = 0; v < host::kMaxEnvelopeValues; ++v) {
                descriptors[d].entries[v] = description.values[v];
            }
        }
    }
    return descriptors;
}

}  // namespace

constinit std::array<host::EnvelopeDescriptor, kEnvelopeDescriptorCount> envelopeDescriptors =
    describeEnvelopes();

int envelopeDescriptorOf(const EnvelopeEntry &entry) {
    int first = 0;
    for (const EnvelopeField &f : kEnvelopeFields) {
        // Compares addresses, so entry.field must point into kEnvelopeFields itself; a copy would
        // end at 0. Channel 3 of channelEnv gives 7 + 3 = 10, while velocityEnv gives 3 for each
        // channel.
        if (&f == entry.field) return first + (f.descriptionCount() > 1 ? entry.channel : 0);
        first += f.descriptionCount();
    }
    return 0;
}

// A full entry list has no null name, so the bound ends the count.
int entryCount(const host::EnvelopeDescriptor &descriptor) {
    int count = 0;
    while (count < host::kMaxEnvelopeValues && descriptor.entries[count].name != nullptr) ++count;
    return count;
}

}  // namespace velluto
