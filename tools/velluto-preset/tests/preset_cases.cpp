// The writer's presets used by the round-trip and command tests.
#include "preset_cases.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "persistence/preset_file.h"
#include "record/instance_lifecycle.h"

namespace preset_tool_test {

using velluto::PresetData;

namespace {

// Envelope entries by their place in the file.
constexpr int kVelocityOfDiffuse = 3 * 6 + 2;
// Per-channel envelopes lie in groups of six, one slot per channel, so an index is group * 6 +
// channel: 4 * 6 + 0 = 24 here, and 3 * 6 + 2 = 20 for Diffuse above.
constexpr int kWarpOfColor = 4 * 6 + 0;
constexpr int kColorAdjust = 30;
constexpr int kSpectrumMorph = 31;
// Another run of six starts here, one slot per channel, which puts Transparency, channel 5, at 32
// + 5 = 37.
constexpr int kChannelOfColor = 32;
constexpr int kChannelOfTransparency = 37;

// Copies the terminator too but leaves the rest of the field as it was. There is no width check,
// so the text and its terminator must fit.
void setName(char *field, const char *text) {
    std::memcpy(field, text, std::strlen(text) + 1);
}

void threeBlocksAndEnvelopes(PresetData &p) {
    p.blocks.resize(3);
    for (std::size_t b = 0; b < 3; ++b) {
        for (std::size_t i = 0; i < 36; ++i) {
            // At the far end 100 - 35 - 2 = 63 and 7 * 35 + 2 = 247, so neither formula wraps in a
            // byte. Adding b makes the blocks differ, so swapped blocks would change the file.
            p.blocks[b].position[i] = static_cast<std::uint8_t>(100 - i - b);
            p.blocks[b].alpha[i] = static_cast<std::uint8_t>(7 * i + b);
            p.blocks[b].active[i] = static_cast<std::uint8_t>((i + b) % 2);
        }
    }
    p.envelopes[kVelocityOfDiffuse] = envelopeWithKeys(2, 3);
    p.envelopes[kColorAdjust] = envelopeWithKeys(3, 5);
    p.envelopes[kChannelOfColor] = envelopeWithKeys(1, 1);
    p.envelopes[kChannelOfTransparency] = envelopeWithKeys(4, 1);
    p.envelopes[kColorAdjust].headerWord = -123456;
    p.envelopes[kColorAdjust].trailerWord = 0x7fffffff;
    p.envelopes[kColorAdjust].keys[1].linear = 1;
    p.envelopes[kColorAdjust].keys[2].tension = -0.5;
    // Far below the range of a float, so a detour through single precision would turn it into
    // zero.
    p.envelopes[kColorAdjust].keys[2].bias = 1e-300;
    p.settings->textureOpacity[2] = 55;
    setName(p.settings->textureImageName[2], "stone.png");
}

void namesWithGarbage(PresetData &p) {
    auto &m = *p.settings;
    setName(m.textureImageName[0], "wood.png");
    // "wood.png" takes bytes 0 to 7 and its terminator byte 8, so 9 is the first byte that no
    // longer belongs to the name.
    std::memcpy(m.textureImageName[0] + 9, "garbage", 7);
    m.textureImageName[1][255] = 'x';  // empty name, one byte at the very end
    std::memset(m.alphaImageName[3], 'a', velluto::kImageNameSize);  // no terminator at all
    setName(m.alphaImageName[4], "caf\xe9.png");                     // Latin-1, not UTF-8
    setName(m.referenceObjectName[5], "Null");
    // The last byte of the 80-byte field, so the zeros between the terminator and this byte must
    // be kept as well.
    m.referenceObjectName[5][79] = '\x7f';
    setName(m.textureImageName[5], "r\xc3\xa9sum\xc3\xa9.png");  // UTF-8
}

void oddFlagsAndValues(PresetData &p) {
    auto &m = *p.settings;
    m.version = 150;
    m.invertEdge[0] = 2;
    m.negativeImage[1] = -1;
    m.useAlphaSpectrum[2] = 7;
    m.adjustColor[3][1] = 3;
    m.dynamicMorph = 9;
    // One past the last labelled mode, 12, so the dump has to fall back to the number.
    m.compositeMode[0] = 13;
    m.textureType[1] = -4;
    m.textureAxis[2] = 3;
    m.warpSource[3] = 6;
    m.spectrumSourceChannel[4] = 200;
    m.spectrumSource = 5;
    m.textureImageWidth[0] = 640;
    m.alphaImageHeight[5] = -1;
    for (int i = 0; i < 36; ++i) {
        m.curSpectrumAlpha[i] = static_cast<std::uint8_t>(255 - i);
        m.curSpectrumPos[i] = static_cast<std::uint8_t>(i);
        // Gives 0, 1 and 2 in turn, so some of these flags are neither false nor true.
        m.curSpectrumActive[i] = static_cast<std::uint8_t>(i % 3);
    }
    p.envelopes[kWarpOfColor].flag = 2;
    p.envelopes[kSpectrumMorph].flag = -5;
    p.envelopes[0].flag = 1;
    p.envelopes[0].keys.clear();  // an envelope without keys
}

void unusualDoubles(PresetData &p) {
    auto &m = *p.settings;
    // Equals 0.0 in a comparison; only the sign bit tells them apart.
    m.edgeThreshold[0] = -0.0;
    m.edgeThreshold[1] = HUGE_VAL;
    m.widthWrap[2] = -HUGE_VAL;
    // The usual quiet NaN, written as plain "nan". The next one has its sign set and other low
    // bits, so it needs the "nan:" form with all its digits.
    m.heightWrap[3] = std::bit_cast<double>(std::uint64_t{0x7ff8000000000000});
    m.heightWrap[4] = std::bit_cast<double>(std::uint64_t{0xfff0000000000abc});
    m.textureSize[5][1] = 4.9406564584124654e-324;
    m.textureCenter[0][2] = 0.1;
    m.alphaTextureCenter[1][0] = -1.7976931348623157e308;
    // Made afresh so that this case also works without threeBlocksAndEnvelopes; in "Everything" it
    // replaces an envelope of the same shape.
    p.envelopes[kChannelOfColor] = envelopeWithKeys(1, 1);
    p.envelopes[kChannelOfColor].keys[0].values[0] =
        std::bit_cast<double>(std::uint64_t{0x7ff0000000000001});
}

void trailingBytes(PresetData &p) {
    // Starts with a zero byte, which must not be dropped as if it were padding.
    p.trailing = {0x00, 0xff, 'V', 'L', 'T', 'D', 0x10};
}

}  // namespace

PresetData defaultPreset() {
    PresetData data;
    velluto::MapperInstance *fresh = velluto::createInstance();
    // The record has to be copied out before the instance is destroyed on the next line.
    velluto::presetFromRecord(*fresh, data);
    velluto::destroyInstance(fresh);
    return data;
}

velluto::PresetEnvelope envelopeWithKeys(int keys, int values) {
    velluto::PresetEnvelope envelope;
    envelope.flag = velluto::kPresetEnvelopePresent;
    envelope.valueCount = values;
    envelope.headerWord = 4;
    envelope.trailerWord = 1;
    for (int k = 0; k < keys; ++k) {
        velluto::PresetKey key;
        key.frame = 10 * k;
        // Key 1 with three values gets 0.5, -0.5 and -1.5. Quarters are exact in binary, so tests
        // can compare them with ==. `values` must not exceed the room in key.values.
        for (int v = 0; v < values; ++v) key.values[v] = 0.25 * (k + 1) - v;
        key.continuity = 0.125 * k;
        envelope.keys.push_back(key);
    }
    return envelope;
}

const std::vector<PresetCase> &writerCases() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<PresetCase> cases = {
        {"DefaultRecord", [](PresetData &) {}},
        {"ThreeBlocksAndEnvelopes", threeBlocksAndEnvelopes},
        {"NamesWithGarbage", namesWithGarbage},
        {"OddFlagsAndValues", oddFlagsAndValues},
        {"UnusualDoubles", unusualDoubles},
        {"TrailingBytes", trailingBytes},
        {"Everything",
         [](PresetData &p) {
             threeBlocksAndEnvelopes(p);
             namesWithGarbage(p);
             oddFlagsAndValues(p);
             unusualDoubles(p);
             trailingBytes(p);
         }},
    };
    return cases;
}

std::vector<unsigned char> presetBytes(const PresetCase &presetCase) {
    // Each case starts from its own default preset, so nothing carries over from one case to the
    // next.
    PresetData data = defaultPreset();
    presetCase.make(data);
    return velluto::serializePreset(data);
}

}  // namespace preset_tool_test
