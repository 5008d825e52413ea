// Creating, copying and destroying instance records; the static envelope descriptors.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "instance_ptr.h"
#include "record/envelope_descriptors.h"
#include "record/instance_lifecycle.h"

namespace velluto {
namespace {

// Checks the life of an instance record and the static table of envelope descriptors. The first
// tests create a record and compare its fields, tables and default spectrum block with the
// expected defaults. The copy and destroy tests then show that a copy is shallow: both records
// point to the same spectrum block, a write through one is seen through the other, and destroying
// one leaves the block usable. The last test walks the descriptor table by index, independent of
// any record.
bool isIdentity(const std::uint8_t *table) {
    for (int i = 0; i < kTableSize; ++i) {
        if (table[i] != i) return false;
    }
    return true;
}

// Covers the fields that exist once per record. A new record comes with one spectrum block already
// allocated, while its envelope slots are empty and the hue, lightness and saturation tables map
// each index to itself.
TEST(CreateInstance, RecordWideDefaults) {
    const InstancePtr m = makeInstance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->version, 210);
    EXPECT_EQ(m->disabled, 0);
    EXPECT_EQ(m->sharedBlock, nullptr);
    EXPECT_EQ(m->spectrumSource, 0);
    EXPECT_EQ(m->spectrumCount, 1);
    EXPECT_EQ(m->dynamicMorph, 1);
    ASSERT_NE(m->spectra[0], nullptr);
    EXPECT_EQ(m->hue, 0);
    EXPECT_EQ(m->lightness, 0);
    EXPECT_EQ(m->saturation, 0);
    EXPECT_EQ(m->colorAdjustEnv.envelope, nullptr);
    EXPECT_EQ(m->spectrumMorphEnv.envelope, nullptr);
    EXPECT_TRUE(isIdentity(m->hueTable));
    EXPECT_TRUE(isIdentity(m->lightnessTable));
    EXPECT_TRUE(isIdentity(m->saturationTable));
    for (const auto &color : m->keyColors) {
        // Joining the components with a bitwise or gives zero only if all of them are zero, so one
        // check covers the whole colour.
        EXPECT_EQ(color[0] | color[1] | color[2], 0);
    }
}

// Runs over every channel, since a default set for the first channel alone would otherwise go
// unnoticed.
TEST(CreateInstance, ChannelDefaults) {
    const InstancePtr m = makeInstance();
    for (int c = 0; c < kChannelCount; ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        EXPECT_EQ(m->compositeMode[c], 0);
        EXPECT_EQ(m->textureType[c], 0);
        EXPECT_EQ(m->textureOpacity[c], 100);
        EXPECT_EQ(m->invertEdge[c], 0);
        EXPECT_EQ(m->edgeOpacity[c], 100);
        EXPECT_EQ(m->edgeThreshold[c], 1.0);
        EXPECT_EQ(m->textureImageName[c][0], '\0');
        EXPECT_EQ(m->alphaImageName[c][0], '\0');
        EXPECT_EQ(m->negativeImage[c], 0);
        EXPECT_EQ(m->negativeAlpha[c], 0);
        EXPECT_EQ(m->pixelBlending[c], 1);
        EXPECT_EQ(m->widthRepeat[c], 1);
        EXPECT_EQ(m->heightRepeat[c], 1);
        EXPECT_EQ(m->worldCoords[c], 0);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(m->textureSize[c][k], 1.0);
            EXPECT_EQ(m->textureCenter[c][k], 0.0);
            EXPECT_EQ(m->textureVelocity[c][k], 0.0);
            EXPECT_EQ(m->alphaTextureSize[c][k], 1.0);
            EXPECT_EQ(m->alphaTextureCenter[c][k], 0.0);
        }
        EXPECT_EQ(m->textureAxis[c], 2);
        EXPECT_EQ(m->antialiasing[c], 1);
        EXPECT_EQ(m->widthWrap[c], 1.0);
        EXPECT_EQ(m->heightWrap[c], 1.0);
        EXPECT_EQ(m->flipImageH[c] | m->flipImageV[c] | m->flipAlphaH[c] | m->flipAlphaV[c], 0);
        // The default is the channel's own index, not zero, so a new channel refers to itself and
        // not to the first one.
        EXPECT_EQ(m->warpSource[c], c);
        EXPECT_EQ(m->warpH[c], 0);
        EXPECT_EQ(m->warpV[c], 0);
        EXPECT_EQ(m->useAlphaSpectrum[c], 0);
        // As with the warp source, each channel starts out pointing at its own spectrum.
        EXPECT_EQ(m->spectrumSourceChannel[c], c);
        for (int t = 0; t < kTargetCount; ++t) {
            EXPECT_EQ(m->adjustColor[c][t], 0);
            EXPECT_EQ(m->brightness[c][t], 0);
            EXPECT_EQ(m->contrast[c][t], 0);
            // Both targets start with tables that map each index to itself, so setting adjustColor
            // before any table is built shifts no brightness or contrast.
            EXPECT_TRUE(isIdentity(m->brightnessTable[c][t]));
            EXPECT_TRUE(isIdentity(m->contrastTable[c][t]));
        }
        // Lists the slots that exist once per channel. The two record-wide slots, for colour
        // adjustment and spectrum morph, are checked with the record-wide defaults.
        for (const EnvelopeSlot *slot :
             {&m->opacityEnv[c], &m->edgeOpacityEnv[c], &m->edgeThresholdEnv[c], &m->velocityEnv[c],
              &m->warpEnv[c], &m->channelEnv[c]}) {
            EXPECT_EQ(slot->envelope, nullptr);
        }
        EXPECT_EQ(m->referenceObjectName[c][0], '\0');
        EXPECT_EQ(m->ignoreImage[c], 0);
        EXPECT_EQ(m->fixedValue[c], 0);
        EXPECT_EQ(m->alphaSizeEnable[c], 0);
        EXPECT_EQ(m->textureImage[c], nullptr);
        EXPECT_EQ(m->alphaImage[c], nullptr);
        EXPECT_EQ(m->referenceObject[c], nullptr);
        EXPECT_EQ(m->textureImageWidth[c] | m->textureImageHeight[c] | m->alphaImageWidth[c] |
                      m->alphaImageHeight[c],
                  0);
    }
}

// Every channel starts with the same keys: positions fall from 100 to 0 in steps of 20, and only
// the first key, at 100, has alpha 255. No key is active.
TEST(CreateInstance, DefaultSpectrumBlock) {
    const InstancePtr m = makeInstance();
    const SpectrumBlock &block = *m->spectra[0];
    const int positions[kKeysPerChannel] = {100, 80, 60, 40, 20, 0};
    for (int c = 0; c < kChannelCount; ++c) {
        for (int k = 0; k < kKeysPerChannel; ++k) {
            // The block keeps the keys of all channels in flat arrays, and keyIndex turns a
            // channel and key into the position there.
            EXPECT_EQ(block.position[keyIndex(c, k)], positions[k]);
            EXPECT_EQ(block.alpha[keyIndex(c, k)], k == 0 ? 255 : 0);
            EXPECT_EQ(block.active[keyIndex(c, k)], 0);
        }
    }
}

TEST(CopyInstance, SharesSpectrumBlocksAndEnvelopes) {
    const InstancePtr a = makeInstance();
    const InstancePtr b = makeInstance();
    host::Envelope envelope{};
    // Changes two fields away from their defaults, so that a copy which did nothing would not pass
    // the comparison below.
    a->opacityEnv[3].envelope = &envelope;
    a->textureOpacity[2] = 40;

    copyInstance(*a, *b);
    // Compares whole records, pointers and padding included, so the copy has to be byte for byte.
    EXPECT_EQ(std::memcmp(a.get(), b.get(), sizeof(MapperInstance)), 0);
    EXPECT_EQ(b->spectra[0], a->spectra[0]);
    EXPECT_EQ(b->opacityEnv[3].envelope, &envelope);

    // Writes through the copy and reads through the source. A deep copy would leave the source at
    // its default of 0 for this key.
    b->spectra[0]->alpha[keyIndex(1, 2)] = 77;
    EXPECT_EQ(a->spectra[0]->alpha[keyIndex(1, 2)], 77);
}

// Spectrum blocks can be shared between records, so destroying one record must not free the blocks
// it points to.
TEST(DestroyInstance, LeavesTheCopysBlocksUsable) {
    InstancePtr a = makeInstance();
    const InstancePtr b = makeInstance();
    copyInstance(*a, *b);
    // Runs destroyInstance through the smart pointer's deleter while the other record still points
    // to the same block.
    a.reset();
    // The block belongs to the surviving copy too; reading and writing it must stay valid.
    b->spectra[0]->position[0] = 55;
    EXPECT_EQ(b->spectra[0]->position[0], 55);
    // The default written at creation must survive as well, not just memory that can still be
    // written.
    EXPECT_EQ(b->spectra[0]->alpha[0], 255);
}

// The expected content of one descriptor: its place in the static table, its title, and a name
// with minimum and maximum for each value of the envelope.
struct DescriptorCase {
    int index;
    const char *title;
    std::vector<std::tuple<std::string, float, float>> entries;
};

// The order of the table matters as much as its content. Indices 0 to 6 are the settings
// envelopes, and from 7 on there is one per channel in channel order, so channel c is at 7 + c:
// specular, channel 3, is at 10.
TEST(EnvelopeDescriptors, TitlesEntriesAndRanges) {
    const DescriptorCase cases[] = {
        {0, "Envelope: Texture Opacity", {{"Texture Opacity", 0, 100}}},
        {1, "Envelope: Edge Opacity", {{"Edge Opacity", 0, 100}}},
        {2, "Envelope: Edge Threshold", {{"Edge Threshold", 0, 1}}},
        {3,
         "Envelope: Texture Velocity",
         {{"X Velocity", -0.1f, 0.1f}, {"Y Velocity", -0.1f, 0.1f}, {"Z Velocity", -0.1f, 0.1f}}},
        {4, "Envelope: Image Warp", {{"Horizontal Warp", -100, 100}, {"Vertical Warp", -100, 100}}},
        {5,
         "Envelope: Color Adjustment",
         {{"Brightness", -100, 100},
          {"Contrast", -100, 100},
          {"Hue", -360, 360},
          {"Saturation", -100, 100},
          {"Lightness", -100, 100}}},
        {6, "Envelope: Spectrum Morph", {{"Spectrum Morph", 0, 4}}},
        {7, "Envelope: Color Morph", {{"Color Morph", 0, 4}}},
        {8, "Envelope: Luminosity", {{"Luminosity", 0, 100}}},
        {9, "Envelope: Diffuse", {{"Difuse", 0, 100}}},
        {10, "Envelope: Specular", {{"Specular", 0, 100}}},
        {11, "Envelope: Reflectivity", {{"Reflectivity", 0, 100}}},
        {12, "Envelope: Transparency", {{"Transparency", 0, 100}}},
    };
    for (const DescriptorCase &expected : cases) {
        const host::EnvelopeDescriptor &d = envelopeDescriptors[expected.index];
        SCOPED_TRACE(expected.title);
        // The static descriptor carries no services of its own.
        EXPECT_EQ(d.services, nullptr);
        EXPECT_STREQ(d.title, expected.title);
        // Has to stop the test on a mismatch, because the loop would otherwise compare a null name
        // with a string, which is undefined.
        ASSERT_EQ(entryCount(d), static_cast<int>(expected.entries.size()));
        for (std::size_t k = 0; k < expected.entries.size(); ++k) {
            EXPECT_EQ(d.entries[k].name, std::get<0>(expected.entries[k]));
            // The limits are exact float values: -0.1f is the same literal type on both sides, so
            // no tolerance is needed.
            EXPECT_EQ(d.entries[k].minimum, std::get<1>(expected.entries[k]));
            EXPECT_EQ(d.entries[k].maximum, std::get<2>(expected.entries[k]));
        }
        // The places after the last entry must be empty too. Velocity, for example, uses three
        // entries, and from the fourth on the name is null and the range zero.
        for (int k = entryCount(d); k < host::kMaxEnvelopeValues; ++k) {
            EXPECT_EQ(d.entries[k].name, nullptr);
            EXPECT_EQ(d.entries[k].minimum, 0.0f);
            EXPECT_EQ(d.entries[k].maximum, 0.0f);
        }
    }
}

}  // namespace
}  // namespace velluto
