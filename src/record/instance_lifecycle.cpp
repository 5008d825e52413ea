/*
 * Builds, resets, copies and tears down the flat record, with kRecordFields driving the defaults
 * of its settings. createInstance allocates the record and its first spectrum block, registers it,
 * then writes instance-wide and per-channel defaults. setDefaultsNotStoredIn uses the same
 * per-field writer for just the fields a version lacks. destroyInstance undoes registration and
 * block ownership before freeing the memory.
 */
#include "record/instance_lifecycle.h"

#include <cstring>
#include <new>

#include "record/field_table.h"
#include "record/record_ownership.h"

namespace velluto {

namespace {

// Writes the default of one field into every element and component of the channel's element.
void setFieldDefault(const RecordField &f, MapperInstance &m, int c) {
    // Under the Channel rule the default is the channel's own index: channel 3 gets 3.
    const double value = f.defaultRule == DefaultRule::Channel ? c : f.defaultValue;
    void *element = f.at(m, c);
    switch (f.kind) {
        case FieldKind::Integer:
        case FieldKind::Flag:
        case FieldKind::Choice:
        case FieldKind::IntegerPair: {
            auto *values = static_cast<std::int32_t *>(element);
            // The count comes from the element's size, so 8 bytes take the value twice.
            for (std::size_t i = 0; i < f.elementBytes / sizeof *values; ++i)
                values[i] = static_cast<std::int32_t>(value);
            break;
        }
        case FieldKind::Number:
        case FieldKind::Vector: {
            auto *values = static_cast<double *>(element);
            for (std::size_t i = 0; i < f.elementBytes / sizeof *values; ++i) values[i] = value;
            break;
        }
        default:
            // memset repeats the value's low byte, so this suits byte-wide data: 1 in a four-byte
            // integer would read 0x01010101.
            std::memset(element, static_cast<int>(value), f.elementBytes);
            break;
    }
}

void setChannelDefaults(MapperInstance &m, int c) {
    for (const RecordField &f : kRecordFields) {
        if (f.perChannel && f.defaultRule != DefaultRule::None) setFieldDefault(f, m, c);
    }
    for (int t = 0; t < kTargetCount; ++t) {
        setIdentity(m.brightnessTable[c][t]);
        setIdentity(m.contrastTable[c][t]);
    }
    for (const EnvelopeField &f : kEnvelopeFields) {
        if (f.perChannel) f.slot(m, c).envelope = nullptr;
    }
    m.textureImage[c] = nullptr;
    m.alphaImage[c] = nullptr;
    m.referenceObject[c] = nullptr;
    // Writes through spectra[0], so the block must be allocated before this runs.
    setDefaultKeys(*m.spectra[0], c);
}

void setInstanceDefaults(MapperInstance &m) {
    for (const RecordField &f : kRecordFields) {
        if (!f.perChannel && f.defaultRule != DefaultRule::None) setFieldDefault(f, m, 0);
    }
    for (const EnvelopeField &f : kEnvelopeFields) {
        if (!f.perChannel) f.slot(m, 0).envelope = nullptr;
    }
    m.sharedBlock = nullptr;
    setIdentity(m.hueTable);
    setIdentity(m.lightnessTable);
    setIdentity(m.saturationTable);
}

}  // namespace

void setDefaultsNotStoredIn(int version, MapperInstance &record) {
    for (const RecordField &f : kRecordFields) {
        const bool stored = f.part == StreamPart::Leading || f.part == StreamPart::Trailing;
        // At version 150, a field stored from 200 gets its default, while one stored from 120
        // keeps its value.
        if (!stored || version >= f.storedFrom || f.defaultRule == DefaultRule::None) continue;
        for (int c = 0; c < f.elementCount(); ++c) setFieldDefault(f, record, c);
    }
}

void setIdentity(std::uint8_t (&table)[kTableSize]) {
    for (int i = 0; i < kTableSize; ++i) table[i] = static_cast<std::uint8_t>(i);
}

MapperInstance *createInstance() {
    // Value-initialised, so fields that frame preparation fills later never hold stale memory.
    auto *m = new (std::nothrow) MapperInstance{};
    if (m == nullptr) return nullptr;

    m->spectra[0] = allocateSpectrumBlock();
    if (m->spectra[0] == nullptr || !registerRecord(*m)) {
        // spectrumCount is still 0 here because no defaults have run, so the count is given
        // outright.
        releaseDroppedBlocks(m->spectra, 1);
        delete m;
        return nullptr;
    }
    setInstanceDefaults(*m);
    for (int c = 0; c < kChannelCount; ++c) setChannelDefaults(*m, c);
    return m;
}

void destroyInstance(MapperInstance *instance) {
    if (instance == nullptr) return;
    unregisterRecord(*instance);
    // Reads the block list from the record itself, so it has to come before the delete.
    releaseDroppedBlocks(instance->spectra, static_cast<std::size_t>(heldBlockCount(*instance)));
    delete instance;
}

void copyInstance(const MapperInstance &from, MapperInstance &to) {
    if (&from == &to) return;
    // Pointers are copied as they are, so both records then refer to the same spectrum blocks and
    // envelopes.
    std::memcpy(&to, &from, sizeof(MapperInstance));
}

}  // namespace velluto
