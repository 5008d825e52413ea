// Which envelope entries and fields a stream or preset of each version holds, and what a
// preset's version word does to its layout.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "persistence/preset_data.h"
#include "record/field_table.h"
#include "record/instance_lifecycle.h"

using namespace velluto;

namespace {

// The version at which the "later" row of kTestFields appears. It has to lie above
// kVersionAlphaSize, because the cases below expect that version to hold the early rows alone.
constexpr int kLaterVersion = 220;

// The tests on kTestFields compare names, channels and slot numbers, not slot contents, so its
// rows can share one accessor that ignores the channel.
EnvelopeSlot &anySlot(MapperInstance &m, int) {
    return m.colorAdjustEnv;
}

// A channel envelope of the first versions, an instance-wide one added later between it and
// another of the first versions.
constexpr EnvelopeField kTestFields[] = {
    {"early", true, kVersionBlocksAndEnvelopes, {}, false, nullptr, &anySlot},
    {"later", false, kLaterVersion, {}, false, nullptr, &anySlot},
    {"alsoEarly", false, kVersionBlocksAndEnvelopes, {}, false, nullptr, &anySlot},
};

// "name channel@slot" of each entry a stream of `version` holds, in stored order.
std::vector<std::string> storedEntries(int version, std::span<const EnvelopeField> fields) {
    std::vector<std::string> entries;
    visitStoredEnvelopes(
        version,
        [&](int slot, const EnvelopeField &f, int channel) {
            entries.push_back(std::string(f.name) + " " + std::to_string(channel) + "@" +
                              std::to_string(slot));
            // True lets the walk go on; a false here would cut the list short.
            return true;
        },
        fields);
    return entries;
}

TEST(StoredEnvelopes, AnEntryAppearsFromTheVersionThatAddsIt) {
    // A slot number counts the rows of the whole table, stored or not: "early" takes 0 to 5, one
    // for each channel, and "later" takes 6, so "alsoEarly" stays at 7 even in versions without
    // "later".
    const std::vector<std::string> first = {"early 0@0", "early 1@1", "early 2@2",    "early 3@3",
                                            "early 4@4", "early 5@5", "alsoEarly 0@7"};
    std::vector<std::string> later = first;
    // Entries come in slot order, so the new one goes right after the six of "early" and not at
    // the end; the vectors are compared in order.
    later.insert(later.begin() + kChannelCount, "later 0@6");
    const struct {
        int version;
        std::vector<std::string> entries;
    } cases[] = {
        {kVersionFlipsAndWarp, {}},          {kVersionSpectrumAndAdjust, {}},
        {kVersionBlocksAndEnvelopes, first}, {kVersionAlphaSize, first},
        {kLaterVersion - 1, first},          {kLaterVersion, later},
        {kLaterVersion + 10, later},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(storedEntries(c.version, kTestFields), c.entries);
        // The count is computed by a separate function and must agree with the walk: 0, 7 or 8
        // entries here.
        EXPECT_EQ(storedEnvelopeEntryCount(c.version, kTestFields),
                  static_cast<int>(c.entries.size()));
    }
}

TEST(StoredEnvelopes, TheRecordsThirtyEightEntriesAreStoredFromVersion200) {
    const struct {
        int version;
        int entries;
    } cases[] = {{kVersionFlipsAndWarp, 0},
                 {kVersionSpectrumAndAdjust, 0},
                 {kVersionBlocksAndEnvelopes, 38},
                 {kVersionAlphaSize, 38}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(storedEntries(c.version, kEnvelopeFields).size(),
                  static_cast<std::size_t>(c.entries));
    }
    // Stored in the record's slot order: opacity of channel 0 first, channelEnv 5 last.
    const std::vector<std::string> entries = storedEntries(kVersionAlphaSize, kEnvelopeFields);
    EXPECT_EQ(entries.front(), "opacityEnv 0@0");
    // Nothing is left out at this version, so an entry's index in the list equals its slot number.
    EXPECT_EQ(entries[30], "colorAdjustEnv 0@30");
    EXPECT_EQ(entries.back(), "channelEnv 5@37");
}

TEST(StoredEnvelopes, VisitingStopsWhereTheVisitorFails) {
    int visited = 0;
    // The visitor returns true for entries 1 and 2 and false for the third. A count of exactly 3
    // shows that no further entry is visited, and the false result passes the stop on to the
    // caller.
    const bool whole = visitStoredEnvelopes(
        kVersionAlphaSize, [&](int, const EnvelopeField &, int) { return ++visited < 3; });
    EXPECT_FALSE(whole);
    EXPECT_EQ(visited, 3);
}

// The layout is bounded at both ends: words below kVersionAlphaSize, even negative ones, give
// kVersionAlphaSize, and INT_MAX gives kRecordVersion.
TEST(PresetLayout, EveryVersionWordReadsWithTheNewestLayoutFrom210On) {
    const struct {
        int word;
        int layout;
    } cases[] = {{INT_MIN, kVersionAlphaSize},
                 {0, kVersionAlphaSize},
                 {kVersionFlipsAndWarp, kVersionAlphaSize},
                 {kVersionBlocksAndEnvelopes, kVersionAlphaSize},
                 {kVersionAlphaSize, kVersionAlphaSize},
                 {kRecordVersion, kRecordVersion},
                 {INT_MAX, kRecordVersion}};
    for (const auto &c : cases) {
        EXPECT_EQ(presetLayoutVersion(c.word), c.layout) << "word " << c.word;
    }
}

TEST(PresetLayout, AnOlderVersionWordKeepsTheFileAsItIs) {
    PresetData data;
    data.blocks.resize(1);
    data.settings->version = kRecordVersion;
    const std::vector<unsigned char> newest = serializePreset(data);
    for (const int word : {0, kVersionFlipsAndWarp, kVersionBlocksAndEnvelopes, -1}) {
        SCOPED_TRACE(word);
        std::vector<unsigned char> bytes = newest;
        // The version word directly follows the magic. Only these bytes change, so the rest still
        // has the layout written for kRecordVersion.
        std::memcpy(bytes.data() + sizeof kPresetMagic, &word, sizeof word);
        PresetData parsed;
        ASSERT_EQ(parsePreset(bytes.data(), bytes.size(), parsed), "");
        EXPECT_EQ(parsed.settings->version, word);
        // The old word must survive the round trip without being raised to the current version.
        // Comparing all the bytes would also catch a shorter layout chosen for an old word, since
        // fields would then be missing.
        EXPECT_EQ(serializePreset(parsed), bytes);
    }
}

// A field's first element as bytes, to tell a default from the marker left in it.
std::vector<unsigned char> firstElement(const char *name, MapperInstance &m) {
    // The name must be one the field table knows, as the result is dereferenced at once.
    const RecordField &f = *findRecordField(name);
    const auto *at = static_cast<const unsigned char *>(f.at(m, 0));
    return {at, at + f.elementBytes};
}

TEST(StoredDefaults, FieldsAVersionLacksTakeTheirDefaults) {
    constexpr unsigned char kMarker = 0xab;
    const double unitSize[3] = {1.0, 1.0, 1.0};
    const std::int32_t oneBlock = 1, zero = 0;
    // Taking the value by reference keeps an array from decaying to a pointer, so unitSize gives
    // the bytes of all three doubles.
    const auto bytesOf = [](const auto &value) {
        const auto *at = reinterpret_cast<const unsigned char *>(&value);
        return std::vector<unsigned char>(at, at + sizeof value);
    };
    // Where a field arrives with a later version, the cases take versions on both sides of that
    // step: "hue" gets its default at kVersionFlipsAndWarp but keeps the marker at
    // kVersionSpectrumAndAdjust, whose streams hold it.
    const struct {
        int version;
        const char *field;
        std::vector<unsigned char> expected;  // empty: the marker stays
    } cases[] = {
        {kVersionFlipsAndWarp, "warpH", {}},
        {kVersionFlipsAndWarp, "hue", bytesOf(zero)},
        {kVersionFlipsAndWarp, "spectrumCount", bytesOf(oneBlock)},
        {kVersionFlipsAndWarp, "alphaTextureSize", bytesOf(unitSize)},
        {kVersionSpectrumAndAdjust, "hue", {}},
        {kVersionSpectrumAndAdjust, "spectrumCount", bytesOf(oneBlock)},
        {kVersionBlocksAndEnvelopes, "spectrumCount", {}},
        {kVersionBlocksAndEnvelopes, "alphaTextureSize", bytesOf(unitSize)},
        {kVersionAlphaSize, "alphaTextureSize", {}},
        // Never stored, so no stream holds it and no stream's read touches it.
        {kVersionFlipsAndWarp, "disabled", {}},
        // Kept as memory holds it, whatever the version.
        {kVersionFlipsAndWarp, "curSpectrumAlpha", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " at " + std::to_string(c.version));
        auto m = std::make_unique<MapperInstance>();
        // Overwrites whatever construction set, so an initial value can't pass for a default
        // written by the call under test. The record's pointers hold the marker as well, so that
        // call must not follow them.
        std::memset(static_cast<void *>(m.get()), kMarker, sizeof *m);
        const std::vector<unsigned char> before = firstElement(c.field, *m);
        setDefaultsNotStoredIn(c.version, *m);
        EXPECT_EQ(firstElement(c.field, *m), c.expected.empty() ? before : c.expected);
    }
}

}  // namespace
