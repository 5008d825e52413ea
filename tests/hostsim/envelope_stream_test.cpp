// "EnvelopeHandler" load and save: round trips through memory and files, short and bad streams.
#include <gtest/gtest.h>

#include "temp_folder.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "host/envelope.h"
#include "hostsim/envelope_stream.h"
#include "hostsim/host.h"
#include "hostsim/io_streams.h"

namespace {

// Checks that an envelope written with the service's save comes back equal through load, and that
// short, damaged or other-mode streams are answered with 0. A test builds a Host before anything
// else, because the service is found through the static Host::lookup, which answers null when no
// host is current. Envelopes are made by createEnvelope or sampleEnvelope, pass through the host's
// writers and readers, and are then judged by expectSameEnvelope or expectEmpty.
const host::EnvelopeService *envelopes() {
    return static_cast<const host::EnvelopeService *>(
        hostsim::Host::lookup(host::kEnvelopeHandlerName, host::kServiceUseTransient));
}

host::EnvelopeHandle createEnvelope() {
    int errorCode = 0;
    return envelopes()->create(&errorCode);
}

// Two keys of three values with every field set, and both opaque header words.
host::EnvelopeHandle sampleEnvelope() {
    host::EnvelopeHandle envelope = createEnvelope();
    // A new envelope has one value per key. The count is raised to 3 here because
    // expectSameEnvelope compares only as many values as the envelope declares.
    envelope->valueCount = 3;
    envelope->headerWord = 0x1234;
    envelope->trailerWord = -5;
    // Key 0 lies at frame 3 with values 0.5, 0 and 0.001, key 1 at frame 13 with 1.5, -1.25 and
    // 0.001, so swapped or repeated keys show up in the comparison.
    for (int k = 0; k < 2; ++k) {
        auto *key = new host::EnvelopeKey{};
        key->frame = 10 * k + 3;
        key->values[0] = 0.5 + k;
        key->values[1] = -1.25 * k;
        key->values[2] = 1e-3;
        key->tension = 0.25;
        key->continuity = -0.5;
        key->bias = 0.75 * k;
        key->linear = k;
        // The link is only a recognisable bit pattern, different for each key. It is compared as a
        // pointer and must not be dereferenced.
        key->link = reinterpret_cast<void *>(static_cast<std::uintptr_t>(0xABCD0000u + k));
        envelopes()->addKey(envelope, key);
    }
    return envelope;
}

// Walks both key lists in step and compares numbers exactly, without a tolerance, since a round
// trip may not change them. The loop stops at the end of the shorter list, so the two null checks
// after it catch a list length that disagrees with the other even when the key counts match.
void expectSameEnvelope(const host::Envelope &actual, const host::Envelope &expected) {
    EXPECT_EQ(actual.keyCount, expected.keyCount);
    EXPECT_EQ(actual.headerWord, expected.headerWord);
    EXPECT_EQ(actual.valueCount, expected.valueCount);
    EXPECT_EQ(actual.trailerWord, expected.trailerWord);
    const host::EnvelopeKey *a = actual.firstKey;
    const host::EnvelopeKey *e = expected.firstKey;
    for (; a != nullptr && e != nullptr; a = a->next, e = e->next) {
        EXPECT_EQ(a->frame, e->frame);
        EXPECT_EQ(a->linear, e->linear);
        EXPECT_EQ(a->tension, e->tension);
        EXPECT_EQ(a->continuity, e->continuity);
        EXPECT_EQ(a->bias, e->bias);
        EXPECT_EQ(a->link, e->link);
        for (int v = 0; v < expected.valueCount; ++v) EXPECT_EQ(a->values[v], e->values[v]);
    }
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(e, nullptr);
}

// Empty means the state of a newly created envelope: no keys, but a value count of 1 rather than
// 0.
void expectEmpty(const host::Envelope &envelope) {
    EXPECT_EQ(envelope.firstKey, nullptr);
    EXPECT_EQ(envelope.keyCount, 0);
    EXPECT_EQ(envelope.valueCount, 1);
}

// The writer has to outlive the save call, because the state made from it directs the bytes into
// it. The bytes are copied out before the writer goes away.
std::vector<char> savedBytes(host::EnvelopeHandle envelope) {
    hostsim::MemoryWriter writer;
    const host::SaveState state = writer.saveState();
    envelopes()->save(envelope, &state);
    return writer.bytes();
}

// Takes the bytes by value, so a caller can load the same vector again. The answer is load's own:
// 1 for success, 0 for a stream it turned down.
int loadFrom(host::EnvelopeHandle envelope, std::vector<char> bytes) {
    hostsim::MemoryReader reader(std::move(bytes));
    const host::LoadState state = reader.loadState();
    return envelopes()->load(envelope, &state);
}

TEST(EnvelopeStream, RoundTripsThroughMemory) {
    hostsim::Host host;
    host::EnvelopeHandle original = sampleEnvelope();
    host::EnvelopeHandle loaded = createEnvelope();
    ASSERT_EQ(loadFrom(loaded, savedBytes(original)), 1);
    expectSameEnvelope(*loaded, *original);
}

TEST(EnvelopeStream, LoadReplacesTheKeysItHad) {
    hostsim::Host host;
    host::EnvelopeHandle original = sampleEnvelope();
    // The target starts with two keys of its own. If load appended instead of replacing, it would
    // end with four.
    host::EnvelopeHandle loaded = sampleEnvelope();
    // Makes the target differ from the source in a header field too, so an unread header word
    // would be noticed.
    loaded->headerWord = 0;
    ASSERT_EQ(loadFrom(loaded, savedBytes(original)), 1);
    expectSameEnvelope(*loaded, *original);
}

TEST(EnvelopeStream, ConsumesExactlyWhatSaveWrote) {
    hostsim::Host host;
    host::EnvelopeHandle first = sampleEnvelope();
    host::EnvelopeHandle second = createEnvelope();
    hostsim::MemoryWriter writer;
    const host::SaveState save = writer.saveState();
    envelopes()->save(first, &save);
    envelopes()->save(second, &save);
    // Three bytes behind the second envelope act as a marker: a load that reads too far eats into
    // them, and one that reads too little leaves more than three.
    writer.saveState().write(&writer, "end", 3);

    hostsim::MemoryReader reader(writer.bytes());
    const host::LoadState load = reader.loadState();
    host::EnvelopeHandle firstBack = createEnvelope();
    // Starts filled while its source has no keys, so loading an empty envelope must also clear the
    // target.
    host::EnvelopeHandle secondBack = sampleEnvelope();
    EXPECT_EQ(envelopes()->load(firstBack, &load), 1);
    EXPECT_EQ(envelopes()->load(secondBack, &load), 1);
    EXPECT_EQ(reader.remaining(), 3u);
    expectSameEnvelope(*firstBack, *first);
    expectSameEnvelope(*secondBack, *second);
}

TEST(EnvelopeStream, RoundTripsThroughAFile) {
    hostsim::Host host;
    const testsupport::TempFolder folder;
    const std::filesystem::path path = folder.file("envelope.env");
    host::EnvelopeHandle original = sampleEnvelope();
    {
        hostsim::FileWriter writer(path.string());
        ASSERT_TRUE(writer.isOpen()) << writer.error();
        const host::SaveState state = writer.saveState();
        envelopes()->save(original, &state);
        // The file is closed before the reader opens it, and the result is checked because
        // buffered data may fail to reach the disk only at this point.
        ASSERT_TRUE(writer.close()) << writer.error();
    }
    hostsim::FileReader reader(path.string());
    ASSERT_TRUE(reader.isOpen()) << reader.error();
    const host::LoadState state = reader.loadState();
    host::EnvelopeHandle loaded = createEnvelope();
    EXPECT_EQ(envelopes()->load(loaded, &state), 1);
    expectSameEnvelope(*loaded, *original);
}

TEST(EnvelopeStream, EveryTruncationAnswersZeroAndLeavesTheEnvelopeEmpty) {
    hostsim::Host host;
    const std::vector<char> whole = savedBytes(sampleEnvelope());
    // Runs from an empty stream to one byte short of the whole, so a cut inside the header, inside
    // a key and between keys are all covered.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        // A filled envelope is used for each length, since an empty one could not show that a
        // failed load drops the old keys.
        host::EnvelopeHandle loaded = sampleEnvelope();
        EXPECT_EQ(loadFrom(loaded, {whole.begin(), whole.begin() + length}), 0) << length;
        expectEmpty(*loaded);
        envelopes()->destroy(loaded);
    }
}

struct CorruptCase {
    const char *what;
    std::size_t offset;
    std::int32_t word;
};

class EnvelopeStreamCorrupt : public testing::TestWithParam<CorruptCase> {};

// Header words: magic at 0, format version at 4, key count at 8, value count at 16.
TEST_P(EnvelopeStreamCorrupt, AnswersZeroAndLeavesTheEnvelopeEmpty) {
    hostsim::Host host;
    std::vector<char> bytes = savedBytes(sampleEnvelope());
    // Overwrites four bytes in place, in the machine's own byte order. The rest of the stream
    // stays valid, so the refusal is due to this word.
    std::memcpy(bytes.data() + GetParam().offset, &GetParam().word, sizeof GetParam().word);
    host::EnvelopeHandle loaded = sampleEnvelope();
    EXPECT_EQ(loadFrom(loaded, bytes), 0) << GetParam().what;
    expectEmpty(*loaded);
}

// The sample stores two keys, so a key count of 3 is plausible as a number but asks for a key that
// the stream does not hold.
INSTANTIATE_TEST_SUITE_P(Fields, EnvelopeStreamCorrupt,
                         testing::Values(CorruptCase{"magic", 0, 0x21444142},
                                         CorruptCase{"version", 4, 2},
                                         CorruptCase{"negative key count", 8, -1},
                                         CorruptCase{"too many keys", 8, 10001},
                                         CorruptCase{"more keys than bytes", 8, 3},
                                         CorruptCase{"no values", 16, 0},
                                         CorruptCase{"too many values", 16, 17}));

TEST(EnvelopeStream, OtherModesMoveNothing) {
    hostsim::Host host;
    host::EnvelopeHandle envelope = sampleEnvelope();
    hostsim::MemoryWriter writer;
    const host::SaveState save = writer.saveState(1);
    envelopes()->save(envelope, &save);
    EXPECT_TRUE(writer.bytes().empty());

    // These bytes were saved in the default mode and would load there, so the 0 below comes from
    // the mode and not from the data.
    hostsim::MemoryReader reader(savedBytes(envelope));
    const host::LoadState load = reader.loadState(1);
    host::EnvelopeHandle other = createEnvelope();
    EXPECT_EQ(envelopes()->load(other, &load), 0);
    EXPECT_EQ(reader.position(), 0u);
    expectEmpty(*other);
}

}  // namespace
