#include "record/field_table.h"

#include <algorithm>
#include <cstring>

namespace velluto {

namespace {

constexpr int storedEnvelopeSlots() {
    int slots = 0;
    for (const EnvelopeField &f : kEnvelopeFields) slots += f.perChannel ? kChannelCount : 1;
    return slots;
}
static_assert(storedEnvelopeSlots() == kEnvelopeSlotCount);

}  // namespace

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
        const int slots = f.perChannel ? kChannelCount : 1;
        if (index < first + slots) return {&f, index - first};
        first += slots;
    }
    return {&kEnvelopeFields[kChannelEnvField], kChannelCount - 1};
}

}  // namespace velluto
