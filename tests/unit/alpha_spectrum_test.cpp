// Alpha spectrum: key ramps, the morph between blocks, the lookup, and the key-colour morph.
#include "instance_ptr.h"
#include "planned_lookups.h"
#include "preparation/spectrum_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "record/instance_lifecycle.h"
#include "services/module_state.h"

namespace velluto {
namespace {

// Checks the alpha tables that turn a lookup position into an opacity, and the key colour that can
// be animated beside them. The first tests build one table straight from a handful of keys. The
// others use a fixture with a fresh instance and a fake envelope service: a test fills spectrum
// blocks, sets the morph value, runs the build for time 0 and reads the tables in the instance.
// The fake service is put into the shared module state for the length of a test and must be taken
// out again.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// An envelope service whose one envelope answers the value the test sets.
struct FakeEnvelopes {
    // Static because the service record holds a plain function, which has no object to read the
    // value from. It outlives a test, so the fixture's SetUp() sets it back to 0.
    static inline double value = 0.0;
    static void evaluate(host::EnvelopeHandle, double, double *values) {
        // All values are cleared first, so only the first one carries the morph.
        for (int i = 0; i < host::kMaxEnvelopeValues; ++i) values[i] = 0.0;
        values[0] = value;
    }
    static host::EnvelopeService service() {
        host::EnvelopeService s{};
        s.evaluate = evaluate;
        return s;
    }
};

using Table = std::uint8_t[kTableSize];

struct Key {
    std::uint8_t position, alpha, active;
};

// The table of up to six keys; keys not given are inactive.
std::vector<std::uint8_t> keyTable(std::initializer_list<Key> keys) {
    // Takes at most six keys, the size of these arrays, and nothing checks a longer list. Keys
    // keep the order they are given in, which matters when two share a position.
    std::uint8_t position[6] = {}, alpha[6] = {}, active[6] = {};
    int k = 0;
    for (const Key &key : keys) {
        position[k] = key.position;
        alpha[k] = key.alpha;
        active[k] = key.active;
        ++k;
    }
    Table table;
    buildKeyTable(position, alpha, active, table);
    return {table, table + kTableSize};
}

// Indices from..to (inclusive) all hold value.
struct Span {
    int from, to, value;
};

struct KeyTableCase {
    const char *name;
    std::initializer_list<Key> keys;
    std::initializer_list<Span> spans;
};

// A key's position of 0 to 100 is scaled to an index of 0 to 255, so 80 stands at 204 and 40 at
// 102. Index 153 is halfway between them and gets 150, halfway from 100 to 200. Above the highest
// key and below the lowest the nearest key's alpha is held, and with no active key the table is
// 255 throughout. Of two keys at 60, index 153, the first rules above it and the second from there
// down.
TEST(BuildKeyTable, RampsBetweenTheActiveKeys) {
    const KeyTableCase cases[] = {
        {"no active key", {{100, 0, 0}, {50, 7, 0}}, {{0, 255, 255}}},
        {"one key", {{50, 128, 1}}, {{0, 255, 128}}},
        {"80/200 and 40/100",
         {{40, 100, 1}, {80, 200, 1}},
         {{204, 255, 200}, {0, 102, 100}, {153, 153, 150}}},
        {"same position", {{60, 10, 1}, {60, 250, 1}}, {{154, 255, 10}, {0, 153, 250}}},
        {"inactive keys take no part",
         {{80, 200, 1}, {60, 0, 0}, {40, 100, 1}, {20, 255, 0}},
         {{204, 255, 200}, {0, 102, 100}, {153, 153, 150}}},
        // A damaged position above 100 stands where 100 would: 50 x j / 255 below it.
        {"position above 100",
         {{200, 50, 1}, {0, 0, 1}},
         {{255, 255, 50}, {51, 51, 10}, {0, 0, 0}}},
    };
    for (const KeyTableCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> table = keyTable(c.keys);
        for (const Span &s : c.spans) {
            for (int j = s.from; j <= s.to; ++j) ASSERT_EQ(table[j], s.value) << "index " << j;
        }
    }
}

// Keys 100/255 and 0/0 span the whole table, so any rounding slip in the ramp shows as an entry
// that differs from its index.
TEST(BuildKeyTable, FullRangeRampIsTheIdentity) {
    const std::vector<std::uint8_t> table = keyTable({{100, 255, 1}, {0, 0, 1}});
    for (int j = 0; j < kTableSize; ++j) ASSERT_EQ(table[j], j);
}

class AlphaSpectrum : public ::testing::Test {
  protected:
    void SetUp() override {
        // The module state is shared by the whole test program, so the service found here is kept
        // for TearDown() to put back.
        saved_ = moduleState().services.envelopes;
        moduleState().services.envelopes = &envelopes_;
        FakeEnvelopes::value = 0.0;
        instance_.reset(createInstance());
        // Block 0 comes with the new instance; blocks 1 and 2 are the fixture's own storage,
        // hooked in so that a morph has something to move to.
        for (int b = 1; b < kBlocks; ++b) m().spectra[b] = &extraBlocks_[b - 1];
    }
    // Without this, later tests would find a pointer to the service of a fixture that is gone.
    void TearDown() override { moduleState().services.envelopes = saved_; }

    MapperInstance &m() { return *instance_; }
    SpectrumBlock &block(int b) { return *m().spectra[b]; }

    // Sets the value and attaches the envelope too: a slot without an envelope ignores the value.
    void setMorph(double value) {
        FakeEnvelopes::value = value;
        m().spectrumMorphEnv.envelope = &envelope_;
    }

    // One active key on the channel: a flat ramp of `alpha`.
    void setFlat(int b, int channel, std::uint8_t alpha) {
        block(b).position[keyIndex(channel, 0)] = 50;
        block(b).alpha[keyIndex(channel, 0)] = alpha;
        block(b).active[keyIndex(channel, 0)] = 1;
    }

    void expectFlat(int channel, int value) {
        for (int j = 0; j < kTableSize; ++j) {
            ASSERT_EQ(m().spectrumTable[channel][j], value) << "index " << j;
        }
    }

    static constexpr int kBlocks = 3;
    InstancePtr instance_;
    SpectrumBlock extraBlocks_[kBlocks - 1] = {};
    host::Envelope envelope_{};
    host::EnvelopeService envelopes_ = FakeEnvelopes::service();
    const host::EnvelopeService *saved_ = nullptr;
};

TEST_F(AlphaSpectrum, NewInstanceIsOpaqueEverywhere) {
    buildSpectrumTables(m(), 0.0);
    for (int c = 0; c < kChannelCount; ++c) {
        SCOPED_TRACE(c);
        expectFlat(c, 255);
    }
}

// The morph value is a block number with a fraction: 1.5 lies midway between blocks 1 and 2,
// giving 25. Values past either end take the end block, and NaN counts as 0. The blocks differ
// only in alpha, so blending the keys and blending the finished tables must agree here.
TEST_F(AlphaSpectrum, MorphPositionPicksAndBlendsBlocks) {
    m().spectrumCount = 3;
    setFlat(0, kSpecular, 10);
    setFlat(1, kSpecular, 20);
    setFlat(2, kSpecular, 30);
    const struct {
        double morph;
        int dynamicMorph;
        int expected;
    } cases[] = {
        {7.0, 1, 30}, {7.0, 0, 30}, {-1.0, 1, 10}, {2.0, 0, 30},  {1.0, 0, 20},  {1.5, 1, 25},
        {1.5, 0, 25}, {0.5, 1, 15}, {kNaN, 1, 10}, {kNaN, 0, 10}, {0.25, 0, 12},  // trunc(10 x 0.75
                                                                                  // + 20 x 0.25)
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.morph << " dynamic " << c.dynamicMorph);
        setMorph(c.morph);
        m().dynamicMorph = c.dynamicMorph;
        buildSpectrumTables(m(), 0.0);
        expectFlat(kSpecular, c.expected);
    }
}

TEST_F(AlphaSpectrum, WithoutEnvelopeTheFirstBlockIsUsed) {
    m().spectrumCount = 3;
    setFlat(0, kColor, 10);
    setFlat(2, kColor, 30);
    FakeEnvelopes::value = 2.0;  // not consulted: the slot has no envelope
    buildSpectrumTables(m(), 0.0);
    expectFlat(kColor, 10);
}

// With morph 1.0 a wrongly read count would reach block 1 and give 20; the expected 10 shows that
// only block 0 was used.
TEST_F(AlphaSpectrum, CountOutsideItsRangeReadsOnlyValidBlocks) {
    setFlat(0, kColor, 10);
    setFlat(1, kColor, 20);
    setMorph(1.0);
    for (const int count : {0, -7}) {
        SCOPED_TRACE(count);
        m().spectrumCount = count;  // read as one block
        buildSpectrumTables(m(), 0.0);
        expectFlat(kColor, 10);
    }
}

// With dynamicMorph at 0 each block gets its complete table first and the two are then mixed.
// Halfway between a flat 100 and the ramp, index 101 gives (100 + 101) / 2 = 100.5, cut to 100,
// and index 255 gives 177.5, cut to 177. The scratch tables still hold the two unmixed sides
// afterwards.
TEST_F(AlphaSpectrum, FinishedTablesAreBlendedEntryByEntry) {
    m().spectrumCount = 2;
    m().dynamicMorph = 0;
    setFlat(0, kDiffuse, 100);
    // Block 1: the full ramp, table[j] = j.
    block(1).position[keyIndex(kDiffuse, 0)] = 100;
    block(1).alpha[keyIndex(kDiffuse, 0)] = 255;
    block(1).active[keyIndex(kDiffuse, 0)] = 1;
    // This key's alpha is left at the 0 the block starts with, which takes the ramp down to 0 at
    // index 0.
    block(1).position[keyIndex(kDiffuse, 1)] = 0;
    block(1).active[keyIndex(kDiffuse, 1)] = 1;
    setMorph(0.5);
    buildSpectrumTables(m(), 0.0);
    const struct { int index, value; } cases[] = {{0, 50}, {101, 100}, {200, 150}, {255, 177}};
    for (const auto &c : cases) EXPECT_EQ(m().spectrumTable[kDiffuse][c.index], c.value);
    EXPECT_EQ(m().spectrumScratch[0][kDiffuse][0], 100);
    EXPECT_EQ(m().spectrumScratch[1][kDiffuse][200], 200);
}

// Here the keys themselves move before the table is built: halfway from position 100 to 0 is 50,
// and halfway from alpha 100 to 200 is 150. The test doesn't set dynamicMorph, so it relies on a
// new instance having it on; mixing finished tables would give other numbers.
TEST_F(AlphaSpectrum, DynamicMorphBlendsTheKeys) {
    m().spectrumCount = 2;
    const std::size_t moving = keyIndex(kDiffuse, 0);
    const std::size_t floor = keyIndex(kDiffuse, 1);
    block(0).position[moving] = 100;
    block(0).alpha[moving] = 100;
    block(1).position[moving] = 0;
    block(1).alpha[moving] = 200;
    block(0).position[floor] = block(1).position[floor] = 0;
    block(0).alpha[floor] = block(1).alpha[floor] = 0;
    // Only block 0's keys are switched on; block 1's flags stay 0 and must not keep its values out
    // of the blend.
    block(0).active[moving] = block(0).active[floor] = 1;
    setMorph(0.5);
    buildSpectrumTables(m(), 0.0);
    EXPECT_EQ(m().curSpectrumPos[moving], 50);
    EXPECT_EQ(m().curSpectrumAlpha[moving], 150);
    EXPECT_EQ(m().curSpectrumActive[moving], 1);
    // The key at 50 stands at index 127: 150 above it, falling to 0 at index 0.
    const struct { int index, value; } cases[] = {{255, 150}, {127, 150}, {64, 75}, {0, 0}};
    // Index 64 lies about halfway up to the key at 127, so 150 x 64 / 127 is cut to 75.
    for (const auto &c : cases) EXPECT_EQ(m().spectrumTable[kDiffuse][c.index], c.value);
}

// Morph 1.0 stands fully on block 1, whose only active key has alpha 0. When keys are blended,
// block 0's switched-off key still decides, so no key is active and the table is opaque at 255.
// When finished tables are blended, block 1's own key counts and the result is 0.
TEST_F(AlphaSpectrum, OnlyTheFirstBlockDecidesWhichKeysAreActive) {
    m().spectrumCount = 2;
    setFlat(1, kReflectivity, 0);
    block(0).active[keyIndex(kReflectivity, 0)] = 0;
    setMorph(1.0);
    m().dynamicMorph = 1;
    buildSpectrumTables(m(), 0.0);
    expectFlat(kReflectivity, 255);
    EXPECT_EQ(m().curSpectrumActive[keyIndex(kReflectivity, 0)], 0);
    m().dynamicMorph = 0;  // finished tables use each block's own keys
    buildSpectrumTables(m(), 0.0);
    expectFlat(kReflectivity, 0);
}

TEST_F(AlphaSpectrum, LookupIndexFromOwnInputOrSharedBlock) {
    // An identity table makes the answer show which index was read.
    for (int j = 0; j < kTableSize; ++j) {
        m().spectrumTable[kTransparency][j] = static_cast<std::uint8_t>(j);
    }
    // With source 0 the index comes from the entry value, limited to 0 to 1 and scaled by 255: 0.5
    // gives 127.5, cut to 127. With source 1 it is the shared integer, limited to 0 to 255. NaN
    // ends at index 0.
    const struct {
        const char *name;
        int source, sourceChannel;
        double entry;
        std::int32_t shared;
        int index;
    } cases[] = {
        {"own input", 0, 1, 0.5, 0, 127},
        {"own input at 1", 0, 1, 1.0, 0, 255},
        {"own input above 1", 0, 1, 1.7, 0, 255},
        {"own input below 0", 0, 1, -0.2, 0, 0},
        {"own input NaN", 0, 1, kNaN, 0, 0},
        {"master mode", 1, 1, 0.0, 255, 255},
        {"master mode above 255", 1, 1, 0.0, 300, 255},
        {"master mode below 0", 1, 1, 0.0, -5, 0},
        {"source channel beyond 5", 0, 9, 0.2, 0, 51},  // read as channel 5
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m().spectrumSource = c.source;
        m().spectrumSourceChannel[kTransparency] = static_cast<std::uint8_t>(c.sourceChannel);
        // The 0.9 entries are decoys: reading a wrong channel would give index 229. Channel 5
        // holds the 0.2 expected when source channel 9 is brought into range, 0.2 x 255 = 51.
        double entry[kChannelCount] = {0.9, 0.9, 0.9, 0.9, 0.9, 0.2};
        std::int32_t shared[kChannelCount] = {0, 0, 0, 0, 0, 0};
        if (c.sourceChannel == 1) {
            entry[1] = c.entry;
            shared[1] = c.shared;
        }
        EXPECT_DOUBLE_EQ(spectrumLookup(m(), kTransparency, entry, shared), c.index / 255.0);
    }
}

TEST_F(AlphaSpectrum, MasterModeReadsTheSourceChannelsSharedValue) {
    // Only index 255 is opaque and the entries are all 0, so an answer of 1.0 can come only from
    // the shared value of channel 1.
    for (int j = 0; j < kTableSize; ++j) m().spectrumTable[kColor][j] = j == 255 ? 255 : 0;
    m().spectrumSource = 1;
    m().spectrumSourceChannel[kColor] = 1;
    const double entry[kChannelCount] = {};
    const std::int32_t shared[kChannelCount] = {0, 255, 0, 0, 0, 0};
    EXPECT_DOUBLE_EQ(spectrumLookup(m(), kColor, entry, shared), 1.0);
}

TEST_F(AlphaSpectrum, KeyColorMorph) {
    // Key colour k is (25k, 255 - 25k, 51): red rises as green falls, so a mix of the wrong pair
    // or with swapped weights shows, while blue stays at 51 / 255 = 0.2.
    for (int k = 0; k < kKeyColorCount; ++k) {
        m().keyColors[k][0] = static_cast<std::uint8_t>(25 * k);
        m().keyColors[k][1] = static_cast<std::uint8_t>(255 - 25 * k);
        m().keyColors[k][2] = 51;
    }
    // Morph 2.25 takes three quarters of key 2 and one quarter of key 3: red is 0.75 x 50 + 0.25 x
    // 75 = 56.25. Unlike the table entries the result isn't cut to a whole number. Morphs past
    // either end hold the end colour, and NaN gives the first.
    const struct {
        double morph;
        double red, green;
    } cases[] = {
        {8.5, (200 + 225) / 2.0, (55 + 30) / 2.0},
        {9.0, 225, 30},
        {2.25, 0.75 * 50 + 0.25 * 75, 0.75 * 205 + 0.25 * 180},
        {12.0, 225, 30},
        {-3.0, 0, 255},
        {kNaN, 0, 255},
    };
    // The key colour's morph is driven by the colour channel's envelope, not by the spectrum morph
    // slot that setMorph() fills.
    m().channelEnv[kColor].envelope = &envelope_;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.morph);
        FakeEnvelopes::value = c.morph;
        morphKeyColor(m(), 0.0);
        EXPECT_NEAR(m().curKeyColor[0], c.red / 255.0, 1e-12);
        EXPECT_NEAR(m().curKeyColor[1], c.green / 255.0, 1e-12);
        EXPECT_NEAR(m().curKeyColor[2], 0.2, 1e-12);
    }
}

TEST_F(AlphaSpectrum, WithoutColorMorphTheFirstKeyColorIsUsed) {
    m().keyColors[0][0] = 255;
    m().keyColors[0][1] = 102;
    // The second key colour differs, so following the envelope value of 1.0 by mistake would give
    // a red of 7 / 255 instead of 1.
    m().keyColors[1][0] = 7;
    FakeEnvelopes::value = 1.0;  // not consulted
    morphKeyColor(m(), 0.0);
    EXPECT_DOUBLE_EQ(m().curKeyColor[0], 1.0);
    EXPECT_DOUBLE_EQ(m().curKeyColor[1], 0.4);
    EXPECT_DOUBLE_EQ(m().curKeyColor[2], 0.0);
}

}  // namespace
}  // namespace velluto
