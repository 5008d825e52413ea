// The instance stream inside object files: sizes, round trips, older versions and damaged
// streams.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fake_host_services.h"
#include "handler/stored_settings.h"
#include "instance_ptr.h"
#include "persistence/object_stream.h"
#include "preparation/color_tables.h"
#include "record/instance_lifecycle.h"
#include "record_helpers.h"
#include "services/module_state.h"
#include "services/panel_state.h"

using namespace velluto;
using testing_records::expectSameEnvelope;
using testing_records::storedBytes;

namespace {

// Saves and loads instances through a fake host stream and checks the byte layout, the round trip,
// the items of older versions and the fallback for damaged input. The usual path is that rich() or
// makeInstance() gives a record, save() turns it into bytes, a test may edit those bytes at the
// offsets below, and load() reads them into a fresh instance. The stream position afterwards shows
// how much was consumed. The offsets depend on the order and size of the stream's fields, so a
// layout change has to move them together.
constexpr std::size_t kStreamBytesWithoutBlocks = 5388;
// One spectrum block is three arrays of 36 bytes. The fixed total above is 5008 leading bytes + 38
// presence bytes + 30 key colour bytes + 312 bytes of version 210 items = 5388.
constexpr std::size_t kBlockBytes = 108;
// Presence bytes of the envelope entries, in streams of versions 200 and 210.
constexpr std::size_t kEnvelopeEntries = 38;
// Stream offsets, from the field sizes of the stream's table.
constexpr std::size_t kEndOfVersion120 = 4228;
// The stream holds the three 36-byte arrays in the order alpha, position, active, while a block
// holds position first. Converting them therefore has to reorder them, not copy 108 bytes in one
// go.
constexpr std::size_t kCurSpectrumAlphaOffset = 4240;
constexpr std::size_t kCurSpectrumPosOffset = 4276;
constexpr std::size_t kCurSpectrumActiveOffset = 4312;
constexpr std::size_t kEndOfVersion150 = 4468;
constexpr std::size_t kSpectrumCountOffset = 5000;
constexpr std::size_t kEndOfLeadingFields = 5008;
// The six texture names come first and the alpha names follow, each kImageNameSize bytes long.
constexpr std::size_t kTextureImageNameOffset = 892;

using Instance = InstancePtr;

// Stores the value low byte first, so 1025 becomes 01 04 00 00 and -1 becomes four 0xff bytes. The
// four bytes must already exist, because the vector is not grown.
void putInt32(std::vector<unsigned char> &bytes, std::size_t offset, std::int32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

class ObjectStream : public FakeHostTest {
  protected:
    // Takes a mutable record because saving refreshes the image and reference names in the record
    // itself.
    fake::Stream save(MapperInstance &m) {
        fake::Stream stream;
        const host::SaveState state = stream.saveState();
        saveInstance(m, state);
        return stream;
    }

    Instance load(fake::Stream &stream) {
        Instance m = makeInstance();
        // Rewinding lets a test load a stream whose position was moved earlier. The stream is
        // taken by reference so that the caller can read the final position.
        stream.position = 0;
        const host::LoadState state = stream.loadState();
        loadInstance(*m, state);
        return m;
    }

    // A record with every stored field set, `blocks` blocks, images the host lists under the
    // record's names, and envelopes in three slots.
    Instance rich(int blocks) {
        Instance m = makeInstance();
        testing_records::scramble(*m, blocks);
        for (int c = 0; c < kChannelCount; ++c) {
            // Saving replaces each name with the one the host gives for the handle, and loading
            // finds the image by that name. Listing the images under the scrambled names keeps the
            // names unchanged through both steps.
            host_.images.push_back({"t", m->textureImageName[c]});
            m->textureImage[c] = fake::handleOf(host_.images.size() - 1);
            host_.images.push_back({"a", m->alphaImageName[c]});
            m->alphaImage[c] = fake::handleOf(host_.images.size() - 1);
        }
        // The three envelopes differ in shape and sit in different slots, so a mix-up between
        // slots would show in the comparison.
        m->velocityEnv[1].envelope = fake::makeEnvelope(2, 3, 1.0);
        m->colorAdjustEnv.envelope = fake::makeEnvelope(3, 5, 2.0);
        m->channelEnv[5].envelope = fake::makeEnvelope(1, 1, 3.0);
        return m;
    }

    // Compares against a newly made instance. Blocks and envelopes are reached through pointers,
    // so they are checked one by one besides the stored bytes.
    void expectDefaults(const MapperInstance &m) {
        const Instance reference = makeInstance();
        EXPECT_EQ(storedBytes(m), storedBytes(*reference));
        EXPECT_EQ(m.version, kRecordVersion);
        // The block pointer below may only be followed when the count is right. A failure here
        // leaves this helper but not the test that called it.
        ASSERT_EQ(m.spectrumCount, 1);
        EXPECT_EQ(std::memcmp(m.spectra[0], reference->spectra[0], sizeof(SpectrumBlock)), 0);
        for (int e = 0; e < kEnvelopeSlotCount; ++e) {
            EXPECT_EQ(storedEnvelopeSlot(m, e).envelope, nullptr) << "slot " << e;
        }
        EXPECT_EQ(panelState().currentChannel, 0);
        EXPECT_EQ(panelState().currentTarget, 0);
    }
};

TEST_F(ObjectStream, LoadPutsThePanelPageBackOnColorAndSaveLeavesIt) {
    Instance source = rich(1);
    // Both values differ from the 0 that loading sets, so the test can tell a reset from a value
    // left alone.
    panelState().currentChannel = 5;
    panelState().currentTarget = 1;
    fake::Stream stream = save(*source);
    EXPECT_EQ(panelState().currentChannel, 5);
    EXPECT_EQ(panelState().currentTarget, 1);
    const Instance loaded = load(stream);
    EXPECT_EQ(panelState().currentChannel, 0);
    EXPECT_EQ(panelState().currentTarget, 0);
}

TEST_F(ObjectStream, NewInstanceSavesFixedSizeWithOneBlock) {
    Instance m = makeInstance();
    const fake::Stream stream = save(*m);
    // 5388 + 108 = 5496 bytes.
    ASSERT_EQ(stream.bytes.size(), kStreamBytesWithoutBlocks + kBlockBytes);
    // The version comes first in the stream, low byte first: 210 fits into one byte and the next
    // one is 0.
    EXPECT_EQ(stream.bytes[0], 210);
    EXPECT_EQ(stream.bytes[1], 0);
    // 38 presence bytes of 0 lie between the block and the key colours.
    const std::size_t presence = kEndOfLeadingFields + kBlockBytes;
    for (std::size_t i = presence; i < presence + kEnvelopeEntries; ++i) {
        EXPECT_EQ(stream.bytes[i], 0) << i;
    }
}

TEST_F(ObjectStream, OtherModesWriteNothingYetRefreshNames) {
    // One slot has an image and an outdated empty name, the other an outdated name and no image.
    // The refresh has to fill the first and clear the second, even though this mode writes no
    // bytes.
    host_.images = {{"wood", "wood.iff"}};
    Instance m = makeInstance();
    m->textureImage[3] = fake::handleOf(0);
    std::strcpy(m->alphaImageName[3], "stale.iff");
    fake::Stream stream;
    const host::SaveState state = stream.saveState(1);
    saveInstance(*m, state);
    EXPECT_TRUE(stream.bytes.empty());
    EXPECT_STREQ(m->textureImageName[3], "wood.iff");
    EXPECT_STREQ(m->alphaImageName[3], "");
}

TEST_F(ObjectStream, OtherModesReadNothing) {
    fake::Stream stream;
    // Bytes of 0xff would give nonsense in every field if the load touched them.
    stream.bytes.assign(100, 0xff);
    Instance m = makeInstance();
    // The wrong version shows that loading sets the current one even when it reads nothing.
    m->version = 5;
    const host::LoadState state = stream.loadState(2);
    loadInstance(*m, state);
    EXPECT_EQ(stream.position, 0u);
    EXPECT_EQ(m->version, kRecordVersion);
    EXPECT_EQ(m->textureImage[0], nullptr);
    // With default settings the brightness table maps a value to itself, here 77 to 77.
    EXPECT_EQ(m->brightnessTable[2][1][77], 77);
}

TEST_F(ObjectStream, RoundTripReproducesEveryStoredField) {
    Instance original = rich(3);
    // Tables are rebuilt on load, never read.
    std::memset(original->hueTable, 9, sizeof original->hueTable);
    fake::Stream stream = save(*original);
    // Each envelope adds 20 bytes plus 160 for each unit of makeEnvelope's first argument; the
    // second argument does not change the size. That gives 5388 + 324 + 60 + 6 * 160 = 6732.
    EXPECT_EQ(stream.bytes.size(), kStreamBytesWithoutBlocks + 3 * kBlockBytes + 3 * 20 +
                                       (2 + 3 + 1) * (16 * 8 + 3 * 8 + 8));

    Instance loaded = load(stream);
    EXPECT_EQ(stream.position, stream.bytes.size());
    EXPECT_EQ(storedBytes(*loaded), storedBytes(*original));
    ASSERT_EQ(loaded->spectrumCount, 3);
    for (int k = 0; k < 3; ++k) {
        // The loaded record must own separate blocks with equal content, not share the original's
        // pointers.
        EXPECT_NE(loaded->spectra[k], original->spectra[k]);
        EXPECT_EQ(std::memcmp(loaded->spectra[k], original->spectra[k], kBlockBytes), 0);
    }
    for (int e = 0; e < kEnvelopeSlotCount; ++e) {
        const host::EnvelopeHandle a = storedEnvelopeSlot(*original, e).envelope;
        const host::EnvelopeHandle b = storedEnvelopeSlot(*loaded, e).envelope;
        if (a == nullptr) {
            EXPECT_EQ(b, nullptr) << e;
        } else {
            expectSameEnvelope(a, b);
        }
    }
    for (int c = 0; c < kChannelCount; ++c) {
        EXPECT_EQ(loaded->textureImage[c], original->textureImage[c]);
        EXPECT_EQ(loaded->alphaImage[c], original->alphaImage[c]);
    }
    // The tables are what the builders make of the loaded settings, not the garbage saved.
    MapperInstance *rebuilt = new MapperInstance;
    copyInstance(*original, *rebuilt);
    // The builders read the settings, so this has to follow the copy. It also replaces any garbage
    // table that the copy brought along.
    rebuildColorTables(*rebuilt);
    EXPECT_EQ(std::memcmp(loaded->hueTable, rebuilt->hueTable, sizeof rebuilt->hueTable), 0);
    EXPECT_EQ(
        std::memcmp(loaded->contrastTable, rebuilt->contrastTable, sizeof rebuilt->contrastTable),
        0);
    delete rebuilt;
    // The images are already in the host's list, so finding them by name needs no load request.
    EXPECT_TRUE(host_.loadRequests.empty());
}

TEST_F(ObjectStream, MissingImageLoadsWithoutItAndSavesEmptyName) {
    Instance original = makeInstance();
    host_.images = {{"gone", "gone.iff"}};
    original->alphaImage[4] = fake::handleOf(0);
    fake::Stream stream = save(*original);
    // Saving has already put the name "gone.iff" into the stream. With the list empty, the load
    // can only ask the host for that file, which it does not get.
    host_.images.clear();
    Instance loaded = load(stream);
    EXPECT_EQ(loaded->alphaImage[4], nullptr);
    EXPECT_STREQ(loaded->alphaImageName[4], "gone.iff");
    EXPECT_EQ(host_.loadRequests, std::vector<std::string>{"gone.iff"});
    // The first load keeps the name without a handle, but the next save derives the name from the
    // handle and so clears it.
    const fake::Stream again = save(*loaded);
    EXPECT_STREQ(loaded->alphaImageName[4], "");
    // This is the first byte of alphaImageName[4], after six texture names and four alpha names:
    // 892 + 256 * 10 = 3452.
    EXPECT_EQ(again.bytes[kTextureImageNameOffset + kImageNameSize * (6 + 4)], 0);
}

TEST_F(ObjectStream, ReferenceNameRefreshedOnlyWhileReferenced) {
    // The second name is longer than the record's field and is cut to 79 characters plus the
    // terminator.
    host_.itemNames = {"Cube", std::string(100, 'n')};
    Instance m = makeInstance();
    std::strcpy(m->referenceObjectName[1], "Lamp");  // not found at init: no object
    std::strcpy(m->referenceObjectName[2], "Old");
    m->referenceObject[2] = fake::itemHandle(0);
    m->referenceObject[3] = fake::itemHandle(1);
    fake::Stream stream = save(*m);
    Instance loaded = load(stream);
    // Unlike an image name, a reference name survives a save without an object, so an object that
    // could not be found is not forgotten.
    EXPECT_STREQ(loaded->referenceObjectName[1], "Lamp");
    EXPECT_STREQ(loaded->referenceObjectName[2], "Cube");
    EXPECT_EQ(std::string(loaded->referenceObjectName[3]), std::string(79, 'n'));
}

// A stream of `version` with zeros everywhere but the version and the given bytes.
std::vector<unsigned char> oldStream(std::int32_t version, std::size_t length) {
    std::vector<unsigned char> bytes(length, 0);
    putInt32(bytes, 0, version);
    return bytes;
}

TEST_F(ObjectStream, Version120StopsAfterItem33) {
    fake::Stream stream;
    stream.bytes = oldStream(120, kEndOfVersion120 + 500);
    // The first item starts right after the four version bytes.
    putInt32(stream.bytes, 4, 3);                      // compositeMode[0]
    putInt32(stream.bytes, kEndOfVersion120 - 4, 77);  // warpV[5]
    // The filler lies where later versions keep their items. Reading past the end of version 120
    // would turn the defaults checked below into 0xee values.
    std::fill(stream.bytes.begin() + kEndOfVersion120, stream.bytes.end(), 0xee);
    Instance m = load(stream);
    EXPECT_EQ(stream.position, kEndOfVersion120);
    EXPECT_EQ(m->compositeMode[0], 3);
    EXPECT_EQ(m->warpV[5], 77);
    EXPECT_EQ(m->version, kRecordVersion);
    EXPECT_EQ(m->useAlphaSpectrum[0], 0);
    EXPECT_EQ(m->spectrumCount, 1);
    // The default block stays, since this version has no spectrum to convert.
    EXPECT_EQ(m->spectra[0]->position[0], 100);
    EXPECT_EQ(m->keyColors[9][2], 0);
}

TEST_F(ObjectStream, Version150SpectrumBecomesBlockZero) {
    fake::Stream stream;
    stream.bytes = oldStream(150, kEndOfVersion150 + 64);
    // The same index 12 is set in all three arrays, with different values, so each one can be
    // found again in the block at 12, 36 + 12 = 48 and 72 + 12 = 84.
    stream.bytes[kCurSpectrumPosOffset + 12] = 50;
    stream.bytes[kCurSpectrumAlphaOffset + 12] = 200;
    stream.bytes[kCurSpectrumActiveOffset + 12] = 1;
    Instance m = load(stream);
    EXPECT_EQ(stream.position, kEndOfVersion150);
    ASSERT_EQ(m->spectrumCount, 1);
    const auto *block = reinterpret_cast<const unsigned char *>(m->spectra[0]);
    EXPECT_EQ(block[12], 50);
    EXPECT_EQ(block[48], 200);
    EXPECT_EQ(block[84], 1);
    EXPECT_EQ(block[0], 0);  // the rest of the block comes from the stream's arrays too
}

// One stream holding a marker in each version's items, read under every version number at
// and around the boundaries: each version reads exactly its items, and only 150..199 turn
// the three spectrum arrays into block 0 (later versions carry their own blocks).
TEST_F(ObjectStream, EachVersionReadsItsItemsAndConvertsOnlyItsSpectrum) {
    // The seven items are six 4-byte values each, 168 bytes, so version 119 ends at 4228 - 168 =
    // 4060.
    constexpr std::size_t kEndBeforeFlips = kEndOfVersion120 - 7 * 24;  // items 27-33
    constexpr std::size_t kBlockOffset = kEndOfLeadingFields;
    constexpr std::size_t kEndOfVersion200 = kBlockOffset + kBlockBytes + kEnvelopeEntries + 30;
    constexpr std::size_t kEndOfVersion210 = kEndOfVersion200 + 24 + 144 + 144;
    // The two markers differ from each other, and so tell whether block 0 came from the arrays or
    // from the stream's own block.
    constexpr unsigned char kArrayMarker = 50, kBlockMarker = 60;
    std::vector<unsigned char> bytes = oldStream(0, kEndOfVersion210 + 100);
    putInt32(bytes, kEndOfVersion120 - 4, 77);  // warpV[5]
    bytes[kEndOfVersion120] = 1;                // useAlphaSpectrum[0]
    bytes[kCurSpectrumPosOffset + 12] = kArrayMarker;
    putInt32(bytes, kSpectrumCountOffset, 1);
    bytes[kBlockOffset + 12] = kBlockMarker;
    putInt32(bytes, kEndOfVersion200, 1);  // alphaSizeEnable[0]
    std::fill(bytes.begin() + kEndOfVersion210, bytes.end(), 0xee);
    const unsigned char defaultPosition = makeInstance()->spectra[0]->position[12];
    // If the default equalled the array marker, the rows for 120 and 150 could not be told apart.
    ASSERT_NE(defaultPosition, kArrayMarker);

    // Each boundary is tested from both sides: 119 and 120, 149 and 150, 199 and 200, 209 and 210.
    // Version 211 reads the same items as 210.
    const struct {
        std::int32_t version;
        std::size_t end;
        unsigned char blockPosition;
    } cases[] = {
        {119, kEndBeforeFlips, defaultPosition},  {120, kEndOfVersion120, defaultPosition},
        {149, kEndOfVersion120, defaultPosition}, {150, kEndOfVersion150, kArrayMarker},
        {199, kEndOfVersion150, kArrayMarker},    {200, kEndOfVersion200, kBlockMarker},
        {209, kEndOfVersion200, kBlockMarker},    {210, kEndOfVersion210, kBlockMarker},
        {211, kEndOfVersion210, kBlockMarker},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        fake::Stream stream;
        stream.bytes = bytes;
        // Only the version differs between the runs, so each change in the result comes from the
        // version rule alone.
        putInt32(stream.bytes, 0, c.version);
        Instance m = load(stream);
        EXPECT_EQ(stream.position, c.end);
        EXPECT_EQ(m->warpV[5], c.version >= 120 ? 77 : 0);
        EXPECT_EQ(m->useAlphaSpectrum[0], c.version >= 150 ? 1 : 0);
        EXPECT_EQ(m->alphaSizeEnable[0], c.version >= 210 ? 1 : 0);
        ASSERT_EQ(m->spectrumCount, 1);
        EXPECT_EQ(m->spectra[0]->position[12], c.blockPosition);
        EXPECT_EQ(m->version, kRecordVersion);
    }
}

TEST_F(ObjectStream, Version200KeepsDefaultAlphaSizes) {
    fake::Stream stream;
    const std::size_t length = kEndOfLeadingFields + kBlockBytes + kEnvelopeEntries + 30;
    stream.bytes = oldStream(200, length + 40);
    putInt32(stream.bytes, kSpectrumCountOffset, 1);
    // The 30 key colour bytes end the version 200 data, so the last one is at 5184 - 1 = 5183.
    stream.bytes[length - 1] = 9;  // keyColors[9][2]
    Instance m = load(stream);
    EXPECT_EQ(stream.position, length);
    EXPECT_EQ(m->keyColors[9][2], 9);
    // The 40 bytes after the end are zeros, so a size of 1.0 shows that they were not read as
    // alpha sizes.
    EXPECT_EQ(m->alphaTextureSize[3][1], 1.0);
    EXPECT_EQ(m->alphaSizeEnable[3], 0);
}

TEST_F(ObjectStream, AbsentEntryDestroysHeldEnvelope) {
    Instance plain = makeInstance();
    fake::Stream stream = save(*plain);
    // load() always starts with a fresh instance, so this test calls loadInstance itself on a
    // record that already holds an envelope.
    Instance m = makeInstance();
    host::EnvelopeHandle held = fake::makeEnvelope(1, 1, 0.0);
    m->warpEnv[2].envelope = held;
    stream.position = 0;
    const host::LoadState state = stream.loadState();
    loadInstance(*m, state);
    EXPECT_EQ(m->warpEnv[2].envelope, nullptr);
    EXPECT_EQ(host_.liveEnvelopes.count(held), 0u);
}

TEST_F(ObjectStream, TruncatedStreamsLeaveDefaults) {
    Instance original = rich(2);
    const fake::Stream whole = save(*original);
    // Counts the envelopes held by the original. The count must be the same after each load, so
    // envelopes read before the stream ran out have to be destroyed again.
    const std::size_t liveBefore = host_.liveEnvelopes.size();
    std::vector<std::size_t> cuts = {0,
                                     1,
                                     3,
                                     4,
                                     100,
                                     896,
                                     kEndOfVersion120,
                                     kEndOfLeadingFields,
                                     kEndOfLeadingFields + 50,
                                     whole.bytes.size() - 1};
    // The odd steps make the cuts fall inside values as well as between them.
    for (std::size_t cut = 7; cut < whole.bytes.size(); cut += 211) cuts.push_back(cut);
    // Inside and at the edges of the envelope data.
    const std::size_t envelopes = kEndOfLeadingFields + 2 * kBlockBytes;
    for (std::size_t cut = envelopes; cut < envelopes + 700; cut += 13) cuts.push_back(cut);
    for (std::size_t cut : cuts) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        fake::Stream stream;
        stream.bytes.assign(whole.bytes.begin(), whole.bytes.begin() + cut);
        Instance m = load(stream);
        expectDefaults(*m);
        EXPECT_EQ(host_.liveEnvelopes.size(), liveBefore);
    }
}

// Describes one kind of damage: the block count written over the real one, and whether an
// envelope's marker is overwritten too.
struct DamageCase {
    const char *name;
    std::int32_t spectrumCount;
    bool breakEnvelope;
};

class DamagedStream : public ObjectStream, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStream, LeavesDefaults) {
    const DamageCase &c = GetParam();
    Instance original = rich(1);
    fake::Stream stream = save(*original);
    const std::size_t liveBefore = host_.liveEnvelopes.size();
    // For the envelope case the count is 1, the same as rich(1) saved, so the marker is then the
    // only damage.
    putInt32(stream.bytes, kSpectrumCountOffset, c.spectrumCount);
    if (c.breakEnvelope) {
        // The first envelope lies in velocityEnv[1], entry 19; its marker follows the flag.
        putInt32(stream.bytes, kEndOfLeadingFields + kBlockBytes + 19 + 1, 12345);
    }
    Instance m = load(stream);
    expectDefaults(*m);
    EXPECT_EQ(host_.liveEnvelopes.size(), liveBefore);
}

// The names become part of the test names, so they have to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Streams, DamagedStream,
                         ::testing::Values(DamageCase{"NoBlocks", 0, false},
                                           DamageCase{"TooManyBlocks", 1025, false},
                                           DamageCase{"NegativeBlocks", -1, false},
                                           DamageCase{"BadEnvelopeData", 1, true}),
                         [](const auto &testInfo) { return std::string(testInfo.param.name); });

TEST_F(ObjectStream, UnterminatedNameIsCut) {
    Instance plain = makeInstance();
    fake::Stream stream = save(*plain);
    // Fills the whole field and leaves no room for a terminator. The load has to cut the name to
    // 255 characters, keep it out of the next name, and ask the host for the cut name.
    std::fill_n(stream.bytes.begin() + kTextureImageNameOffset, kImageNameSize, 'a');
    Instance m = load(stream);
    EXPECT_EQ(std::string(m->textureImageName[0]), std::string(255, 'a'));
    EXPECT_EQ(m->textureImageName[1][0], '\0');
    EXPECT_EQ(host_.loadRequests, std::vector<std::string>{std::string(255, 'a')});
}

}  // namespace
