// Paste against the field table: every per-channel field of the source is given a value unlike
// the target's, and each channel images of its own; after Paste and a tab switch the target
// must hold the source's value in each of them, and no other channel may have changed. The
// panel runs on the stand-in host's panel services, driven through PanelView.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "panel/control_ids.h"
#include "record/field_table.h"
#include "stand_in_panel_fixture.h"

namespace velluto {
namespace {

// A value for one element of `f`, inside its range, that differs with `seed`; flags and
// choices step away from the value they hold, so two seeds never give the same element.
struct ElementScrambler {
    int seed;

    void integers(std::int32_t *v, int n, const RecordField &f) const {
        const double span = f.maximum - f.minimum + 1;
        for (int i = 0; i < n; ++i) {
            const double offset = (seed * 7 + i * 3 + 1) % static_cast<int>(span > 50 ? 50 : span);
            v[i] = static_cast<std::int32_t>(f.minimum + offset);
        }
    }
    void scramble(const RecordField &f, MapperInstance &m, int c) const {
        void *at = f.at(m, c);
        switch (f.kind) {
            case FieldKind::Flag:
            case FieldKind::SmallFlag:
            case FieldKind::FlagPair:
            case FieldKind::Choice:
            case FieldKind::SmallChoice:
            case FieldKind::KeyBytes:
                stepChoices(f, at);
                break;
            case FieldKind::Integer:
            case FieldKind::IntegerPair:
                integers(static_cast<std::int32_t *>(at),
                         static_cast<int>(f.elementBytes / sizeof(std::int32_t)), f);
                break;
            case FieldKind::Number:
            case FieldKind::Vector: {
                auto *v = static_cast<double *>(at);
                const int n = static_cast<int>(f.elementBytes / sizeof(double));
                for (int i = 0; i < n; ++i) v[i] = 0.125 * (seed + 1) + 0.015625 * i;
                break;
            }
            default:  // names follow the images and objects, which the cases set themselves
                break;
        }
    }
    // A step of 1..count - 1: never back to the value held.
    int step(int i, int count) const { return 1 + (seed + i) % (count - 1); }
    // Flags, choices and key bytes: another value within the field's range (or labels).
    void stepChoices(const RecordField &f, void *at) const {
        const bool bytes = f.kind == FieldKind::SmallFlag || f.kind == FieldKind::SmallChoice ||
                           f.kind == FieldKind::FlagPair || f.kind == FieldKind::KeyBytes;
        int count = 2;  // flags
        if (f.labels != nullptr) count = f.labels->count;
        if (f.kind == FieldKind::KeyBytes)
            count = f.maximum < 255 ? static_cast<int>(f.maximum) + 1 : 256;
        const int n = bytes ? static_cast<int>(f.elementBytes)
                            : static_cast<int>(f.elementBytes / sizeof(std::int32_t));
        for (int i = 0; i < n; ++i) {
            if (bytes) {
                auto *v = static_cast<std::uint8_t *>(at);
                v[i] = static_cast<std::uint8_t>((v[i] + step(i, count)) % count);
            } else {
                auto *v = static_cast<std::int32_t *>(at);
                v[i] = (v[i] + step(i, count)) % count;
            }
        }
    }
};

std::vector<unsigned char> elementBytes(const RecordField &f, MapperInstance &m, int c) {
    const auto *at = static_cast<const unsigned char *>(f.at(m, c));
    return {at, at + f.elementBytes};
}

bool comparedThroughTheTable(const RecordField &f) {
    return f.perChannel && f.kind != FieldKind::Text;
}

struct PasteCase {
    const char *label;
    int source, target;
};

class PasteFields : public StandInPanelCases<PasteCase> {
  protected:
    // Each channel's fields scrambled with a seed of its own; the source's start from the
    // target's and step away, so that every element tells the two apart.
    void scrambleChannels(int source, int target) {
        MapperInstance &m = *instance_;
        for (int c = 0; c < kChannelCount; ++c) {
            if (c != source) scrambleChannel(m, c, c);
        }
        if (source != target) {
            for (const RecordField &f : kRecordFields) {
                if (comparedThroughTheTable(f)) {
                    std::memcpy(f.at(m, source), f.at(m, target), f.elementBytes);
                }
            }
        }
        scrambleChannel(m, source, kChannelCount);
        giveImages();
    }
    // Each channel its own texture and alpha image, sized as its size fields say (the panel
    // reads the sizes from the images when it opens), so that Paste's copy of the handles is
    // seen as well as that of the sizes.
    void giveImages() {
        MapperInstance &m = *instance_;
        for (int c = 0; c < kChannelCount; ++c) {
            const std::string channel = std::to_string(c);
            m.textureImage[c] = addGradient(("texture" + channel).c_str(), m.textureImageWidth[c],
                                            m.textureImageHeight[c]);
            m.alphaImage[c] = addGradient(("alpha" + channel).c_str(), m.alphaImageWidth[c],
                                          m.alphaImageHeight[c]);
        }
    }
    static void scrambleChannel(MapperInstance &m, int c, int seed) {
        const ElementScrambler scrambler{seed};
        for (const RecordField &f : kRecordFields) {
            if (comparedThroughTheTable(f)) scrambler.scramble(f, m, c);
        }
        // Image sizes an image can have, apart for every seed and side.
        m.textureImageWidth[c] = 8 + seed;
        m.textureImageHeight[c] = 16 + seed;
        m.alphaImageWidth[c] = 24 + seed;
        m.alphaImageHeight[c] = 32 + seed;
        // The tone tables travel with brightness and contrast; they are not stored fields.
        for (int t = 0; t < kTargetCount; ++t) {
            for (int i = 0; i < 256; ++i) {
                m.brightnessTable[c][t][i] = static_cast<std::uint8_t>(i + seed * 11 + t);
                m.contrastTable[c][t][i] = static_cast<std::uint8_t>(255 - i - seed * 5 - t);
            }
        }
    }
};

TEST_P(PasteFields, TheTargetTakesEverySourceFieldAndNoOtherChannelChanges) {
    const PasteCase c = GetParam();
    MapperInstance &m = *instance_;
    scrambleChannels(c.source, c.target);
    m.hue = 30;
    m.lightness = -20;
    m.saturation = 10;
    m.hueTable[5] = 200;
    // Every field must tell the source from every other channel, or a field left out of
    // Paste could pass.
    for (const RecordField &f : kRecordFields) {
        if (comparedThroughTheTable(f) && c.source != c.target) {
            EXPECT_NE(elementBytes(f, m, c.target), elementBytes(f, m, c.source)) << f.name;
        }
    }
    if (c.source != c.target) {
        EXPECT_NE(m.textureImage[c.target], m.textureImage[c.source]);
        EXPECT_NE(m.alphaImage[c.target], m.alphaImage[c.source]);
    }
    InstancePtr before = makeInstance();
    std::memcpy(before.get(), instance_.get(), sizeof(MapperInstance));

    panelState().currentChannel = c.source;
    open([&](hostsim::PanelView &view) {
        view.click(kCopyButton);
        if (c.target != c.source) view.pick(kTabRow, c.target);
        view.click(kPasteButton);
        // The page shows what was pasted, the Alpha Size button included.
        EXPECT_EQ(view.integer(kAlphaSizeButton), before->alphaSizeEnable[c.source]);
        // The next tab switch stores the page into the target.
        view.pick(kTabRow, c.target == kDiffuse ? kSpecular : kDiffuse);
        view.ok();
    });

    for (const RecordField &f : kRecordFields) {
        if (!comparedThroughTheTable(f)) continue;
        for (int ch = 0; ch < kChannelCount; ++ch) {
            SCOPED_TRACE(std::string(f.name) + " of channel " + std::to_string(ch));
            const int from = ch == c.target ? c.source : ch;
            EXPECT_EQ(elementBytes(f, m, ch), elementBytes(f, *before, from));
        }
    }
    for (int ch = 0; ch < kChannelCount; ++ch) {
        const int from = ch == c.target ? c.source : ch;
        SCOPED_TRACE("images and tone tables of channel " + std::to_string(ch));
        EXPECT_EQ(m.textureImage[ch], before->textureImage[from]);
        EXPECT_EQ(m.alphaImage[ch], before->alphaImage[from]);
        EXPECT_EQ(std::memcmp(m.brightnessTable[ch], before->brightnessTable[from],
                              sizeof m.brightnessTable[ch]),
                  0);
        EXPECT_EQ(std::memcmp(m.contrastTable[ch], before->contrastTable[from],
                              sizeof m.contrastTable[ch]),
                  0);
    }
    // Hue, lightness and saturation belong to the Color channel's image: only a paste into
    // Color from another channel resets them.
    const bool reset = c.target == kColor && c.source != kColor;
    EXPECT_EQ(m.hue, reset ? 0 : 30);
    EXPECT_EQ(m.lightness, reset ? 0 : -20);
    EXPECT_EQ(m.saturation, reset ? 0 : 10);
    EXPECT_EQ(m.hueTable[5], reset ? 5 : 200);
}

INSTANTIATE_TEST_SUITE_P(Channels, PasteFields,
                         testing::Values(PasteCase{"DiffuseToSpecular", kDiffuse, kSpecular},
                                         PasteCase{"LuminosityToColor", kLuminosity, kColor},
                                         PasteCase{"ColorToTransparency", kColor, kTransparency},
                                         PasteCase{"ColorOntoItself", kColor, kColor},
                                         PasteCase{"SpecularOntoItself", kSpecular, kSpecular}),
                         [](const testing::TestParamInfo<PasteCase> &param) {
                             return std::string(param.param.label);
                         });

}  // namespace
}  // namespace velluto
