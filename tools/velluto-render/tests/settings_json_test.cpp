// Settings JSON <-> instance record: field names, channel names, popup labels, envelopes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>

#include <memory>

#include "hostsim/envelope_service.h"
#include "record/field_table.h"
#include "record/instance_lifecycle.h"
#include "settings_json.h"

namespace tools {
namespace {

// Records come from createInstance and must go back through destroyInstance, not delete. Holding
// them in a unique_ptr releases them even when a failed ASSERT leaves the test body early.
struct RecordDeleter {
    void operator()(velluto::MapperInstance *m) const { velluto::destroyInstance(m); }
};
using Record = std::unique_ptr<velluto::MapperInstance, RecordDeleter>;

// The tests keep their Records as locals, so each is destroyed before envelopes_, whose envelope
// handles it may hold. A Record made a fixture member would have to be declared after envelopes_
// to keep that order, because members are destroyed in reverse.
class SettingsJson : public testing::Test {
  protected:
    Record fresh() { return Record(velluto::createInstance()); }
    SettingsContext context() {
        SettingsContext c;
        c.envelopes = envelopes_.record();
        // Stands in for the scene's image list, which here knows the single name "wood". Returning
        // false is what leads to the "got \"oak\"" message in the error table.
        c.resolveImage = [](const std::string &written, std::string &stored) {
            if (written != "wood") return false;
            stored = "/images/wood.png";
            return true;
        };
        return c;
    }
    // The "/settings" given here is the start of each path in the expected error messages, so
    // changing it means changing the whole table. The context is built anew for each call but
    // refers to the fixture's one envelope service.
    bool apply(const char *text, velluto::MapperInstance &m, Diagnostics &d) {
        return applySettings(Json::parse(text), "/settings", context(), m, d);
    }
    hostsim::EnvelopeService envelopes_;
};

// Gives every user setting of the field table a value inside its range that differs from
// create's default, element by element.
void scrambleSettings(velluto::MapperInstance &m) {
    using velluto::FieldKind;
    // Runs on across fields instead of restarting at each one, so two fields of the same kind tend
    // to get different values and a mix-up between them shows. Number elements, for example, all
    // differ from one another.
    int k = 1;
    for (const velluto::RecordField &f : velluto::kRecordFields) {
        if (!f.userSetting) continue;
        for (int c = 0; c < f.elementCount(); ++c, ++k) {
            void *e = f.at(m, c);
            switch (f.kind) {
                // The remainder keeps the value a valid label index, 0 to count - 1. As c and k
                // both step by one, neighbouring channels are two labels apart before wrapping.
                case FieldKind::Choice:
                    *static_cast<std::int32_t *>(e) = (c + k) % f.labels->count;
                    break;
                case FieldKind::SmallChoice:
                    *static_cast<std::uint8_t *>(e) =
                        static_cast<std::uint8_t>((c + k + 1) % f.labels->count);
                    break;
                // Gives minimum + 1 up to maximum, leaving out the minimum itself. For 0..100 the
                // span is 100, so k = 99 gives 100 and k = 100 wraps to 1. The range must hold
                // more than one value, or the remainder would divide by zero.
                case FieldKind::Integer: {
                    const int span = static_cast<int>(f.maximum - f.minimum);
                    *static_cast<std::int32_t *>(e) =
                        static_cast<std::int32_t>(f.minimum) + 1 + k % span;
                    break;
                }
                // Flipped rather than set, so the result differs from the default whichever way
                // that stands.
                case FieldKind::Flag:
                    *static_cast<std::int32_t *>(e) =
                        (*static_cast<std::int32_t *>(e) == 0) ? 1 : 0;
                    break;
                case FieldKind::SmallFlag:
                    *static_cast<std::uint8_t *>(e) = 1;
                    break;
                // Quarters here and eighths in the vectors are exact in binary, so the byte
                // comparison after the round trip does not hinge on decimal rounding.
                case FieldKind::Number:
                    *static_cast<double *>(e) = 0.25 + k;
                    break;
                case FieldKind::Vector:
                    for (int i = 0; i < 3; ++i) static_cast<double *>(e)[i] = 0.125 * i + k;
                    break;
                // Sets the first flag for even channels and the second for odd ones, so a pair
                // read back in the wrong order is noticed.
                case FieldKind::FlagPair:
                    static_cast<std::uint8_t *>(e)[c % 2] = 1;
                    break;
                // The minus binds before the remainder, which keeps the sign: k = 130 gives -30
                // and 30. The opposite signs expose a swapped pair unless k is a multiple of 100.
                case FieldKind::IntegerPair:
                    static_cast<std::int32_t *>(e)[0] = -k % 100;
                    static_cast<std::int32_t *>(e)[1] = k % 100;
                    break;
                // Field name and channel together make each text distinct, and snprintf cuts it to
                // the element's size with its terminator. Bytes after the terminator stay as
                // createInstance left them, which matters because the round trip compares the
                // whole element.
                case FieldKind::Text:
                    std::snprintf(static_cast<char *>(e), f.elementBytes, "%s %d", f.name, c);
                    break;
                // The cast wraps at 256, so byte 37 is 260 - 256 = 4. Since 7 is odd, no value
                // repeats within 256 bytes.
                case FieldKind::KeyColors:
                    for (std::size_t i = 0; i < f.elementBytes; ++i)
                        static_cast<std::uint8_t *>(e)[i] = static_cast<std::uint8_t>(i * 7 + 1);
                    break;
                case FieldKind::KeyBytes:
                    break;
            }
        }
    }
}

// Every user setting of the field table is written and read back: one left out of either
// direction keeps the fresh record's value.
TEST_F(SettingsJson, EveryUserSettingSurvivesTheRoundTrip) {
    Record m = fresh();
    scrambleSettings(*m);
    const Json json = settingsToJson(*m);
    Record back = fresh();
    Diagnostics d;
    // The empty context has neither an envelope service nor an image resolver, so the settings
    // must be accepted without them and stored texts must come back as they were written.
    ASSERT_TRUE(applySettings(json, "/settings", SettingsContext{}, *back, d)) << d.message();
    for (const velluto::RecordField &f : velluto::kRecordFields) {
        if (!f.userSetting) continue;
        for (int c = 0; c < f.elementCount(); ++c) {
            // Compares raw bytes, so one check serves every field kind, and a pair or vector
            // counts as a single element.
            EXPECT_EQ(std::memcmp(f.at(*m, c), f.at(*back, c), f.elementBytes), 0)
                << f.name << " of channel " << c;
        }
    }
}

// Labels end up as their position in the popup's list: "Multiply" is second after "Normal" and is
// stored as 1. Channel names work alike, so "Reflectivity" as a warp source becomes 4.
TEST_F(SettingsJson, MapsNamesAndLabelsOntoTheRecord) {
    Record m = fresh();
    Diagnostics d;
    // The js delimiter is needed because the spectrumSource label ends in a parenthesis followed
    // by a quote, which would close a plain raw string.
    ASSERT_TRUE(apply(R"js({
        "channels": {
            "Color": {"compositeMode": "Multiply", "textureType": "Cylindrical Image Map",
                      "textureAxis": "X Axis", "textureImageName": "wood",
                      "textureSize": [2, 3, 4], "widthRepeat": false, "textureOpacity": 75},
            "Specular": {"warpSource": "Reflectivity", "spectrumSourceChannel": "Color",
                         "ignoreImage": 1, "fixedValue": 40, "brightness": [10, -20],
                         "adjustColor": [1, 0], "referenceObjectName": "Ball"}
        },
        "hue": -30, "spectrumSource": "Chromavale  (MASTER Mode)",
        "keyColors": [[255, 0, 0], [0, 0, 255]]
    })js",
                      *m, d))
        << d.message();
    EXPECT_EQ(m->compositeMode[velluto::kColor], 1);
    EXPECT_EQ(m->textureType[velluto::kColor], 1);
    EXPECT_EQ(m->textureAxis[velluto::kColor], 0);
    // The record holds what the resolver stored, not the name written in the JSON.
    EXPECT_STREQ(m->textureImageName[velluto::kColor], "/images/wood.png");
    EXPECT_EQ(m->textureSize[velluto::kColor][2], 4.0);
    EXPECT_EQ(m->widthRepeat[velluto::kColor], 0);
    EXPECT_EQ(m->textureOpacity[velluto::kColor], 75);
    EXPECT_EQ(m->warpSource[velluto::kSpecular], 4);
    EXPECT_EQ(m->spectrumSourceChannel[velluto::kSpecular], 0);
    EXPECT_EQ(m->ignoreImage[velluto::kSpecular], 1);
    EXPECT_EQ(m->fixedValue[velluto::kSpecular], 40);
    EXPECT_EQ(m->brightness[velluto::kSpecular][1], -20);
    EXPECT_EQ(m->adjustColor[velluto::kSpecular][0], 1);
    EXPECT_STREQ(m->referenceObjectName[velluto::kSpecular], "Ball");
    EXPECT_EQ(m->hue, -30);
    EXPECT_EQ(m->spectrumSource, 1);
    EXPECT_EQ(m->keyColors[1][2], 255);
    // Untouched settings keep their defaults.
    EXPECT_EQ(m->textureOpacity[velluto::kLuminosity], 100);
    // Diffuse warps by itself unless told otherwise, so this default is the channel's own index.
    EXPECT_EQ(m->warpSource[velluto::kDiffuse], velluto::kDiffuse);
}

// The number of values per key belongs to the envelope's field: opacity keys carry one "value",
// velocity keys three "values". Channels given no keys keep a null handle.
TEST_F(SettingsJson, TurnsKeysIntoHostEnvelopes) {
    Record m = fresh();
    Diagnostics d;
    ASSERT_TRUE(apply(R"js({"channels": {"Diffuse": {
        "opacityEnv": [{"frame": 1, "value": 0}, {"frame": 11, "value": 100, "linear": true}],
        "velocityEnv": [{"frame": 0, "values": [0.01, 0, -0.02]}]}}})js",
                      *m, d))
        << d.message();
    host::EnvelopeHandle opacity = m->opacityEnv[velluto::kDiffuse].envelope;
    ASSERT_NE(opacity, nullptr);
    EXPECT_EQ(opacity->valueCount, 1);
    EXPECT_EQ(opacity->keyCount, 2);
    host::EnvelopeHandle velocity = m->velocityEnv[velluto::kDiffuse].envelope;
    ASSERT_NE(velocity, nullptr);
    EXPECT_EQ(velocity->valueCount, 3);
    double values[3] = {};
    // The only key is at frame 0, which is time 0 at whatever frame rate, so the result is that
    // key's own values.
    envelopes_.evaluate(velocity, 0.0, values);
    EXPECT_DOUBLE_EQ(values[2], -0.02);
    EXPECT_EQ(m->opacityEnv[velluto::kColor].envelope, nullptr);
}

// Each array entry becomes one block, in order. keyIndex takes the channel first and the key
// second, so (1, 5) is Luminosity's sixth key, with alpha 60.
TEST_F(SettingsJson, AddsSpectrumBlocks) {
    Record m = fresh();
    Diagnostics d;
    ASSERT_TRUE(apply(R"js({"spectra": [
        {"Color": {"position": [100, 50, 0, 0, 0, 0], "alpha": [255, 0, 0, 0, 0, 0], "active": [1, 1, 0, 0, 0, 0]}},
        {"Luminosity": {"alpha": [10, 20, 30, 40, 50, 60]}}]})js",
                      *m, d))
        << d.message();
    // Has to be an ASSERT, since the lines below go through the pointers of both blocks.
    ASSERT_EQ(m->spectrumCount, 2);
    EXPECT_EQ(m->spectra[0]->position[velluto::keyIndex(0, 1)], 50);
    EXPECT_EQ(m->spectra[0]->active[velluto::keyIndex(0, 1)], 1);
    // A new block starts from the default keys: positions 100, 80, ... 0.
    EXPECT_EQ(m->spectra[1]->position[velluto::keyIndex(1, 1)], 80);
    EXPECT_EQ(m->spectra[1]->alpha[velluto::keyIndex(1, 5)], 60);
}

// Checks the written form first, with labels instead of indexes and "value" or "values" by
// envelope size, then feeds it to a second record.
TEST_F(SettingsJson, WritesWhatItReads) {
    Record a = fresh();
    Diagnostics d;
    ASSERT_TRUE(apply(R"js({"channels": {"Transparency": {"compositeMode": "Luminosity",
        "textureAxis": "Y Axis", "edgeThreshold": 0.5, "channelEnv": [{"frame": 3, "value": 20}]}},
        "colorAdjustEnv": [{"frame": 1, "values": [1, 2, 3, 4, 5]}], "dynamicMorph": false})js",
                      *a, d))
        << d.message();
    const Json written = settingsToJson(*a);
    EXPECT_EQ(written["channels"]["Transparency"]["compositeMode"], "Luminosity");
    EXPECT_EQ(written["channels"]["Transparency"]["textureAxis"], "Y Axis");
    EXPECT_EQ(written["channels"]["Transparency"]["channelEnv"][0]["value"], 20.0);
    EXPECT_EQ(written["colorAdjustEnv"][0]["values"][4], 5.0);

    SettingsContext plain;
    // The written JSON contains envelope keys, so reading it back needs the envelope service.
    plain.envelopes = envelopes_.record();
    Record b = fresh();
    ASSERT_TRUE(applySettings(written, "", plain, *b, d)) << d.message();
    // The JSON is compared rather than the records' bytes, because the second record has envelopes
    // of its own and therefore other handles.
    EXPECT_EQ(settingsToJson(*b), written);
}

// The message is matched in full, path and wording alike, so rewording a diagnostic or adding a
// label to a listed popup means editing the table too.
struct BadSettings {
    const char *text;
    const char *message;
};

// Test names in listings show the case, not its bytes.
void PrintTo(const BadSettings &c, std::ostream *out) {
    *out << c.text;
}

// Deriving from the fixture gives the parameterised cases the same apply and fresh as the other
// tests.
class SettingsJsonErrors : public SettingsJson, public testing::WithParamInterface<BadSettings> {};

// Paths name each JSON key on the way down and count array elements from zero:
// "/settings/keyColors/0/2" is the third component of the first colour.
TEST_P(SettingsJsonErrors, NameThePlaceAndWhatWasExpected) {
    Record m = fresh();
    Diagnostics d;
    EXPECT_FALSE(apply(GetParam().text, *m, d));
    EXPECT_EQ(d.message(), GetParam().message);
}

// Several cases sit just past a limit: 80 bytes where 79 fit, 256 where 255 is the highest. The
// last uses a name that is valid inside a channel but not at the top level, so the message lists
// the top-level keys.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsJsonErrors,
    testing::Values(
        BadSettings{
            R"js({"channels": {"Colour": {}}})js",
            "/settings/channels/Colour: unknown key; expected one of \"Color\", "
            "\"Luminosity\", \"Diffuse\", \"Specular\", \"Reflectivity\", \"Transparency\""},
        BadSettings{R"js({"channels": {"Color": {"compositeMode": "Multiplied"}}})js",
                    "/settings/channels/Color/compositeMode: expected one of \"Normal\", "
                    "\"Multiply\", \"Screen\", \"Overlay\", \"Difference\", \"Addition\", "
                    "\"Subtract\", \"Darken\", \"Lighten\", \"Hue\", \"Saturation\", \"Color\", "
                    "\"Luminosity\", got \"Multiplied\""},
        BadSettings{R"js({"channels": {"Color": {"textureOpacity": 150}}})js",
                    "/settings/channels/Color/textureOpacity: expected a whole number in 0..100, "
                    "got 150"},
        BadSettings{R"js({"channels": {"Color": {"widthRepeat": "yes"}}})js",
                    "/settings/channels/Color/widthRepeat: expected true, false, 0 or 1, got a "
                    "string"},
        BadSettings{R"js({"channels": {"Color": {"textureImageName": "oak"}}})js",
                    "/settings/channels/Color/textureImageName: expected the name of one of the "
                    "scene's images, got \"oak\""},
        BadSettings{
            R"js({"channels": {"Color": {"referenceObjectName": "12345678901234567890123456789012345678901234567890123456789012345678901234567890"}}})js",
            "/settings/channels/Color/referenceObjectName: expected at most 79 "
            "bytes (UTF-8, as the record stores it), got 80"},
        BadSettings{R"js({"channels": {"Color": {"velocityEnv": [{"frame": 1, "value": 0.1}]}}})js",
                    "/settings/channels/Color/velocityEnv/0/value: expected \"values\" with 3 "
                    "numbers: this envelope has 3 values"},
        BadSettings{
            R"js({"channels": {"Color": {"opacityEnv": [{"frame": 5, "value": 1}, {"frame": 2, "value": 0}]}}})js",
            "/settings/channels/Color/opacityEnv/1/frame: expected a frame after the "
            "previous key's (5)"},
        BadSettings{R"js({"hue": 200})js",
                    "/settings/hue: expected a whole number in -180..180, got 200"},
        BadSettings{R"js({"keyColors": [[0, 0, 256]]})js",
                    "/settings/keyColors/0/2: expected a number in 0..255, got 256"},
        BadSettings{R"js({"spectra": []})js",
                    "/settings/spectra: expected an array of 1 to 1024 spectrum blocks"},
        BadSettings{R"js({"textureOpacity": 50})js",
                    "/settings/textureOpacity: unknown key; expected one of \"channels\", \"hue\", "
                    "\"lightness\", \"saturation\", \"spectrumSource\", \"dynamicMorph\", "
                    "\"keyColors\", \"disabled\", \"spectra\", \"colorAdjustEnv\", "
                    "\"spectrumMorphEnv\""}));

}  // namespace
}  // namespace tools
