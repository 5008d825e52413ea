// The preset's fields in file order, and where each envelope entry appears in its JSON form.
#include "preset_fields.h"

#include "record/envelope_descriptors.h"

namespace preset_tool {

namespace {

bool stored(const RecordField &f) {
    return f.part == velluto::StreamPart::Header || f.part == velluto::StreamPart::Leading ||
           f.part == velluto::StreamPart::Trailing;
}

// The list keeps the order of kRecordFields. Both conversions depend on that: they take
// instanceFields()[0] as the version and handle it before the channels.
std::vector<const RecordField *> fieldsWhere(bool perChannel) {
    std::vector<const RecordField *> fields;
    for (const RecordField &f : velluto::kRecordFields) {
        if (stored(f) && f.perChannel == perChannel && f.kind != FieldKind::KeyColors)
            fields.push_back(&f);
    }
    return fields;
}

}  // namespace

const std::vector<const RecordField *> &channelFields() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid
    // and callers may index it repeatedly.
    static const std::vector<const RecordField *> fields = fieldsWhere(true);
    return fields;
}

const std::vector<const RecordField *> &instanceFields() {
    static const std::vector<const RecordField *> fields = fieldsWhere(false);
    return fields;
}

EnvelopePlace envelopePlace(int entry) {
    const velluto::EnvelopeEntry e = velluto::envelopeEntry(entry);
    // An instance-wide slot gets -1 whatever e.channel holds, because callers tell the two sorts
    // of slot apart by the sign of the channel.
    return {e.field->name, e.field->perChannel ? e.channel : -1, velluto::envelopeDescriptorOf(e)};
}

}  // namespace preset_tool
