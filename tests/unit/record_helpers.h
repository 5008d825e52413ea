// Test helpers: a record with every stored field set to a distinct value, and the stored
// fields of a record as bytes, for comparing records field by field.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/envelope.h"
#include "persistence/byte_writer.h"
#include "persistence/stored_field_io.h"
#include "record/field_table.h"
#include "record/instance_lifecycle.h"
#include "record_scrambler.h"

namespace testing_records {

// The stored fields (leading and trailing items) as a version-210 stream would carry them.
inline std::vector<unsigned char> storedBytes(const velluto::MapperInstance &m) {
    std::vector<unsigned char> bytes;
    velluto::ByteWriter out = velluto::writerFor(bytes);
    velluto::FieldWriter fields{out};
    velluto::visitLeadingFields(m, fields, velluto::kRecordVersion);
    velluto::visitTrailingFields(m, fields, velluto::kRecordVersion);
    return bytes;
}

inline void scramble(velluto::MapperInstance &m, int spectrumCount) {
    Scrambler s;
    velluto::visitLeadingFields(m, s, velluto::kRecordVersion);
    velluto::visitTrailingFields(m, s, velluto::kRecordVersion);
    m.version = velluto::kRecordVersion;
    m.spectrumCount = spectrumCount;
    for (int k = 0; k < spectrumCount; ++k) {
        if (m.spectra[k] == nullptr) m.spectra[k] = velluto::allocateSpectrumBlock();
        auto *bytes = reinterpret_cast<unsigned char *>(m.spectra[k]);
        for (std::size_t b = 0; b < sizeof(velluto::SpectrumBlock); ++b) {
            bytes[b] = static_cast<unsigned char>(k * 31 + b);
        }
    }
}

// Two envelopes hold the same data but are distinct: header words, then every key's values,
// tension, continuity, bias, linear flag and frame, with lists of the same length.
inline void expectSameEnvelope(host::EnvelopeHandle a, host::EnvelopeHandle b) {
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->keyCount, a->keyCount);
    EXPECT_EQ(b->headerWord, a->headerWord);
    ASSERT_EQ(b->valueCount, a->valueCount);
    EXPECT_EQ(b->trailerWord, a->trailerWord);
    const host::EnvelopeKey *ka = a->firstKey;
    const host::EnvelopeKey *kb = b->firstKey;
    for (; ka != nullptr; ka = ka->next, kb = kb->next) {
        ASSERT_NE(kb, nullptr);
        for (int v = 0; v < a->valueCount; ++v) EXPECT_EQ(kb->values[v], ka->values[v]);
        EXPECT_EQ(kb->tension, ka->tension);
        EXPECT_EQ(kb->continuity, ka->continuity);
        EXPECT_EQ(kb->bias, ka->bias);
        EXPECT_EQ(kb->linear, ka->linear);
        EXPECT_EQ(kb->frame, ka->frame);
    }
    EXPECT_EQ(kb, nullptr);
}

}  // namespace testing_records
