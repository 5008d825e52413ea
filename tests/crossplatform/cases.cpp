// The cases: every composite mode, tone and hue/lightness/saturation tables over many settings,
// spectra and morphs, every projection and axis, colour-adjustment envelopes, fixed values and
// key colours, then instances with every setting drawn at random. All numbers are whole or
// binary fractions, so they mean the same to every compiler.
#include "cases.h"

#include <cstdint>

namespace crossplatform {

namespace {

// Builds the test data in plain values: the host scene, the named instance settings, the frames
// and the shading samples. The path constants below tie the scene to the cases, since populateHost
// registers images under them and the case builders put the same constants into channels. allCases
// passes one vector through the builders, which start each case from default settings and set what
// differs. Builders that draw numbers, and allSamples, own a Random with its own seed, so a
// changed draw in one leaves the others alone but shifts later values within it.
constexpr const char *kGradient = "images/gradient.tga";
constexpr const char *kBytes = "images/bytes.tga";
constexpr const char *kHalfBytes = "images/halfbytes.tga";
constexpr const char *kBands = "images/bands.tga";
constexpr const char *kWide = "images/wide.tga";
// image() indexes this array with the literal range 0..4. An added path is not drawn until that
// range grows, and a removed one would let the index run past the end.
const char *const kImages[] = {kGradient, kBytes, kHalfBytes, kBands, kWide};

// The same names that populateHost gives its objects. randomCases picks from them with a literal
// 0..2, so the length and that range go together.
const char *const kObjects[] = {"Pivot", "Still", "Tilted"};

// The nested loops run over these counts, but the random draws spell out the highest index
// instead: 0..12 for modes, 0..4 for types and 0..2 for axes. Change both together.
constexpr int kCompositeModes = 13;
constexpr int kTextureTypes = 5;
constexpr int kAxes = 3;

// A small deterministic generator (splitmix64): the same sequence on every platform.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    // The state only steps forward by a constant, wrapping modulo 2^64; the mixing works on the
    // copy z and does not feed back. The n-th result therefore depends on the seed and n alone.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // A whole number in lo..hi.
    int range(int lo, int hi) {
        // Needs lo <= hi, because hi = lo - 1 would make the divisor 0. Equal bounds divide by 1
        // and return lo, yet still use up a draw. For -180..180 the divisor is 361 and the
        // remainder 0..360 is shifted down by 180.
        return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    // A multiple of 1/64 in lo..hi.
    double real(double lo, double hi) {
        // Counts the span in steps of 1/64 with both ends included: 0.25..1.0 gives 48 steps, and
        // a draw of 16 returns 0.25 + 16/64 = 0.5. The result is a multiple of 1/64 only when lo
        // is one too.
        const int steps = static_cast<int>((hi - lo) * 64.0);
        return lo + range(0, steps) / 64.0;
    }
    // Compares a draw from 0..99, so 0 percent is never true and 100 always is. One draw is used
    // whatever the outcome.
    bool chance(int percent) { return range(0, 99) < percent; }
    const char *image() { return kImages[range(0, 4)]; }

  private:
    std::uint64_t state_;
};

EnvelopeData envelope(int valueCount, std::vector<EnvelopeKeyValues> keys) {
    EnvelopeData data;
    data.valueCount = valueCount;
    data.keys = std::move(keys);
    return data;
}

// One value going from `from` at time 0 to `to` at time 1.
EnvelopeData ramp(double from, double to) {
    EnvelopeKeyValues a{0.0, {from}};
    EnvelopeKeyValues b{1.0, {to}};
    return envelope(1, {a, b});
}

// Makes one to four keys. The first is at time 0 and each next one 0.25 to 1.0 later, so times
// rise strictly and the last is at most 3.0. The bounds lo and hi apply to every value of a key
// alike.
EnvelopeData randomEnvelope(Random &random, int valueCount, double lo, double hi) {
    std::vector<EnvelopeKeyValues> keys;
    const int count = random.range(1, 4);
    double time = 0.0;
    for (int k = 0; k < count; ++k) {
        EnvelopeKeyValues key{time, {}};
        for (int v = 0; v < valueCount; ++v) key.values[v] = random.real(lo, hi);
        keys.push_back(key);
        time += random.range(1, 4) * 0.25;
    }
    return envelope(valueCount, keys);
}

// Fills the three 36-byte parts of a block: positions 0..100, alphas 0..255 and active flags, set
// about 60 times in 100. Positions are drawn independently, so keys can come out of order or share
// a position, unlike the falling positions of defaultSpectrumBlock.
SpectrumBlock randomBlock(Random &random) {
    SpectrumBlock block{};
    for (int k = 0; k < 36; ++k) {
        block[k] = static_cast<std::uint8_t>(random.range(0, 100));
        block[36 + k] = static_cast<std::uint8_t>(random.range(0, 255));
        block[72 + k] = random.chance(60) ? 1 : 0;
    }
    return block;
}

// Writes the mode as well as the image, so a call without a mode puts compositeMode back to 0. Set
// a different mode after the call, not before it.
void textured(ChannelSettings &c, const char *image, int mode = 0) {
    c.textureImage = image;
    c.compositeMode = mode;
}

// Adds two cases per mode, 26 in all. The first uses one mode on five channels at once, with
// partial opacity on channel 3, an alpha image on channel 5 and a fixed value in place of an image
// on channel 2.
void compositeCases(std::vector<Case> &cases) {
    for (int mode = 0; mode < kCompositeModes; ++mode) {
        Case k{"composite" + std::to_string(mode), {}};
        auto &ch = k.settings.channels;
        textured(ch[0], kGradient, mode);
        textured(ch[1], kBytes, mode);
        textured(ch[3], kBands, mode);
        ch[3].textureOpacity = 70;
        textured(ch[5], kHalfBytes, mode);
        ch[5].alphaImage = kBands;
        ch[2].ignoreImage = 1;
        ch[2].fixedValue = 35;
        ch[2].compositeMode = mode;
        cases.push_back(k);
        // The Color channel over a fixed key colour, and with an alpha image and edge fading.
        Case f{"composite-key" + std::to_string(mode), {}};
        f.settings.channels[0].ignoreImage = 1;
        f.settings.channels[0].compositeMode = mode;
        f.settings.keyColors[0][0] = 200, f.settings.keyColors[0][1] = 40,
        f.settings.keyColors[0][2] = 90;
        textured(f.settings.channels[4], kGradient, mode);
        f.settings.channels[4].alphaImage = kBytes;
        f.settings.channels[4].edgeOpacity = 30;
        // Odd modes invert the edge and even ones do not, so both directions occur without
        // doubling the number of cases.
        f.settings.channels[4].invertEdge = mode % 2;
        f.settings.channels[4].edgeThreshold = 0.75;
        cases.push_back(f);
    }
}

// Crosses 11 brightness values with 7 contrast values into 77 cases. Each case applies the pair in
// several ways: to images, to a fixed value on channel 4, and through index 1 of the settings on
// the two channels that have an alpha image.
void toneCases(std::vector<Case> &cases) {
    const int brightness[] = {-100, -75, -50, -25, -10, 0, 10, 25, 50, 75, 100};
    const int contrast[] = {-100, -50, -20, 0, 20, 50, 100};
    for (int b : brightness) {
        for (int c : contrast) {
            Case k{"tone" + std::to_string(b) + "," + std::to_string(c), {}};
            auto &ch = k.settings.channels;
            textured(ch[0], kBytes);
            ch[0].adjustColor[0] = 1, ch[0].brightness[0] = b, ch[0].contrast[0] = c;
            textured(ch[1], kHalfBytes);
            // The pair is swapped here, so brightness takes the contrast list's values and
            // contrast the finer brightness list's.
            ch[1].adjustColor[0] = 1, ch[1].brightness[0] = c, ch[1].contrast[0] = b;
            textured(ch[2], kGradient);
            ch[2].alphaImage = kBytes;
            ch[2].adjustColor[1] = 1, ch[2].brightness[1] = b, ch[2].contrast[1] = c;
            ch[4].ignoreImage = 1;
            ch[4].fixedValue = 50;
            ch[4].adjustColor[0] = 1, ch[4].brightness[0] = b, ch[4].contrast[0] = c;
            textured(ch[5], kBytes);
            ch[5].alphaImage = kHalfBytes;
            ch[5].negativeAlpha = 1;
            ch[5].adjustColor[0] = 1, ch[5].adjustColor[1] = 1;
            // Opposite signs in one channel make a mix-up of the two indexes visible. With b =
            // -100 and c = 50, index 0 gets 100 and 50 while index 1 gets -100 and -50.
            ch[5].brightness[0] = -b, ch[5].contrast[0] = c, ch[5].brightness[1] = b,
            ch[5].contrast[1] = -c;
            cases.push_back(k);
        }
    }
}

// Crosses 11 hues with 9 lightness and saturation pairs into 99 cases. The running number n also
// varies the image, brightness, contrast and negation, with cycles of 3, 5, 7 and 4. These share
// no factor, so their combination would repeat only after 420 cases.
void hlsCases(std::vector<Case> &cases) {
    const int hues[] = {-180, -135, -90, -45, -10, 0, 10, 45, 90, 135, 180};
    const int lightSat[][2] = {{-100, 0}, {-50, 40},   {-20, 40},  {0, 0},  {20, -60},
                               {50, 100}, {100, -100}, {-20, -20}, {40, 60}};
    int n = 0;
    for (int hue : hues) {
        for (const auto &ls : lightSat) {
            Case k{"hls" + std::to_string(hue) + "," + std::to_string(ls[0]) + "," +
                       std::to_string(ls[1]),
                   {}};
            k.settings.hue = hue, k.settings.lightness = ls[0], k.settings.saturation = ls[1];
            auto &c = k.settings.channels[0];
            // Each hue takes nine cases, a multiple of three, so the image depends on the pair
            // alone: {0, 0}, at index 3, has kHalfBytes for every hue. For n = 8 the image is
            // kGradient, brightness (3 - 2) * 10 = 10, contrast (1 - 3) * 10 = -20, and the image
            // is negated.
            textured(c, n % 3 == 0 ? kHalfBytes : n % 3 == 1 ? kBytes : kGradient);
            c.adjustColor[0] = 1;
            c.brightness[0] = (n % 5 - 2) * 10;
            c.contrast[0] = (n % 7 - 3) * 10;
            c.negativeImage = n % 4 == 0;
            cases.push_back(k);
            ++n;
        }
    }
}

void spectrumCases(std::vector<Case> &cases) {
    Random random(0x5eed0001);
    for (int n = 0; n < 40; ++n) {
        Case k{"spectrum" + std::to_string(n), {}};
        InstanceSettings &s = k.settings;
        const int blocks = random.range(1, 4);
        for (int b = 0; b < blocks; ++b) s.spectra.push_back(randomBlock(random));
        s.dynamicMorph = n % 2;
        s.spectrumSource = n % 5 == 4;
        // Two cases in three have a morph envelope. Its range goes below 0 and past the last block
        // index on purpose: with two blocks, indexes 0 and 1, it spans -1.0..2.5.
        if (n % 3 != 0) s.spectrumMorphEnv = randomEnvelope(random, 1, -1.0, blocks + 0.5);
        for (int c = 0; c < kChannels; ++c) {
            ChannelSettings &ch = s.channels[c];
            textured(ch, random.image(), random.range(0, 12));
            ch.useAlphaSpectrum = 1;
            ch.spectrumSourceChannel = random.range(0, 5);
        }
        cases.push_back(k);
    }
}

// Five types, three axes and four variants make 60 cases. The variants are the plain mapping,
// world coordinates with reference objects and velocity, changed size and repeat settings, and
// flips with warping.
void projectionCases(std::vector<Case> &cases) {
    for (int type = 0; type < kTextureTypes; ++type) {
        for (int axis = 0; axis < kAxes; ++axis) {
            for (int variant = 0; variant < 4; ++variant) {
                Case k{"projection" + std::to_string(type) + "," + std::to_string(axis) + "," +
                           std::to_string(variant),
                       {}};
                auto &ch = k.settings.channels;
                for (int c : {0, 1, 3}) {
                    ChannelSettings &p = ch[c];
                    textured(p, c == 0 ? kGradient : c == 1 ? kWide : kBands);
                    p.textureType = type;
                    // Shifting by the channel lets one case cover two axes. With axis 2, channel 1
                    // uses (2 + 1) % 3 = 0, while channels 0 and 3 both use 2.
                    p.textureAxis = (axis + c) % kAxes;
                    p.alphaImage = c == 3 ? kBytes : "";
                    switch (variant) {
                        case 0:
                            break;
                        case 1:
                            p.worldCoords = 1;
                            // populateHost adds no object called "Missing", so channel 3 names a
                            // reference that the scene does not have.
                            p.referenceObject = c == 0 ? "Pivot" : c == 1 ? "Tilted" : "Missing";
                            p.textureVelocity[0] = 0.0625, p.textureVelocity[2] = -0.03125;
                            break;
                        case 2:
                            p.widthRepeat = 0, p.heightRepeat = c == 0 ? 1 : 0;
                            p.textureSize[0] = 2.5, p.textureSize[1] = 0.75,
                            p.textureSize[2] = 1.25;
                            p.textureCenter[0] = 0.25, p.textureCenter[1] = -0.125;
                            p.widthWrap = 2.0, p.heightWrap = 0.5;
                            p.antialiasing = 0;
                            break;
                        case 3:
                            p.flipImageH = 1, p.flipAlphaV = 1;
                            // Each channel is warped by the next: 0 by 1, 1 by 2 and 3 by 4.
                            // Channels 2 and 4 keep their defaults here, so only channel 0 has a
                            // textured source.
                            p.warpSource = (c + 1) % kChannels, p.warpH = 40, p.warpV = -25;
                            p.alphaSizeEnable = 1;
                            p.alphaTextureSize[0] = 0.5, p.alphaTextureCenter[1] = 0.375;
                            p.referenceObject = "Still";
                            p.pixelBlending = 0;
                            break;
                    }
                }
                cases.push_back(k);
            }
        }
    }
}

// Each start hue has its own case, and several lie outside -180..180. Both keys also depend on n,
// so brightness, for example, starts at -40 in the first case and at 40 in the ninth.
void colorEnvelopeCases(std::vector<Case> &cases) {
    const double hues[] = {270.0, -90.0, -200.0, 160.0, 180.0, -180.0, 400.0, -730.5, 30.5};
    int n = 0;
    for (double hue : hues) {
        Case k{"colour-envelope" + std::to_string(n), {}};
        InstanceSettings &s = k.settings;
        // Brightness, contrast, hue, saturation, lightness, moving between two keys.
        EnvelopeKeyValues a{0.0, {-40.0 + n * 10.0, 25.0, hue, 30.0 - n * 5.0, -20.0}};
        // The hue moves by 45 from the first key, which carries some cases across a half turn: 160
        // goes to 205, and -200 to -155.
        EnvelopeKeyValues b{1.0, {60.0, -30.0 + n * 5.0, hue + 45.0, -45.0, 35.0 - n * 10.0}};
        s.colorAdjustEnv = envelope(5, {a, b});
        s.hue = 10, s.saturation = -30, s.lightness = 15;
        textured(s.channels[0], n % 2 ? kHalfBytes : kBytes);
        s.channels[0].adjustColor[0] = 1;
        s.channels[0].brightness[0] = 20;
        textured(s.channels[1], kBytes);
        s.channels[1].adjustColor[0] = 1;
        s.channels[1].brightness[0] = -50;
        s.channels[1].contrast[0] = n * 10;
        cases.push_back(k);
        ++n;
    }
}

void fixedValueCases(std::vector<Case> &cases) {
    Random random(0x5eed0002);
    for (int n = 0; n < 24; ++n) {
        Case k{"fixed" + std::to_string(n), {}};
        InstanceSettings &s = k.settings;
        for (auto &color : s.keyColors) {
            for (auto &b : color) b = static_cast<std::uint8_t>(random.range(0, 255));
        }
        for (int c = 0; c < kChannels; ++c) {
            ChannelSettings &ch = s.channels[c];
            ch.ignoreImage = 1;
            // Spreads the values over 0..100 without a draw: n = 14 and c = 1 give (98 + 13) % 101
            // = 10.
            ch.fixedValue = (n * 7 + c * 13) % 101;
            ch.compositeMode = random.range(0, 12);
            ch.negativeImage = random.chance(25);
            ch.textureOpacity = random.range(0, 100);
        }
        // The key-colour morph through and beyond its ten colours.
        if (n % 4 != 3) s.channels[0].channelEnv = randomEnvelope(random, 1, -1.0, 10.5);
        if (n % 2 == 0) s.channels[2].channelEnv = ramp(0.0, 100.0);
        if (n % 3 == 0) s.channels[5].channelEnv = randomEnvelope(random, 1, 0.0, 100.0);
        // ignoreImage stays 1 here, so these cases have both an image name and the request to
        // ignore it.
        if (n % 5 == 0) s.channels[0].textureImage = kGradient;
        cases.push_back(k);
    }
}

// Draws almost every setting of 120 instances. The draws are taken in the order of the statements,
// and many are conditional, so moving, adding or removing one changes the later settings and cases
// of this group.
void randomCases(std::vector<Case> &cases) {
    Random random(0x5eed0003);
    for (int n = 0; n < 120; ++n) {
        Case k{"random" + std::to_string(n), {}};
        InstanceSettings &s = k.settings;
        s.hue = random.range(-180, 180);
        s.lightness = random.range(-100, 100);
        s.saturation = random.range(-100, 100);
        s.spectrumSource = random.chance(20);
        s.dynamicMorph = random.chance(50);
        const int blocks = random.range(1, 3);
        for (int b = 0; b < blocks; ++b) s.spectra.push_back(randomBlock(random));
        // Stays within the block indexes, unlike the range in spectrumCases. With a single block
        // both bounds are 0.0, so each key's value is 0.
        if (random.chance(40)) s.spectrumMorphEnv = randomEnvelope(random, 1, 0.0, blocks - 1.0);
        if (random.chance(20)) s.colorAdjustEnv = randomEnvelope(random, 5, -100.0, 100.0);
        for (auto &color : s.keyColors) {
            for (auto &b : color) b = static_cast<std::uint8_t>(random.range(0, 255));
        }
        for (int c = 0; c < kChannels; ++c) {
            ChannelSettings &ch = s.channels[c];
            // About a quarter of the channels keep their defaults. The skip also leaves out their
            // draws, so the next channel continues the sequence from this point.
            if (random.chance(25)) continue;
            ch.compositeMode = random.range(0, 12);
            ch.textureType = random.range(0, 4);
            ch.textureAxis = random.range(0, 2);
            ch.textureOpacity = random.range(0, 100);
            ch.invertEdge = random.chance(30);
            ch.edgeOpacity = random.range(0, 100);
            ch.edgeThreshold = random.real(0.25, 1.0);
            ch.textureImage = random.chance(85) ? random.image() : "";
            ch.alphaImage = random.chance(40) ? random.image() : "";
            ch.negativeImage = random.chance(20);
            ch.negativeAlpha = random.chance(20);
            ch.pixelBlending = random.chance(70);
            ch.widthRepeat = random.chance(80);
            ch.heightRepeat = random.chance(80);
            ch.worldCoords = random.chance(30);
            for (int a = 0; a < 3; ++a) {
                ch.textureSize[a] = random.real(0.25, 3.0);
                ch.textureCenter[a] = random.real(-0.5, 0.5);
                ch.textureVelocity[a] = random.chance(30) ? random.real(-0.125, 0.125) : 0.0;
                ch.alphaTextureSize[a] = random.real(0.25, 2.0);
                ch.alphaTextureCenter[a] = random.real(-0.5, 0.5);
            }
            ch.antialiasing = random.chance(60);
            ch.widthWrap = random.real(0.5, 3.0);
            ch.heightWrap = random.real(0.5, 3.0);
            ch.flipImageH = random.chance(25), ch.flipImageV = random.chance(25);
            ch.flipAlphaH = random.chance(25), ch.flipAlphaV = random.chance(25);
            ch.warpSource = random.range(0, 5);
            ch.warpH = random.chance(40) ? random.range(-100, 100) : 0;
            ch.warpV = random.chance(40) ? random.range(-100, 100) : 0;
            ch.useAlphaSpectrum = random.chance(35);
            ch.spectrumSourceChannel = random.range(0, 5);
            ch.adjustColor[0] = random.chance(40), ch.adjustColor[1] = random.chance(40);
            for (int t = 0; t < 2; ++t) {
                ch.brightness[t] = random.range(-100, 100);
                ch.contrast[t] = random.range(-100, 100);
            }
            ch.referenceObject = random.chance(30) ? kObjects[random.range(0, 2)] : "";
            ch.ignoreImage = random.chance(15);
            ch.fixedValue = random.range(0, 100);
            ch.alphaSizeEnable = random.chance(30);
            if (random.chance(15)) ch.opacityEnv = randomEnvelope(random, 1, 0.0, 100.0);
            if (random.chance(15)) ch.edgeOpacityEnv = randomEnvelope(random, 1, 0.0, 100.0);
            if (random.chance(15)) ch.edgeThresholdEnv = randomEnvelope(random, 1, 0.25, 1.0);
            if (random.chance(15)) ch.velocityEnv = randomEnvelope(random, 3, -0.125, 0.125);
            if (random.chance(15)) ch.warpEnv = randomEnvelope(random, 2, -100.0, 100.0);
            // On channel 0 the envelope morphs through the ten key colours, hence the bound 9.0,
            // the last index. The other channels use the 0..100 scale of fixedValue.
            if (random.chance(15))
                ch.channelEnv = randomEnvelope(random, 1, 0.0, c == 0 ? 9.0 : 100.0);
        }
        cases.push_back(k);
    }
}

}  // namespace

// Channels refer to images by the path, the second entry, and to objects by name. The sizes are
// deliberately unequal, among them an odd width of 641; kBytes and kHalfBytes both hold 256 pixels
// in different shapes.
void populateHost(MinimalHost &host) {
    host.addImage({"gradient", kGradient, 64, 48, Pattern::Gradient});
    host.addImage({"bytes", kBytes, 16, 16, Pattern::Bytes});
    host.addImage({"halfbytes", kHalfBytes, 32, 8, Pattern::HalfBytes});
    host.addImage({"bands", kBands, 40, 30, Pattern::Bands});
    host.addImage({"wide", kWide, 641, 480, Pattern::Gradient});
    host.addObject({"Pivot",
                    {0.5, -0.25, 1.0},
                    {0.25, 0.0, -0.5},
                    {0.75, -0.5, 0.25},
                    {0.5, 0.25, -1.0},
                    {1.5, 0.75, 2.0},
                    {0.25, 0.0, -0.125}});
    host.addObject({"Still",
                    {0.0, 0.0, 0.0},
                    {0.0, 0.0, 0.0},
                    {0.0, 0.0, 0.0},
                    {0.0, 0.0, 0.0},
                    {1.0, 1.0, 1.0},
                    {0.0, 0.0, 0.0}});
    host.addObject({"Tilted",
                    {-1.0, 2.0, 0.5},
                    {0.0, 0.125, 0.0},
                    {1.5707963267948966, 0.0, -2.5},
                    {0.0, 3.0, 0.0},
                    {0.5, 0.5, 0.5},
                    {0.0, 0.0, 0.0}});
    // The master plug-in's published spectrum inputs.
    host.publishBlock("Chromavale", {0, 37, 128, 200, 255, 91});
}

// Returns 455 cases in a fixed order. The builders share no state but this vector, so reordering
// the calls changes the order of the cases and not their contents.
std::vector<Case> allCases() {
    std::vector<Case> cases;
    compositeCases(cases);
    toneCases(cases);
    hlsCases(cases);
    spectrumCases(cases);
    projectionCases(cases);
    colorEnvelopeCases(cases);
    fixedValueCases(cases);
    randomCases(cases);
    return cases;
}

// The times do not follow from the numbers at one frame rate, so neither can be computed from the
// other. Time 0 falls on the first key of the envelopes, 0.375 between the keys at 0 and 1, and
// 1.25 after the key at 1.
std::vector<Frame> allFrames() {
    return {{1, 0.0}, {8, 0.375}, {31, 1.25}};
}

std::vector<host::ShadingRecord> allSamples() {
    // Normals along and between the axes, so that the cubic maps pick every face.
    const double normals[][3] = {{1, 0, 0},  {0, 1, 0},  {0, 0, 1},     {-1, 0, 0},
                                 {0, -1, 0}, {0, 0, -1}, {0.6, 0.8, 0}, {0.48, -0.6, 0.64}};
    const double cosines[] = {1.0, 0.75, 0.3, 0.0, -0.25};
    const double spots[] = {0.001, 0.0078125, 0.05};
    const int screens[][2] = {{100, 50}, {0, 0}, {1, 2}, {3, 0}, {0, 3}, {640, 480}};
    std::vector<host::ShadingRecord> samples;
    Random random(0x5eed0004);
    for (int n = 0; n < 30; ++n) {
        host::ShadingRecord r{};
        // The column changes with every sample and the row with every sixth, so x and y come from
        // different pairs: n = 8 takes x = 1 from entry 2 and y = 0 from entry 1.
        r.screenX = screens[n % 6][0];
        r.screenY = screens[(n / 6) % 6][1];
        for (int a = 0; a < 3; ++a) {
            // Mostly inside the unit cube the maps cover, some beyond it.
            r.objectPosition[a] = random.real(n % 5 == 4 ? -1.75 : -0.5, n % 5 == 4 ? 1.75 : 0.5);
            r.worldPosition[a] = r.objectPosition[a] * 2.0 + random.real(-0.5, 0.5);
            r.geometricNormal[a] = normals[n % 8][a];
            // An offset of 3 in a list of 8 distinct normals keeps the shading normal different
            // from the geometric one in every sample.
            r.shadingNormal[a] = normals[(n + 3) % 8][a];
        }
        r.spotSize = spots[n % 3];
        // Cosines share the n % 5 cycle with the position range above, so the samples with the
        // wider range are those with cosine -0.25.
        r.viewCosine = cosines[n % 5];
        // The identity, or a turn about z by a quarter.
        const double turn[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
        // Odd samples get the turn and even ones the identity, whose ones sit at indexes 0, 4 and
        // 8 of the nine.
        for (int a = 0; a < 9; ++a)
            r.objectDirection[a] = n % 2 ? turn[a] : (a % 4 == 0 ? 1.0 : 0.0);
        r.color[0] = random.real(0.0, 1.0);
        r.color[1] = random.real(0.0, 1.0);
        r.color[2] = random.real(0.0, 1.0);
        r.luminosity = random.real(0.0, 1.0);
        r.diffuse = random.real(0.0, 1.0);
        r.specular = random.real(0.0, 1.0);
        r.reflectivity = random.real(0.0, 1.0);
        r.transparency = random.real(0.0, 1.0);
        samples.push_back(r);
    }
    return samples;
}

}  // namespace crossplatform
