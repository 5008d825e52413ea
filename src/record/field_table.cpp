/*
 * Finds record fields by name and envelope slots by flat index, walking the header's tables in
 * order.
 */
#include "record/field_table.h"

#include <algorithm>
#include <cstring>

namespace velluto {

const RecordField *findRecordField(const char *name) {
    for (const RecordField &f : kRecordFields) {
        if (std::strcmp(f.name, name) == 0) return &f;
    }
    return nullptr;
}

EnvelopeEntry envelopeEntry(int index) {
    index = std::clamp(index, 0, kEnvelopeSlotCount - 1);
    int first = 0;
    for (const EnvelopeField &f : kEnvelopeFields) {
        // Index 13 passes 6 + 6 slots and gives channel 1 of edgeThresholdEnv.
        if (index < first + f.slotCount()) return {&f, index - first};
        first += f.slotCount();
    }
    return {&kEnvelopeFields[kChannelEnvField], kChannelCount - 1};
}

}  // namespace velluto
