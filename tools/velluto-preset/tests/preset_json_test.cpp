// The JSON form of presets: byte-exact round trips, the values it shows, and its errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json_layout.h"
#include "preset_cases.h"
#include "preset_json.h"
#include "preset_summary.h"
#include "record/field_table.h"
#include "record_scrambler.h"

namespace {

using preset_tool::Diagnostics;
using preset_tool::Json;
using preset_tool_test::defaultPreset;
using preset_tool_test::envelopeWithKeys;
using preset_tool_test::presetBytes;
using preset_tool_test::writerCases;

// The file's JSON as dump prints it, parsed back as build reads it.
Json dumpOf(const std::vector<unsigned char> &bytes) {
    velluto::PresetData parsed;
    // parsePreset answers with the problem as text, and an empty text means success.
    EXPECT_EQ(velluto::parsePreset(bytes.data(), bytes.size(), parsed), "");
    // Going through the printed text, not straight from the JSON object, also tests how numbers
    // and strings are written out.
    return Json::parse(preset_tool::layoutJson(preset_tool::presetToJson(parsed)));
}

std::vector<unsigned char> buildFrom(const Json &json) {
    Diagnostics d;
    velluto::PresetData built;
    // Reads into a new PresetData, so a value that the JSON lost cannot be supplied by the preset
    // it came from. The message is printed only when the build fails.
    EXPECT_TRUE(preset_tool::presetFromJson(json, built, d)) << d.message();
    return velluto::serializePreset(built);
}

TEST(PresetJson, DumpThenBuildGivesTheFileBackByteForByte) {
    for (const auto &presetCase : writerCases()) {
        SCOPED_TRACE(presetCase.name);
        const std::vector<unsigned char> file = presetBytes(presetCase);
        // Compares bytes and not fields, because a NaN never equals itself and -0.0 equals 0.0; a
        // field comparison would misjudge both.
        EXPECT_EQ(buildFrom(dumpOf(file)), file);
    }
}

// Every field of the record's table reaches the file, the dump and the build: leaving one out
// of any of them changes the bytes.
TEST(PresetJson, EveryStoredFieldSurvivesDumpAndBuild) {
    velluto::PresetData data = defaultPreset();
    testing_records::Scrambler scrambler;
    // The table is visited in two parts, and both are needed to reach the fields on either side of
    // the split.
    for (auto part : {velluto::StreamPart::Leading, velluto::StreamPart::Trailing}) {
        velluto::visitStoredFields(*data.settings, scrambler, velluto::kRecordVersion, part);
    }
    // The count has to agree with the single block this preset holds, whatever the scrambler left
    // in the field.
    data.settings->spectrumCount = 1;
    const std::vector<unsigned char> file = velluto::serializePreset(data);
    const std::vector<unsigned char> plain = velluto::serializePreset(defaultPreset());
    // An equal size shows that scrambling changed contents but not the layout. If it differs, the
    // comparison below would say little, so the test stops here.
    ASSERT_EQ(file.size(), plain.size());
    EXPECT_EQ(buildFrom(dumpOf(file)), file);
}

TEST(PresetJson, DefaultRecordShowsItsFieldsWithLabels) {
    const std::vector<unsigned char> file = velluto::serializePreset(defaultPreset());
    ASSERT_EQ(file.size(), 5614u);
    const Json json = dumpOf(file);
    const Json &color = json["channels"]["Color"];
    EXPECT_EQ(json["version"], 210);
    EXPECT_EQ(color["compositeMode"], "Normal");
    // Labels are compared letter for letter, this spelling and the two inner spaces of "Velluto
    // INPUT" included; only the padding around a label is removed.
    EXPECT_EQ(color["textureType"], "Planer Image Map");
    EXPECT_EQ(color["textureAxis"], "Z Axis");
    EXPECT_EQ(color["textureOpacity"], 100);
    EXPECT_EQ(color["pixelBlending"], true);
    EXPECT_EQ(color["textureSize"], Json::parse("[1.0, 1.0, 1.0]"));
    EXPECT_EQ(json["channels"]["Specular"]["warpSource"], "Specular");
    EXPECT_EQ(json["spectrumSource"], "Velluto  INPUT");
    EXPECT_EQ(json["dynamicMorph"], true);
    EXPECT_EQ(json["spectrumCount"], 1);
    // Stops the test here if the array is empty, since the lines below read element 0.
    ASSERT_EQ(json["spectra"].size(), 1u);
    // The 36 positions of a block are shown as six for each of the six channels.
    EXPECT_EQ(json["spectra"][0]["Color"]["position"], Json::parse("[100, 80, 60, 40, 20, 0]"));
    EXPECT_EQ(json["spectra"][0]["Color"]["alpha"], Json::parse("[255, 0, 0, 0, 0, 0]"));
    // Absence is tested with contains(), because reading a missing key through [] on a const
    // object is undefined. An envelope or byte run that is not there is left out, not shown as
    // null or empty.
    EXPECT_FALSE(color.contains("opacityEnv"));
    EXPECT_FALSE(color.contains("textureImageNameBytes"));
    EXPECT_FALSE(json.contains("trailingBytes"));
}

TEST(PresetJson, ValuesOutsideTheirLabelsAreNumbers) {
    velluto::PresetData preset = defaultPreset();
    // 12 is the last mode with a label and 13 the first without, so the two channels test both
    // sides of that edge.
    preset.settings->compositeMode[0] = 13;
    preset.settings->compositeMode[1] = 12;
    preset.settings->textureAxis[2] = -1;
    preset.settings->invertEdge[3] = 2;
    preset.envelopes[0].flag = 7;
    const Json json = dumpOf(velluto::serializePreset(preset));
    EXPECT_EQ(json["channels"]["Color"]["compositeMode"], 13);
    // This is the label of mode 12, which happens to read the same as the channel's name.
    EXPECT_EQ(json["channels"]["Luminosity"]["compositeMode"], "Luminosity");
    EXPECT_EQ(json["channels"]["Diffuse"]["textureAxis"], -1);
    EXPECT_EQ(json["channels"]["Specular"]["invertEdge"], 2);
    // With a flag that does not mark an envelope as present, the number is all there is to show:
    // no words and no keys.
    EXPECT_EQ(json["channels"]["Color"]["opacityEnv"], Json::parse(R"({"flag": 7})"));
}

TEST(PresetJson, BytesAfterATerminatorAppearOnlyWhenNotZero) {
    velluto::PresetData preset = defaultPreset();
    // memcpy with an explicit length, because a string copy would stop at the inner zero: 8
    // letters, 1 terminator and 7 bytes of garbage make 16.
    std::memcpy(preset.settings->textureImageName[0], "wood.png\0garbage", 16);
    // Copies no terminator. The zeros already in the default record end the name, and they are
    // also why no "Bytes" entry appears.
    std::memcpy(preset.settings->alphaImageName[0], "mask.png", 8);
    std::memcpy(preset.settings->alphaImageName[1], "caf\xe9", 4);
    const Json json = dumpOf(velluto::serializePreset(preset));
    const Json &color = json["channels"]["Color"];
    EXPECT_EQ(color["textureImageName"], "wood.png");
    // Seven bytes at two digits each; the zeros that fill the rest of the field are cut off.
    EXPECT_EQ(color["textureImageNameBytes"], "67617262616765");  // "garbage"
    EXPECT_EQ(color["alphaImageName"], "mask.png");
    EXPECT_FALSE(color.contains("alphaImageNameBytes"));
    // A lone e9 byte at the end is not valid UTF-8, so the whole name turns to hex: 63 61 66 for
    // "caf", then e9.
    EXPECT_EQ(json["channels"]["Luminosity"]["alphaImageName"],
              Json::parse(R"({"hex": "636166e9"})"));
}

TEST(PresetJson, EnvelopesShowTheirWordsAndKeys) {
    velluto::PresetData preset = defaultPreset();
    preset.envelopes[3 * 6 + 2] = envelopeWithKeys(2, 3);  // velocityEnv of Diffuse
    preset.envelopes[30] = envelopeWithKeys(1, 5);         // colorAdjustEnv
    const Json json = dumpOf(velluto::serializePreset(preset));
    const Json &velocity = json["channels"]["Diffuse"]["velocityEnv"];
    EXPECT_EQ(velocity["headerWord"], 4);
    EXPECT_EQ(velocity["valueCount"], 3);
    EXPECT_EQ(velocity["trailerWord"], 1);
    ASSERT_EQ(velocity["keys"].size(), 2u);
    EXPECT_EQ(velocity["keys"][1]["frame"], 10);
    // From envelopeWithKeys: 0.25 * (1 + 1) - v for v = 0, 1, 2.
    EXPECT_EQ(velocity["keys"][1]["values"], Json::parse("[0.5, -0.5, -1.5]"));
    // This envelope belongs to no channel, so it stands at the top level of the document.
    EXPECT_EQ(json["colorAdjustEnv"]["keys"].size(), 1u);
}

TEST(PresetJson, BuildFillsWhatIsLeftOutWithTheDefaults) {
    const std::vector<unsigned char> defaults = velluto::serializePreset(defaultPreset());
    // An empty document must give the same bytes as a new instance, so the builder's defaults and
    // those of the record cannot drift apart unnoticed.
    EXPECT_EQ(buildFrom(Json::object()), defaults);
}

// Sizes: one block and no envelope 5,614 bytes; three blocks 5,830; a velocity envelope of
// two keys adds 16 + 2 x (4 + 3 x 8 + 24 + 4) = 128.
TEST(PresetJson, BuiltFilesHaveTheLayoutsSizes) {
    // A further block takes 108 bytes: 36 positions, 36 alphas and 36 active flags. Two more give
    // 5,614 + 2 x 108 = 5,830, and the envelope brings that to 5,830 + 128 = 5,958. A bare
    // spectrumCount of 3 must create as many blocks as a list of three empty ones.
    struct Case {
        const char *json;
        std::size_t size;
    } cases[] = {
        {"{}", 5614},
        {R"({"spectra": [{}, {}, {}]})", 5830},
        {R"({"spectrumCount": 3})", 5830},
        {R"({"spectra": [{}, {}, {}], "channels": {"Diffuse": {"velocityEnv": {"keys": [
             {"frame": 0, "values": [0, 0, 0]}, {"frame": 30, "values": [0.01, 0, -0.01]}]}}}})",
         5958},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(buildFrom(Json::parse(c.json)).size(), c.size);
    }
}

TEST(PresetJson, LabelsAndNumbersAreBothAccepted) {
    // The raw string needs its own delimiter, because the text after "MASTER Mode" contains a
    // closing parenthesis followed by a quote, which would end a plain one.
    const Json json = Json::parse(R"json({"channels": {"Color": {
        "compositeMode": "Multiply", "textureType": 4, "textureAxis": "X Axis",
        "warpSource": "Transparency", "invertEdge": true, "negativeImage": 3}},
        "spectrumSource": "Chromavale  (MASTER Mode)"})json");
    velluto::PresetData built;
    Diagnostics d;
    // Stops on failure, since the fields below would then hold nothing worth checking.
    ASSERT_TRUE(preset_tool::presetFromJson(json, built, d)) << d.message();
    EXPECT_EQ(built.settings->compositeMode[0], 1);
    // A label is stored as its place in the table, counted from 0: "Multiply" is 1, "X Axis" 0 and
    // "Transparency" 5.
    EXPECT_EQ(built.settings->textureType[0], 4);
    EXPECT_EQ(built.settings->textureAxis[0], 0);
    EXPECT_EQ(built.settings->warpSource[0], 5);
    // true becomes 1, while a number such as the 3 on the next line is kept as it is and not
    // reduced to 1.
    EXPECT_EQ(built.settings->invertEdge[0], 1);
    EXPECT_EQ(built.settings->negativeImage[0], 3);
    EXPECT_EQ(built.settings->spectrumSource, 1);
}

// The ends of each range are values, not errors: the bad documents below lie one step past.
TEST(PresetJson, RangeEndsAreAccepted) {
    const Json json = Json::parse(R"json({"keyColors": [[0, 255, 128], [255, 255, 255]],
        "hue": -180, "lightness": 100, "saturation": -100,
        "channels": {"Diffuse": {"brightness": [100, -100]}}})json");
    velluto::PresetData built;
    Diagnostics d;
    ASSERT_TRUE(preset_tool::presetFromJson(json, built, d)) << d.message();
    // Would read as -1 if the colour bytes were treated as signed.
    EXPECT_EQ(built.settings->keyColors[0][1], 255);
    EXPECT_EQ(built.settings->keyColors[1][2], 255);
    EXPECT_EQ(built.settings->keyColors[0][0], 0);
    EXPECT_EQ(built.settings->hue, -180);
    EXPECT_EQ(built.settings->lightness, 100);
    EXPECT_EQ(built.settings->saturation, -100);
    // The first index is the channel, 2 for Diffuse, and the second follows the order of the JSON
    // array.
    EXPECT_EQ(built.settings->brightness[2][0], 100);
    EXPECT_EQ(built.settings->brightness[2][1], -100);
}

TEST(PresetJson, BadDocumentsNameThePlaceAndWhatWasExpected) {
    // One byte more than an image name field can hold.
    const std::string longName(257, 'n');
    // `pointer` is the JSON pointer of the offending value, empty for the whole document;
    // `expected` is only a fragment of the message, so the rest of its wording may change. A
    // missing key has no place of its own, so a key without "frame" is reported at the key object.
    // The 79 bytes after "a" are one too many: the 80-byte field loses one byte to the letter and
    // one to the terminator, which leaves 78.
    struct Case {
        std::string json;
        std::string pointer;
        std::string expected;
    } cases[] = {
        {"[]", "", "expected an object"},
        {R"({"colour": 1})", "/colour", "unknown key"},
        {R"({"channels": {"Colour": {}}})", "/channels/Colour", "unknown key"},
        {R"({"channels": {"Color": {"opacity": 50}}})", "/channels/Color/opacity", "unknown key"},
        {R"({"hue": "ten"})", "/hue", "expected a whole number"},
        {R"({"hue": 3000000000})", "/hue", "expected a whole number"},
        {R"({"channels": {"Color": {"textureSize": [1, 2]}}})", "/channels/Color/textureSize",
         "expected an array of 3"},
        {R"({"channels": {"Color": {"edgeThreshold": "high"}}})", "/channels/Color/edgeThreshold",
         "expected a number"},
        {R"({"channels": {"Specular": {"compositeMode": "Blend"}}})",
         "/channels/Specular/compositeMode", "expected one of \"Normal\""},
        {R"({"channels": {"Color": {"textureAxis": "W Axis"}}})", "/channels/Color/textureAxis",
         "\"X Axis\""},
        {R"({"channels": {"Color": {"invertEdge": "yes"}}})", "/channels/Color/invertEdge",
         "expected true, false"},
        {R"({"channels": {"Color": {"useAlphaSpectrum": 256}}})",
         "/channels/Color/useAlphaSpectrum", "0..255"},
        {R"({"channels": {"Color": {"textureImageName": ")" + longName + R"("}}})",
         "/channels/Color/textureImageName", "at most 256 bytes"},
        {R"({"channels": {"Color": {"textureImageName": "a\u0000b"}}})",
         "/channels/Color/textureImageName", "without zero"},
        {R"({"channels": {"Color": {"referenceObjectName": "a", "referenceObjectNameBytes": ")" +
             std::string(2 * 79, 'f') + R"("}}})",
         "/channels/Color/referenceObjectNameBytes", "at most 78 bytes"},
        {R"({"spectra": []})", "/spectra", "1 to 1024"},
        {R"({"spectrumCount": 0})", "/spectrumCount", "1..1024"},
        {R"({"spectrumCount": 2, "spectra": [{}]})", "/spectrumCount", "the number of blocks"},
        {R"({"spectra": [{"Diffuse": {"alpha": [0, 0, 0, 0, 0, 256]}}]})",
         "/spectra/0/Diffuse/alpha/5", "0..255"},
        {R"({"channels": {"Color": {"warpEnv": {"valueCount": 17, "keys": []}}}})",
         "/channels/Color/warpEnv/valueCount", "1..16"},
        {R"({"channels": {"Color": {"warpEnv": {"keys": [{"frame": 0, "values": [1]}]}}}})",
         "/channels/Color/warpEnv/keys/0/values", "array of 2"},
        {R"({"channelEnv": {}})", "/channelEnv", "unknown key"},
        {R"({"colorAdjustEnv": {"flag": 2, "keys": []}})", "/colorAdjustEnv/keys", "unknown key"},
        {R"({"spectrumMorphEnv": {"keys": [{"values": [1]}]}})", "/spectrumMorphEnv/keys/0",
         "\"frame\""},
        {R"({"keyColors": [[0, 0, 300]]})", "/keyColors/0/2", "0..255"},
        {R"({"trailingBytes": "abc"})", "/trailingBytes", "hex digits"},
        {R"({"channels": {"Color": {"widthWrap": "nan:zz"}}})", "/channels/Color/widthWrap",
         "\"nan\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        // New for each document, so a pointer or message left by an earlier one cannot make a
        // later check pass.
        Diagnostics d;
        velluto::PresetData built;
        // Each text is well-formed JSON, so parsing succeeds and the refusal has to come from
        // presetFromJson.
        EXPECT_FALSE(preset_tool::presetFromJson(Json::parse(c.json), built, d));
        EXPECT_EQ(d.pointer(), c.pointer);
        EXPECT_NE(d.message().find(c.expected), std::string::npos) << d.message();
    }
}

TEST(PresetSummary, NamesChannelsImagesModesAndEnvelopes) {
    velluto::PresetData preset = defaultPreset();
    std::memcpy(preset.settings->textureImageName[0], "wood.png", 8);
    std::memcpy(preset.settings->alphaImageName[0], "mask.png", 8);
    preset.settings->compositeMode[0] = 1;
    preset.settings->textureType[0] = 2;
    // Channel 3 is Specular. With its image ignored, the summary is expected to show the fixed
    // value set on the next line.
    preset.settings->ignoreImage[3] = 1;
    preset.settings->fixedValue[3] = 40;
    // The Diffuse envelope is listed, yet Diffuse must not appear between Color and Specular among
    // the channels in use.
    preset.envelopes[3 * 6 + 2] = envelopeWithKeys(2, 3);
    preset.envelopes[31] = envelopeWithKeys(1, 1);
    const std::string text = preset_tool::presetSummary(preset, "look.vlt", 5742);
    for (const char *expected :
         {"look.vlt", "Channels in use: Color, Specular", "\"wood.png\"", "alpha \"mask.png\"",
          "Multiply", "Spherical Image Map", "fixed value 40 %", "velocityEnv of Diffuse (2 keys)",
          "spectrumMorphEnv (1 key)", "1 block"}) {
        // Looks for fragments only, so the layout around them may change. The two envelopes also
        // test the plural: "2 keys" but "1 key".
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    // The colon matters: it looks for a line about the channel, which an untouched channel must
    // not get, and not for the bare word.
    EXPECT_EQ(text.find("Luminosity:"), std::string::npos) << text;
}

}  // namespace
