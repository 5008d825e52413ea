// Preset files: sizes, round trips through a record and through plain values, and damaged
// files that must leave the record as it was.
#include <gtest/gtest.h>

#include "instance_ptr.h"
#include "temp_folder.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fake_host_services.h"
#include "handler/stored_settings.h"
#include "persistence/preset_data.h"
#include "persistence/preset_file.h"
#include "preparation/color_tables.h"
#include "record/instance_lifecycle.h"
#include "record_helpers.h"
#include "services/panel_state.h"

using namespace velluto;
using testing_records::expectSameEnvelope;
using testing_records::storedBytes;

namespace {

// Tests the preset format from both sides: savePresetFile and loadPresetFile work on a record,
// parsePreset and serializePreset on plain values. The constants pin down the layout, and the
// tests use them to find the bytes they check or damage. rich() builds a record with images,
// blocks and envelopes, and saved() turns a record into file bytes. The damage tests alter such
// bytes, load them into another rich record and compare snapshots taken before and after. A change
// of the format has to be followed in these numbers.
constexpr std::size_t kOneBlockPresetBytes = 5614;
// Two more blocks of 108 bytes: 5614 + 2 * 108 = 5830.
constexpr std::size_t kThreeBlockPresetBytes = 5830;
// What an envelope with two keys adds to the file. Its flag is not part of this, as empty slots
// store one too.
constexpr std::size_t kVelocityEnvelopeTwoKeysBytes = 128;
constexpr std::size_t kSpectrumCountOffset = 5004;
constexpr std::size_t kBlocksOffset = 5012;
// Where channel 0's name starts. The name of channel c follows c * kImageNameSize bytes later.
constexpr std::size_t kTextureImageNameOffset = 896;

using Instance = InstancePtr;

std::vector<unsigned char> readAll(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeAll(const std::string &path, const std::vector<unsigned char> &bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

void putInt32(std::vector<unsigned char> &bytes, std::size_t offset, std::int32_t value) {
    // Writes the low byte first, whatever the byte order of the machine: 1025, which is 0x401,
    // becomes 01 04 00 00. The caller must leave room for four bytes after offset.
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

class PresetFile : public FakeHostTest {
  protected:
    std::string path(const char *name) const { return folder_.file(name).string(); }

    std::vector<unsigned char> saved(MapperInstance &m) {
        // Each call overwrites the same file, so tests compare the returned bytes. Saving also
        // refreshes the image names in m.
        const std::string file = path("saved.vlt");
        EXPECT_EQ(savePresetFile(m, file.c_str()), "");
        return readAll(file);
    }

    Instance rich(int blocks) {
        Instance m = makeInstance();
        // Has to come before the loop, which registers host images under the names found in the
        // record. Saving then writes these same names, and a later load finds the images by them.
        testing_records::scramble(*m, blocks);
        for (int c = 0; c < kChannelCount; ++c) {
            host_.images.push_back({"t", m->textureImageName[c]});
            // The handle is made from the index of the entry just added, so it does not depend on
            // where the growing vector keeps its elements.
            m->textureImage[c] = fake::handleOf(host_.images.size() - 1);
            host_.images.push_back({"a", m->alphaImageName[c]});
            m->alphaImage[c] = fake::handleOf(host_.images.size() - 1);
        }
        m->velocityEnv[0].envelope = fake::makeEnvelope(2, 3, 1.0);
        m->spectrumMorphEnv.envelope = fake::makeEnvelope(4, 16, 5.0);
        // An envelope without keys, so that a slot which is filled but has no keys is covered as
        // well.
        m->channelEnv[2].envelope = fake::makeEnvelope(0, 2, 8.0);
        return m;
    }

  private:
    testsupport::TempFolder folder_;
};

TEST_F(PresetFile, SizesFollowBlocksAndEnvelopes) {
    Instance m = makeInstance();
    const std::vector<unsigned char> one = saved(*m);
    ASSERT_EQ(one.size(), kOneBlockPresetBytes);
    EXPECT_EQ(std::string(one.begin(), one.begin() + 4), "VLTD");
    EXPECT_EQ(one[4], 210);

    m->spectra[1] = allocateSpectrumBlock();
    m->spectra[2] = allocateSpectrumBlock();
    // The two pointers alone would not change the file: the writer goes by this count.
    m->spectrumCount = 3;
    EXPECT_EQ(saved(*m).size(), kThreeBlockPresetBytes);

    m->velocityEnv[4].envelope = fake::makeEnvelope(2, 3, 0.0);
    // 5830 + 128 = 5958. The flag for the slot was already in the file when the slot was empty.
    EXPECT_EQ(saved(*m).size(), kThreeBlockPresetBytes + kVelocityEnvelopeTwoKeysBytes);
}

TEST_F(PresetFile, SaveRefreshesImageNamesInTheRecord) {
    host_.images = {{"wood", "C:\\img\\wood.iff"}};
    Instance m = makeInstance();
    m->textureImage[5] = fake::handleOf(0);
    // A name without an image handle. Saving takes names from the handles, so this one must be
    // emptied and not written out.
    std::strcpy(m->alphaImageName[0], "stale.iff");
    const std::vector<unsigned char> bytes = saved(*m);
    EXPECT_STREQ(m->textureImageName[5], "C:\\img\\wood.iff");
    EXPECT_STREQ(m->alphaImageName[0], "");
    EXPECT_EQ(bytes[kTextureImageNameOffset + 5 * kImageNameSize], 'C');
}

TEST_F(PresetFile, RoundTripReproducesEveryStoredField) {
    Instance original = rich(3);
    const std::string file = path("round.vlt");
    ASSERT_EQ(savePresetFile(*original, file.c_str()), "");

    Instance loaded = makeInstance();
    // Filled with a wrong value, so the comparison with rebuilt tables further down fails if the
    // load leaves the table alone.
    std::memset(loaded->contrastTable, 3, sizeof loaded->contrastTable);
    // Both are set to something other than 0, so that the reset by the load can be seen at the
    // end.
    panelState().currentChannel = 4;
    panelState().currentTarget = 1;
    ASSERT_EQ(loadPresetFile(*loaded, file.c_str()), "");
    EXPECT_EQ(storedBytes(*loaded), storedBytes(*original));
    EXPECT_EQ(loaded->version, kRecordVersion);
    ASSERT_EQ(loaded->spectrumCount, 3);
    for (int k = 0; k < 3; ++k) {
        // The loaded record must have blocks of its own. With shared ones, a change in one record
        // would appear in the other.
        EXPECT_NE(loaded->spectra[k], original->spectra[k]);
        EXPECT_EQ(std::memcmp(loaded->spectra[k], original->spectra[k], sizeof(SpectrumBlock)), 0);
    }
    for (int e = 0; e < kEnvelopeSlotCount; ++e) {
        const host::EnvelopeHandle a = storedEnvelopeSlot(*original, e).envelope;
        const host::EnvelopeHandle b = storedEnvelopeSlot(*loaded, e).envelope;
        SCOPED_TRACE("slot " + std::to_string(e));
        if (a == nullptr) {
            EXPECT_EQ(b, nullptr);
            continue;
        }
        expectSameEnvelope(a, b);
    }
    for (int c = 0; c < kChannelCount; ++c) {
        // Equal handles mean that the images were found by name among those the host already has.
        // The empty loadRequests list below confirms that none was loaded from disk.
        EXPECT_EQ(loaded->textureImage[c], original->textureImage[c]);
        EXPECT_EQ(loaded->alphaImage[c], original->alphaImage[c]);
    }
    MapperInstance *rebuilt = new MapperInstance;
    copyInstance(*original, *rebuilt);
    // The expected tables are computed afresh from a copy of the original's settings, so they do
    // not depend on what its own tables contain.
    rebuildColorTables(*rebuilt);
    EXPECT_EQ(
        std::memcmp(loaded->contrastTable, rebuilt->contrastTable, sizeof rebuilt->contrastTable),
        0);
    EXPECT_EQ(std::memcmp(loaded->saturationTable, rebuilt->saturationTable,
                          sizeof rebuilt->saturationTable),
              0);
    delete rebuilt;
    EXPECT_TRUE(host_.loadRequests.empty());
    EXPECT_EQ(panelState().currentChannel, 0);
    EXPECT_EQ(panelState().currentTarget, 0);
}

TEST_F(PresetFile, AllFlagsZeroEmptyEverySlotKeepingWhatACopyHolds) {
    Instance plain = makeInstance();
    const std::string file = path("plain.vlt");
    ASSERT_EQ(savePresetFile(*plain, file.c_str()), "");
    // Starts with three envelopes, while the file has none, so the load has to empty slots that
    // are in use.
    Instance m = rich(1);
    const host::EnvelopeHandle shared = m->spectrumMorphEnv.envelope;
    const host::EnvelopeHandle alone = m->velocityEnv[0].envelope;
    // The instance a panel edits: it shares one envelope with the record loaded into.
    Instance edited = makeInstance();
    edited->spectrumMorphEnv.envelope = shared;
    ASSERT_EQ(loadPresetFile(*m, file.c_str()), "");
    for (int e = 0; e < kEnvelopeSlotCount; ++e) {
        EXPECT_EQ(storedEnvelopeSlot(*m, e).envelope, nullptr);
    }
    // An envelope is released on load just when no other record holds it: edited still refers to
    // the shared one, nothing else to the other.
    EXPECT_EQ(host_.liveEnvelopes.count(shared), 1u);
    EXPECT_EQ(host_.liveEnvelopes.count(alone), 0u);
}

TEST_F(PresetFile, PlainValuesRebuildTheFileByteForByte) {
    Instance m = rich(2);
    std::vector<unsigned char> bytes = saved(*m);
    // A name without its terminator and bytes after the end are carried as they are.
    std::fill_n(bytes.begin() + kTextureImageNameOffset, kImageNameSize, 'x');
    // Parsing does not refuse extra bytes at the end. They are kept in the data, so that writing
    // it back gives the same file.
    bytes.push_back(0x5a);
    PresetData data;
    ASSERT_EQ(parsePreset(bytes.data(), bytes.size(), data), "");
    EXPECT_EQ(data.blocks.size(), 2u);
    // Entry 18 is velocityEnv[0], which rich() gave an envelope with two keys.
    EXPECT_EQ(data.envelopes[18].flag, 1);
    EXPECT_EQ(data.envelopes[18].keys.size(), 2u);
    EXPECT_EQ(serializePreset(data), bytes);
}

TEST_F(PresetFile, UnterminatedNameIsCutInTheRecord) {
    Instance plain = makeInstance();
    std::vector<unsigned char> bytes = saved(*plain);
    std::fill_n(bytes.begin() + kTextureImageNameOffset, kImageNameSize, 'x');
    const std::string file = path("unterminated.vlt");
    writeAll(file, bytes);
    Instance m = makeInstance();
    ASSERT_EQ(loadPresetFile(*m, file.c_str()), "");
    // The whole field was filled with x, and loading gives up its last byte for the terminator.
    // The plain values above keep the field uncut.
    EXPECT_EQ(std::string(m->textureImageName[0]), std::string(255, 'x'));
}

// What a damaged file must not change: every stored field, the blocks and envelopes held.
struct Snapshot {
    std::vector<unsigned char> fields;
    // Kept as a pointer, because a refused load must leave the same block in place and not swap it
    // for an equal one.
    SpectrumBlock *block0;
    int spectrumCount;
    host::EnvelopeHandle velocity;
    std::size_t liveEnvelopes;
};

class DamagedPreset : public PresetFile {
  protected:
    Snapshot snapshot(const MapperInstance &m) {
        return {storedBytes(m), m.spectra[0], m.spectrumCount, m.velocityEnv[0].envelope,
                host_.liveEnvelopes.size()};
    }

    void expectRefused(const std::vector<unsigned char> &bytes, const char *fault) {
        const std::string file = path("damaged.vlt");
        writeAll(file, bytes);
        // One block here against two in the damaged files, so a block count taken over too early
        // would be noticed.
        Instance m = rich(1);
        const Snapshot before = snapshot(*m);
        const std::string error = loadPresetFile(*m, file.c_str());
        // The message must name the file as well as the fault, since it is all the caller gets
        // back.
        EXPECT_NE(error.find(file), std::string::npos) << error;
        EXPECT_NE(error.find(fault), std::string::npos) << error;
        const Snapshot after = snapshot(*m);
        EXPECT_EQ(after.fields, before.fields);
        EXPECT_EQ(after.block0, before.block0);
        EXPECT_EQ(after.spectrumCount, before.spectrumCount);
        EXPECT_EQ(after.velocity, before.velocity);
        // A load that fails halfway must also release the envelopes it had already created.
        // Unchanged slots alone would not show such a leak.
        EXPECT_EQ(after.liveEnvelopes, before.liveEnvelopes);
    }

    std::vector<unsigned char> good() {
        Instance m = rich(2);
        return saved(*m);
    }
};

TEST_F(DamagedPreset, TruncatedFilesAreRefused) {
    const std::vector<unsigned char> whole = good();
    // Cuts picked at edges: right after the magic, inside the spectrum count, before the first
    // block, between the two blocks, and one byte short of the end.
    std::vector<std::size_t> cuts = {4,
                                     5,
                                     8,
                                     1000,
                                     kSpectrumCountOffset + 2,
                                     kBlocksOffset,
                                     kBlocksOffset + 108,
                                     whole.size() - 1};
    for (std::size_t cut = 9; cut < whole.size(); cut += 173) cuts.push_back(cut);
    // The two blocks of good() take 216 bytes, so this starts at 5012 + 216 = 5228. The step of 7
    // is odd, so the cuts fall at changing places within the four-byte fields.
    for (std::size_t cut = kBlocksOffset + 216; cut < kBlocksOffset + 600; cut += 7) {
        cuts.push_back(cut);  // through the envelope section
    }
    for (std::size_t cut : cuts) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        expectRefused(std::vector<unsigned char>(whole.begin(), whole.begin() + cut), "early");
    }
}

struct FieldDamage {
    const char *name;
    std::size_t offset;  // from the start of the file, or of the first envelope record
    // Chooses the base for offset: the first envelope record if true, otherwise the start of the
    // file.
    bool inEnvelope;
    std::int32_t value;
    const char *fault;
};

class DamagedField : public DamagedPreset, public ::testing::WithParamInterface<FieldDamage> {};

TEST_P(DamagedField, IsRefused) {
    const FieldDamage &d = GetParam();
    std::vector<unsigned char> bytes = good();
    // The first envelope record (velocityEnv[0], entry 18) follows 18 empty flags and its own.
    const std::size_t envelope = kBlocksOffset + 2 * sizeof(SpectrumBlock) + 19 * 4;
    putInt32(bytes, (d.inEnvelope ? envelope : 0) + d.offset, d.value);
    expectRefused(bytes, d.fault);
}

// The wrong magic is stored low byte first and reads "WLTD", one letter off. In the envelope
// record the key count is at offset 0 and the value count at offset 8. The count of 5000 keys is
// refused because the rest of the file is too short for them, so the reader has to compare a count
// with the bytes that remain.
INSTANTIATE_TEST_SUITE_P(
    Fields, DamagedField,
    ::testing::Values(FieldDamage{"WrongMagic", 0, false, 0x44544c57, "VLTD"},
                      FieldDamage{"NoBlocks", kSpectrumCountOffset, false, 0, "spectrum count"},
                      FieldDamage{"TooManyBlocks", kSpectrumCountOffset, false, 1025,
                                  "spectrum count"},
                      FieldDamage{"ZeroValues", 8, true, 0, "value count"},
                      FieldDamage{"SeventeenValues", 8, true, 17, "value count"},
                      FieldDamage{"HugeKeyCount", 0, true, 200000, "key count"},
                      FieldDamage{"NegativeKeyCount", 0, true, -1, "key count"},
                      FieldDamage{"MoreKeysThanBytes", 0, true, 5000, "key count"}),
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

TEST_F(DamagedPreset, MissingFileIsReported) {
    Instance m = makeInstance();
    const std::string file = path("does-not-exist.vlt");
    const std::string error = loadPresetFile(*m, file.c_str());
    EXPECT_NE(error.find(file), std::string::npos);
}

}  // namespace
