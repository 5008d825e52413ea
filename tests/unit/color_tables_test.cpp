// Colour adjustment tables: tone, hue, lightness and saturation builders and the bulk rebuild.
#include "preparation/color_tables.h"
#include "instance_ptr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "record/instance_lifecycle.h"
#include "services/module_state.h"
#include "services/panel_state.h"

namespace velluto {
namespace {

// These tests call the builders of the colour adjustment tables on a fresh record and compare the
// entries with numbers written out here. The tone builder works on one channel and side, the HLS
// builder on the three tables a record has once, and rebuildColorTables() fills them all from the
// settings stored in the record. Many tests build several times on one record, which relies on a
// build replacing the old entries instead of adding to them. The current channel and side are
// shared state outside the record, so the test that sets them resets them at its end.
InstancePtr makeInstance() {
    InstancePtr m(createInstance());
    EXPECT_NE(m, nullptr);
    return m;
}

bool isIdentity(const std::uint8_t *table) {
    for (int i = 0; i < kTableSize; ++i) {
        if (table[i] != i) return false;
    }
    return true;
}

bool isConstant(const std::uint8_t *table, int value) {
    for (int i = 0; i < kTableSize; ++i) {
        if (table[i] != value) return false;
    }
    return true;
}

// One sampled point of a table: the byte at index has to equal value.
struct Entry {
    int index, value;
};

struct ToneCase {
    const char *name;
    double brightness, contrast;
    bool checkBrightness;  // else the contrast table
    Entry entries[4];
    // How many of the entries count. The unused ones are zero-filled and would otherwise be
    // checked as a demand that entry 0 be 0.
    int entryCount;
};

// Brightness +100 goes half the way to 255 with the shift truncated, 128 + 63 = 191, and -100 half
// the way to 0, 255 - 127 = 128. Contrast is symmetrical about the middle: entries 64 and 191 add
// up to 255, and so do their results 32 and 223.
const ToneCase kToneCases[] = {
    {"brightness +100", 100, 0, true, {{0, 127}, {128, 191}, {255, 255}}, 3},
    {"brightness -100", -100, 0, true, {{0, 0}, {128, 64}, {255, 128}}, 3},
    {"contrast -50", 0, -50, false, {{0, 11}, {1, 11}, {254, 244}, {255, 244}}, 4},
    {"contrast +50", 0, 50, false, {{64, 32}, {191, 223}}, 2},
};

TEST(ToneTables, KnownEntries) {
    const InstancePtr m = makeInstance();
    for (const ToneCase &c : kToneCases) {
        SCOPED_TRACE(c.name);
        buildToneTables(*m, kColor, kTargetImage, c.brightness, c.contrast);
        const std::uint8_t *table = c.checkBrightness ? m->brightnessTable[kColor][kTargetImage]
                                                      : m->contrastTable[kColor][kTargetImage];
        for (int k = 0; k < c.entryCount; ++k) {
            EXPECT_EQ(table[c.entries[k].index], c.entries[k].value) << c.entries[k].index;
        }
    }
}

TEST(ToneTables, FullContrastIsAStep) {
    const InstancePtr m = makeInstance();
    buildToneTables(*m, kColor, kTargetImage, 0, 100);
    const std::uint8_t *table = m->contrastTable[kColor][kTargetImage];
    // The entries 123 to 132, where the step climbs from 0 to 255. They mirror each other: 2 +
    // 253, 6 + 249 and so on down to 127 + 128 all make 255.
    const int middle[] = {2, 6, 16, 46, 127, 128, 209, 239, 249, 253};
    for (int i = 0; i < kTableSize; ++i) {
        int expected;
        if (i <= 122) {
            expected = 0;
        } else if (i <= 132) {
            expected = middle[i - 123];
        } else {
            expected = 255;
        }
        EXPECT_EQ(table[i], expected) << i;
    }
}

TEST(ToneTables, NoContrastIsTwoLevels) {
    const InstancePtr m = makeInstance();
    buildToneTables(*m, kColor, kTargetImage, 0, -100);
    const std::uint8_t *table = m->contrastTable[kColor][kTargetImage];
    // The lowest contrast keeps two neighbouring greys, not one, with the change between entries
    // 127 and 128.
    for (int i = 0; i < kTableSize; ++i) EXPECT_EQ(table[i], i <= 127 ? 127 : 128) << i;
}

TEST(ToneTables, MiddleEntriesStayPut) {
    const InstancePtr m = makeInstance();
    // Both ends of the range, zero and small steps around it. The two middle entries are the fixed
    // points about which contrast spreads or squeezes the others.
    for (double contrast : {-100.0, -50.0, -1.0, 0.0, 1.0, 50.0, 99.0, 100.0}) {
        SCOPED_TRACE(contrast);
        buildToneTables(*m, kColor, kTargetImage, 0, contrast);
        EXPECT_EQ(m->contrastTable[kColor][kTargetImage][127], 127);
        EXPECT_EQ(m->contrastTable[kColor][kTargetImage][128], 128);
    }
}

TEST(ToneTables, ZeroSettingsGiveTheIdentity) {
    const InstancePtr m = makeInstance();
    // A fresh record has identity tables already, so they are moved away first; otherwise a build
    // that did nothing would pass.
    buildToneTables(*m, kColor, kTargetImage, 100, 50);
    buildToneTables(*m, kColor, kTargetImage, 0, 0);
    EXPECT_TRUE(isIdentity(m->brightnessTable[kColor][kTargetImage]));
    EXPECT_TRUE(isIdentity(m->contrastTable[kColor][kTargetImage]));
}

// An envelope beyond its declared range drives brightness past +-100: entries are limited
// to 0..255 instead of wrapping around the byte.
TEST(ToneTables, BrightnessBeyondTheRangeIsLimited) {
    const InstancePtr m = makeInstance();
    buildToneTables(*m, kColor, kTargetImage, 300, 0);
    // At +100 entry 0 rises by 127, so +300 would lift it by about 382, well past 255. Even the
    // darkest entry therefore ends at 255, and with -300 the brightest ends at 0.
    EXPECT_TRUE(isConstant(m->brightnessTable[kColor][kTargetImage], 255));
    buildToneTables(*m, kColor, kTargetImage, -300, 0);
    EXPECT_TRUE(isConstant(m->brightnessTable[kColor][kTargetImage], 0));
}

TEST(ToneTables, OnlyTheChosenPairChanges) {
    const InstancePtr m = makeInstance();
    // Both settings are nonzero, so both tables of the chosen pair have to leave the identity,
    // while the other pairs keep the one they were created with.
    buildToneTables(*m, kDiffuse, kTargetAlpha, 100, 100);
    for (int c = 0; c < kChannelCount; ++c) {
        for (int t = 0; t < kTargetCount; ++t) {
            SCOPED_TRACE("channel " + std::to_string(c) + " target " + std::to_string(t));
            const bool chosen = c == kDiffuse && t == kTargetAlpha;
            EXPECT_EQ(isIdentity(m->brightnessTable[c][t]), !chosen);
            EXPECT_EQ(isIdentity(m->contrastTable[c][t]), !chosen);
        }
    }
    EXPECT_TRUE(isIdentity(m->hueTable));
}

struct HueCase {
    double hue;
    Entry entries[3];
    int entryCount;
};

// The shift is hue x 255 / 360, truncated: 180 gives 127. Entry 128 reaches 255 and stays, entry
// 129 reaches 256 and wraps to 1. For 720 the shift is 510, so entry 0 comes down once to 255 and
// entry 1, at 511, twice to 1.
const HueCase kHueCases[] = {
    {180, {{0, 127}, {128, 255}, {129, 1}}, 3},  // wraps by 255
    {-180, {{0, 128}, {127, 0}}, 2},
    {720, {{0, 255}, {1, 1}}, 2},  // beyond the slider: wrapped as often as needed
};

TEST(HlsTables, HueEntries) {
    const InstancePtr m = makeInstance();
    for (const HueCase &c : kHueCases) {
        SCOPED_TRACE(c.hue);
        buildHlsTables(*m, c.hue, 0, 0);
        for (int k = 0; k < c.entryCount; ++k) {
            EXPECT_EQ(m->hueTable[c.entries[k].index], c.entries[k].value) << c.entries[k].index;
        }
    }
}

TEST(HlsTables, HueBelowOneStepIsTheIdentity) {
    const InstancePtr m = makeInstance();
    // One unit of hue is 255 / 360, about 0.7 of a table step, and truncates to no shift in either
    // direction.
    for (double hue : {1.0, -1.0}) {
        buildHlsTables(*m, hue, 0, 0);
        EXPECT_TRUE(isIdentity(m->hueTable)) << hue;
    }
}

struct LevelCase {
    double level;
    Entry entries[2];
    int entryCount;
};

// A level of 100 goes the whole way to 255, where brightness +100 goes half of it. Level 50
// therefore gives the same 127 and 191 for entries 0 and 128 as brightness +100.
const LevelCase kLevelCases[] = {
    {100, {{0, 255}, {128, 255}}, 2},
    {-100, {{128, 0}, {255, 0}}, 2},
    {50, {{0, 127}, {128, 191}}, 2},
    {-50, {{255, 128}}, 1},
    {400, {{0, 255}}, 1},  // limited to +255 after scaling
    {-400, {{255, 0}}, 1},
};

TEST(HlsTables, LightnessAndSaturationEntries) {
    const InstancePtr m = makeInstance();
    for (const LevelCase &c : kLevelCases) {
        SCOPED_TRACE(c.level);
        // The second call repeats the lightness and adds the saturation. If a build started from
        // the old entries, level 50 would move lightness entry 0 on from 127 to 191.
        buildHlsTables(*m, 0, c.level, 0);
        buildHlsTables(*m, 0, c.level, c.level);
        for (int k = 0; k < c.entryCount; ++k) {
            EXPECT_EQ(m->lightnessTable[c.entries[k].index], c.entries[k].value);
            EXPECT_EQ(m->saturationTable[c.entries[k].index], c.entries[k].value);
        }
    }
}

TEST(HlsTables, FullLevelsFillTheTable) {
    const InstancePtr m = makeInstance();
    // Opposite ends for the two settings, so that swapped arguments would exchange the two
    // constant tables.
    buildHlsTables(*m, 0, 100, -100);  // lightness before saturation
    EXPECT_TRUE(isConstant(m->lightnessTable, 255));
    EXPECT_TRUE(isConstant(m->saturationTable, 0));
}

TEST(HlsTables, ZeroSettingsGiveTheIdentity) {
    const InstancePtr m = makeInstance();
    buildHlsTables(*m, 90, 30, -30);
    buildHlsTables(*m, 0, 0, 0);
    EXPECT_TRUE(isIdentity(m->hueTable));
    EXPECT_TRUE(isIdentity(m->lightnessTable));
    EXPECT_TRUE(isIdentity(m->saturationTable));
}

TEST(RebuildColorTables, BuildsEveryTableFromTheStoredSettings) {
    const InstancePtr m = makeInstance();
    // The two tone settings lie on different channels and sides, and the rest stay at 0, so a
    // rebuild that mixed up pairs or skipped some would show.
    m->brightness[kSpecular][kTargetAlpha] = 100;
    m->contrast[kTransparency][kTargetImage] = -100;
    m->hue = 180;
    m->lightness = 100;
    m->saturation = -100;
    // A page that matches neither of the pairs set above: the rebuild has to go by the record, not
    // by what the panel has open.
    panelState().currentChannel = kReflectivity;
    panelState().currentTarget = kTargetAlpha;

    rebuildColorTables(*m);

    EXPECT_EQ(m->brightnessTable[kSpecular][kTargetAlpha][0], 127);
    EXPECT_EQ(m->contrastTable[kTransparency][kTargetImage][0], 127);
    EXPECT_TRUE(isIdentity(m->brightnessTable[kSpecular][kTargetImage]));
    EXPECT_TRUE(isIdentity(m->contrastTable[kTransparency][kTargetAlpha]));
    EXPECT_EQ(m->hueTable[0], 127);
    EXPECT_TRUE(isConstant(m->lightnessTable, 255));
    EXPECT_TRUE(isConstant(m->saturationTable, 0));
    // The panel's page is its own: a rebuild leaves it.
    EXPECT_EQ(panelState().currentChannel, kReflectivity);
    EXPECT_EQ(panelState().currentTarget, kTargetAlpha);
    // The panel state outlives this test, so it is put back for the tests that run after it.
    resetCurrentChannel();
}

TEST(RebuildColorTables, ZeroSettingsGiveTheIdentity) {
    const InstancePtr m = makeInstance();
    // The tables are moved directly while the stored settings stay at 0. The rebuild has to bring
    // back the identity from the settings, for all pairs and the three HLS tables.
    for (int c = 0; c < kChannelCount; ++c) {
        for (int t = 0; t < kTargetCount; ++t) buildToneTables(*m, c, t, 40, 40);
    }
    buildHlsTables(*m, 40, 40, 40);
    rebuildColorTables(*m);
    for (int c = 0; c < kChannelCount; ++c) {
        for (int t = 0; t < kTargetCount; ++t) {
            EXPECT_TRUE(isIdentity(m->brightnessTable[c][t]));
            EXPECT_TRUE(isIdentity(m->contrastTable[c][t]));
        }
    }
    EXPECT_TRUE(isIdentity(m->hueTable));
    EXPECT_TRUE(isIdentity(m->lightnessTable));
    EXPECT_TRUE(isIdentity(m->saturationTable));
}

}  // namespace
}  // namespace velluto
