// The stored fields of a preset as its JSON form shows them, taken from the record's field
// table in file order: dump and build both walk these lists.
#pragma once

#include <cstring>
#include <vector>

#include "record/field_table.h"
#include "stored_value_json.h"

namespace preset_tool {

using velluto::FieldKind;
using velluto::MapperInstance;
using velluto::RecordField;

// Every stored per-channel field, in file order.
const std::vector<const RecordField *> &channelFields();

// The stored instance-wide fields, `version` first; the key colours follow the envelopes and
// have a form of their own.
const std::vector<const RecordField *> &instanceFields();

struct EnvelopePlace {
    const char *name;
    int channel;     // -1: an instance-wide slot
    int descriptor;  // of the slot, for its number of values
};

// `entry` is clamped into 0..37.
EnvelopePlace envelopePlace(int entry);

// The element of the channel (0 for instance-wide fields) as bytes.
inline unsigned char *elementBytes(const RecordField &field, MapperInstance &m, int channel) {
    return static_cast<unsigned char *>(field.at(m, channel));
}
inline const unsigned char *elementBytes(const RecordField &field, const MapperInstance &m,
                                         int channel) {
    return static_cast<const unsigned char *>(field.at(const_cast<MapperInstance &>(m), channel));
}

// One value at a place inside an element (memcpy keeps the access well-defined whatever the
// field's type).
template <class T>
T loadAt(const unsigned char *place) {
    T value;
    std::memcpy(&value, place, sizeof value);
    return value;
}

template <class T>
void storeAt(unsigned char *place, T value) {
    std::memcpy(place, &value, sizeof value);
}

}  // namespace preset_tool
