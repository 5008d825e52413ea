// The alpha spectrum editor on the stand-in panel services: layout and decorations, the ramp
// and its markers pixel by pixel, swatches, the key handlers, block insertion and deletion,
// "<" and ">", the tab row, and what OK and Cancel keep.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "panel/envelope_buttons.h"
#include "panel/spectrum/spectrum_editor.h"
#include "panel/spectrum/spectrum_editor_state.h"
#include "record/labels.h"
#include "services/panel_state.h"
#include "sub_panel_fixture.h"

using namespace velluto;
using hostsim::ControlState;
using hostsim::PanelView;
using testsupport::controlNamed;
using testsupport::Rgb;

namespace {

// The ramp canvas at (30, 100) has no label: it draws from there, inside its border.
constexpr int kRampX = 30 + hostsim::look::kCanvasBorder;
constexpr int kRampY = 100 + hostsim::look::kCanvasBorder;
// Tests that check marks must leave this key alone: `setKeys` on Transparency would overwrite the
// letter.
constexpr int kMarkChannel = kTransparency;  // blocks are told apart by this key's alpha
constexpr int kMarkKey = 5;

const Rgb kBackground = testsupport::colorOf(host::kColorBackground);
const Rgb kTextColor = testsupport::colorOf(host::kColorText);
// The right edge of a canvas's sunken frame.
const Rgb kSwatchFrame = hostsim::look::kHighlight;

// Pixels of the w x h box at (x0, y0) that differ from want(x, y); the first few are reported.
int mismatches(PanelView &panel, int x0, int y0, int w, int h,
               const std::function<Rgb(int, int)> &want) {
    // Every differing pixel is counted, but the `&&` lets only the first three print, so a wholly
    // wrong ramp does not flood the log.
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgb got = panel.pixel(x0 + x, y0 + y), expected = want(x, y);
            if (!(got == expected) && wrong++ < 3) {
                ADD_FAILURE() << "(" << x << ", " << y << "): " << got << " instead of "
                              << expected;
            }
        }
    }
    return wrong;
}

// Position is a percentage from 0 to 100, alpha a byte from 0 to 255, and active 0 or 1.
struct Key {
    int position, alpha, active;
};

class SpectrumEditor : public SubPanelTest {
  protected:
    // Gives both records the blocks named by `marks`, shared as the settings panel shares them.
    void giveBlocks(const char *marks) {
        // The instance's blocks are filled first and their pointers then copied, so both lists
        // name the same blocks. An edit through the working copy is therefore visible through the
        // instance, while the two counts stay separate.
        MapperInstance &in = instance();
        for (int b = 0; marks[b] != '\0'; ++b) {
            if (b > 0) in.spectra[b] = allocateSpectrumBlock();
            // The new block starts as a copy of block 0, so blocks differ in nothing but their
            // mark until a test calls `setKeys`.
            if (b > 0) *in.spectra[b] = *in.spectra[0];
            in.spectra[b]->alpha[keyIndex(kMarkChannel, kMarkKey)] =
                static_cast<std::uint8_t>(marks[b]);
            in.spectrumCount = b + 1;
        }
        workingCopy().spectrumCount = in.spectrumCount;
        for (int b = 0; b < in.spectrumCount; ++b) workingCopy().spectra[b] = in.spectra[b];
    }
    // Takes the record as an argument because the working copy and the instance can list different
    // numbers of the same blocks.
    std::string marks(const MapperInstance &m) const {
        std::string s;
        for (int b = 0; b < m.spectrumCount; ++b) {
            s += static_cast<char>(m.spectra[b]->alpha[keyIndex(kMarkChannel, kMarkKey)]);
        }
        return s;
    }
    // `keys` must hold an entry for every key of the channel, since the loop reads
    // `kKeysPerChannel` of them whatever the vector's size. With shared blocks the instance sees
    // the change too.
    void setKeys(int block, int channel, const std::vector<Key> &keys) {
        SpectrumBlock &b = *workingCopy().spectra[block];
        for (int k = 0; k < kKeysPerChannel; ++k) {
            b.position[keyIndex(channel, k)] = static_cast<std::uint8_t>(keys[k].position);
            b.alpha[keyIndex(channel, k)] = static_cast<std::uint8_t>(keys[k].alpha);
            b.active[keyIndex(channel, k)] = static_cast<std::uint8_t>(keys[k].active);
        }
    }
    // The script has to be set before this call: it runs while the editor is open, and its return
    // value closes the panel, 1 for OK and 0 for Cancel.
    void openOn(int channel) {
        panelState().currentChannel = channel;
        openSpectrumEditor();
    }
    // The tab row, two popups and the ramp take indices 0 to 3. Key 2's alpha slider is thus 4 + 4
    // x 2 + 2 = 14. A control added before the key rows would shift all of these.
    static int keyControl(int k, int column) {
        // Each key row adds position slider, swatch, alpha slider, active box after the ramp.
        return 4 + 4 * k + column;
    }
    static int position(const PanelView &, int k) { return keyControl(k, 0); }
    static int swatch(const PanelView &, int k) { return keyControl(k, 1); }
    static int alpha(const PanelView &, int k) { return keyControl(k, 2); }
    static int active(const PanelView &, int k) { return keyControl(k, 3); }
    static std::string keyNumber(const PanelView &p) { return p.text(controlNamed(p, "Key No.")); }
    // Any column would do, as a ramp row has one grey across its width. Row 0 is the top, which is
    // position 100.
    static Rgb rampPixel(PanelView &p, int row) { return p.pixel(kRampX + 5, kRampY + row); }
    static bool press(PanelView &p, const char *button) { return p.click(controlNamed(p, button)); }
};

// ---- Layout and decorations

TEST_F(SpectrumEditor, LayoutInCreationOrder) {
    // A starred entry gives the x where the label ends and the control itself begins. The others
    // give the x of the whole control.
    struct Expected {
        const char *label, *type;
        int x, y;
        bool starred;
    };
    std::vector<Expected> expected = {
        {"", "TabChoiceControl", 10, 7, false},
        {"Receive Spectrum Source from  ", "PopupControl", 220, 36, true},
        {"Spectrum Source Channel  ", "PopupControl", 220, 56, true},
        {"", "CanvasControl", 30, 100, false},
    };
    // The rows are 30 pixels apart, so key 5 starts at y = 140 + 150 = 290. The swatch sits one
    // pixel lower than its sliders.
    for (int k = 0; k < 6; ++k) {
        expected.push_back({"", "MiniSliderControl", 80, 140 + 30 * k, false});
        expected.push_back({"", "CanvasControl", 176, 141 + 30 * k, false});
        expected.push_back({"", "MiniSliderControl", 232, 140 + 30 * k, false});
        expected.push_back({"", "BoolControl", 350, 140 + 30 * k, false});
    }
    for (Expected e : std::vector<Expected>{{"Key No.", "InfoControl", 140, 350, true},
                                            {"<", "ButtonControl", 210, 350, true},
                                            {">", "ButtonControl", 230, 350, true},
                                            {"Add Key", "ButtonControl", 260, 350, true},
                                            {"Del Key", "ButtonControl", 320, 350, true},
                                            {"Morph Envelope", "BoolButtonControl", 390, 350, true},
                                            {"Dynamic Morph", "BoolControl", 500, 350, false}}) {
        expected.push_back(e);
    }
    script([&](PanelView &panel) {
        EXPECT_EQ(panel.title(), " Edit Alpha Spectrum");
        EXPECT_EQ(panel.width(), 640);
        EXPECT_EQ(panel.height(), 410);
        EXPECT_EQ(panel.controlCount(), 35);
        // Bounded by both counts, so a panel with too few controls fails the count above without
        // reading past its end. The total is 4 + 6 x 4 + 7 = 35.
        for (int i = 0; i < static_cast<int>(expected.size()) && i < panel.controlCount(); ++i) {
            SCOPED_TRACE(std::to_string(i) + " " + expected[i].label);
            EXPECT_EQ(panel.label(i), expected[i].label);
            EXPECT_STREQ(panel.typeName(i), expected[i].type);
            // Adding the label's width compares where the control begins, so the expected numbers
            // do not depend on how wide the text is.
            EXPECT_EQ(panel.control(i).x + (expected[i].starred ? panel.labelWidth(i) : 0),
                      expected[i].x);
            EXPECT_EQ(panel.control(i).y, expected[i].y);
        }
        const hostsim::Control &tab = panel.control(0);
        EXPECT_EQ(tab.choices.size(), 6u) << "six channels, then the list's end";
        for (std::size_t i = 0; i < 6 && i < tab.choices.size(); ++i) {
            EXPECT_EQ(tab.choices[i], channelName(static_cast<int>(i)));
        }
        EXPECT_EQ(tab.width, 0);
        const hostsim::Control &source = panel.control(1);
        EXPECT_EQ(source.choices, (std::vector<std::string>{"  Velluto  INPUT  ",
                                                            "  Chromavale  (MASTER Mode)  "}));
        EXPECT_EQ(source.width, 330);
        EXPECT_EQ(panel.control(2).width, 330);
        EXPECT_EQ(panel.control(3).width, 32);
        EXPECT_EQ(panel.control(3).height, 256);
        // The slider limits match what a block stores: percent for position, a full byte for
        // alpha.
        EXPECT_EQ(panel.control(position(panel, 2)).maximum, 100);
        EXPECT_EQ(panel.control(position(panel, 2)).width, 20);
        EXPECT_EQ(panel.control(alpha(panel, 2)).maximum, 255);
        EXPECT_EQ(panel.control(swatch(panel, 2)).width, 46);
        EXPECT_EQ(panel.control(swatch(panel, 2)).height, 15);
        EXPECT_EQ(panel.control(controlNamed(panel, "Key No.")).width, 8);
        EXPECT_EQ(panel.control(controlNamed(panel, "<")).width, 20);
        EXPECT_EQ(panel.control(controlNamed(panel, "Add Key")).width, 60);
        const int morph = controlNamed(panel, "Morph Envelope");
        // The button shares its handler with other panels' code, so the handler learns which
        // envelope to edit from the user data. That must be the working copy's slot, not the
        // instance's.
        EXPECT_EQ(panel.control(morph).event, &singleSlotEnvelopeButton);
        EXPECT_EQ(panel.control(morph).userData, &workingCopy().spectrumMorphEnv);
        // No other control carries user data.
        for (int c = 0; c < panel.controlCount(); ++c) {
            if (c != morph) {
                EXPECT_EQ(panel.control(c).userData, nullptr) << panel.label(c);
            }
        }
        return 0;
    });
    openOn(kDiffuse);
    // Checked after the editor has returned: a panel left alive, or a session pointer still set,
    // would reach into the next opening.
    EXPECT_EQ(panels_.livePanels(), 0u) << "the panel is destroyed";
    EXPECT_EQ(panelSession().subPanel, nullptr);
}

TEST_F(SpectrumEditor, DecorationsLinesAndCaptions) {
    script([&](PanelView &panel) {
        // The requests made while opening are counted first, so the last check can look for
        // exactly one more.
        const std::size_t tabDraws = panel.drawRequests(0).size();
        // Dropping what was recorded while opening leaves one redraw to inspect, and the counts of
        // three then mean three per redraw.
        panel.forgetDrawing();
        panel.redraw();  // as the host draws an uncovered panel: controls, then the panel's own
        const std::vector<hostsim::DrawnBorder> &borders = panel.bordersDrawn();
        EXPECT_EQ(borders.size(), 3u);
        // A plain return stands in for ASSERT, which needs a function returning void while this
        // script returns int. Without it the loop could index past the end.
        if (borders.size() != 3u) return 0;
        const hostsim::DrawnBorder lines[3] = {
            {0, 0, 30, 640, 0}, {0, 0, 90, 640, 0}, {0, 90, 346, 550, 0}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(borders[i].indent, lines[i].indent);
            EXPECT_EQ(borders[i].x, lines[i].x);
            EXPECT_EQ(borders[i].y, lines[i].y);
            EXPECT_EQ(borders[i].width, lines[i].width);
            EXPECT_EQ(borders[i].height, lines[i].height);
        }
        const std::vector<hostsim::DrawnText> &texts = panel.textsDrawn();
        EXPECT_EQ(texts.size(), 3u);
        if (texts.size() != 3u) return 0;
        const hostsim::DrawnText captions[3] = {{"Position", host::kColorText, 100, 115},
                                                {"Alpha Value", host::kColorText, 216, 115},
                                                {"Active", host::kColorText, 350, 115}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(texts[i].text, captions[i].text);
            EXPECT_EQ(texts[i].color, captions[i].color);
            EXPECT_EQ(texts[i].x, captions[i].x);
            EXPECT_EQ(texts[i].y, captions[i].y);
        }
        // The panel's own drawing asks for the tab row again, once per redraw.
        EXPECT_EQ(panel.drawRequests(0).size(), tabDraws + 1);
        return 0;
    });
    openOn(kColor);
}

TEST_F(SpectrumEditor, ANewInstanceShowsZeroOfZeroAndABlackRamp) {
    // Set in the working copy before opening, so the popups can be seen to start from it and not
    // from the instance.
    workingCopy().spectrumSource = 1;
    workingCopy().spectrumSourceChannel[kSpecular] = 4;
    script([&](PanelView &panel) {
        // The text is the current index and the last index, both from zero, so a single block
        // reads "0 / 0".
        EXPECT_EQ(keyNumber(panel), "0 / 0");
        EXPECT_EQ(mismatches(panel, kRampX, kRampY, 32, 256,
                             [](int, int) {
                                 return Rgb{0, 0, 0};
                             }),
                  0);
        // This strip to the left of the ramp is where the markers go, from 4 rows above it to 6
        // below. With no active key it must be plain background.
        EXPECT_EQ(
            mismatches(panel, kRampX - 8, kRampY - 4, 5, 266, [](int, int) { return kBackground; }),
            0);
        EXPECT_EQ(panel.integer(0), kSpecular);
        EXPECT_EQ(panel.integer(1), 1);
        EXPECT_EQ(panel.integer(2), 4);
        for (int k = 0; k < 6; ++k) {
            // The default keys run 100, 80, 60, 40, 20, 0, the first with alpha 255 and the rest
            // 0. All are inactive, hence the black ramp and the ghosted sliders.
            EXPECT_EQ(panel.integer(position(panel, k)), 100 - 20 * k);
            EXPECT_EQ(panel.integer(alpha(panel, k)), k == 0 ? 255 : 0);
            EXPECT_EQ(panel.integer(active(panel, k)), 0);
            EXPECT_EQ(panel.state(position(panel, k)), ControlState::ghosted);
            EXPECT_EQ(panel.state(alpha(panel, k)), ControlState::ghosted);
        }
        EXPECT_EQ(panel.integer(controlNamed(panel, "Dynamic Morph")), 1);
        EXPECT_EQ(panel.integer(controlNamed(panel, "Morph Envelope")), 0);
        return 0;
    });
    openOn(kSpecular);
}

TEST_F(SpectrumEditor, APanelTheHostCannotMakeDoesNothing) {
    // No script is set, because without a panel none would run. The opening must return with the
    // session's sub-panel still null.
    panels_.failPanelCreation();
    openOn(kColor);
    EXPECT_EQ(panelSession().subPanel, nullptr);
}

// ---- The ramp, pixel by pixel

struct RampCase {
    // `grey` gives the expected level for a row counted from the top, so it falls as the position
    // rises.
    const char *name;
    std::vector<Key> keys;
    std::function<int(int row)> grey;
};

class SpectrumRamp : public SpectrumEditor, public testing::WithParamInterface<RampCase> {};

// Integer division rounds the product down before it is subtracted: 100 gives row 0, 50 gives 255
// - 127 = 128, and 0 gives 255.
int rowOf(int position) {
    return 255 - position * 255 / 100;
}

TEST_P(SpectrumRamp, RowsAndMarkers) {
    const RampCase &p = GetParam();
    setKeys(0, kReflectivity, p.keys);
    script([&](PanelView &panel) {
        EXPECT_EQ(mismatches(panel, kRampX, kRampY, 32, 256,
                             [&](int, int row) {
                                 const int g = p.grey(row);
                                 return Rgb{g, g, g};
                             }),
                  0);
        // A triangle per active key points at its row; the rest of the column is cleared.
        std::vector<bool> marked(266, false);
        // Column j of a marker is 2j + 1 rows high: a tip one pixel high next to the ramp, and
        // nine rows at the far left. `marked` is offset by 4 so that a key at row 0, whose
        // triangle starts at row -4, still has a valid index.
        for (const Key &key : p.keys) {
            if (key.active != 1) continue;
            const int r = rowOf(key.position);
            for (int j = 0; j < 5; ++j) {
                for (int y = r - j; y <= r + j; ++y) {
                    EXPECT_EQ(panel.pixel(kRampX - 4 - j, kRampY + y), kTextColor);
                    marked[y + 4] = true;
                }
            }
        }
        // Only the leftmost column is checked for clearing. The triangles are tallest there, so
        // every row no triangle touches can be tested in it.
        for (int y = 0; y < 266; ++y) {
            if (!marked[y]) {
                EXPECT_EQ(panel.pixel(kRampX - 8, kRampY - 4 + y), kBackground) << y;
            }
        }
        return 0;
    });
    openOn(kReflectivity);
}

// An inactive key in the middle with an odd grey: if the ramp took it into account, the rows
// around 128 would come out wrong.
const Key kOff{50, 99, 0};

INSTANTIATE_TEST_SUITE_P(
    Examples, SpectrumRamp,
    testing::Values(
        // White at the top to black at the bottom; row 128 is (255 x 127 + 0 x 128) / 255.
        RampCase{"TwoKeysWhiteToBlack",
                 {{100, 255, 1}, kOff, kOff, kOff, kOff, {0, 0, 1}},
                 [](int row) { return 255 - row; }},
        // Two keys at 50: the one ordered first holds rows 0..127, the other 128..255.
        RampCase{"TwoKeysAtTheSamePosition",
                 {{100, 0, 0}, {50, 10, 1}, {60, 0, 0}, {50, 250, 1}, {20, 0, 0}, {0, 0, 0}},
                 [](int row) { return row < 128 ? 10 : 250; }},
        // Keys at 80, 40 and 10 given out of order, with an inactive key between.
        RampCase{"ThreeKeysInAnyOrder",
                 {{40, 100, 1}, {60, 0, 0}, {10, 30, 1}, kOff, {80, 200, 1}, kOff},
                 [](int row) {
                     // Position 80 is row 255 - 204 = 51, and the rows above it hold that key's
                     // alpha flat.
                     if (row < 51) return 200;
                     // Position 40 is row 153, so this stretch spans 102 rows. Halfway, at row
                     // 102, it gives (200 x 51 + 100 x 51) / 102 = 150.
                     if (row < 153) return (200 * (153 - row) + 100 * (row - 51)) / 102;
                     // Position 10 is row 230, 77 rows further on. Row 191 gives (100 x 39 + 30 x
                     // 38) / 77 = 65, rounded down.
                     if (row < 230) return (100 * (230 - row) + 30 * (row - 153)) / 77;
                     // Below the lowest active key its alpha holds to the bottom.
                     return 30;
                 }},
        RampCase{
            "OneKeyFlat", {kOff, kOff, kOff, {50, 128, 1}, kOff, kOff}, [](int) { return 128; }}),
    [](const testing::TestParamInfo<RampCase> &c) { return std::string(c.param.name); });

// Repeats one row of the white-to-black ramp on another channel with a literal result, so it does
// not lean on the formula in the parameterised case.
TEST_F(SpectrumEditor, RowOneHundredTwentyEightOfTheWhiteToBlackRampIs127) {
    setKeys(0, kColor, {{100, 255, 1}, kOff, kOff, kOff, kOff, {0, 0, 1}});
    script([&](PanelView &panel) {
        EXPECT_EQ(rampPixel(panel, 128), (Rgb{127, 127, 127}));
        return 0;
    });
    openOn(kColor);
}

// ---- Swatches and key handlers

Rgb swatchPixel(PanelView &panel, int swatch, int dx, int dy) {
    return panel.pixel(panel.originX(swatch) + dx, panel.originY(swatch) + dy);
}

TEST_F(SpectrumEditor, SwatchesShowEachKeysAlpha) {
    setKeys(0, kLuminosity,
            {{100, 10, 1}, {80, 60, 1}, {60, 110, 0}, {40, 160, 1}, {20, 210, 0}, {0, 250, 1}});
    script([&](PanelView &panel) {
        for (int k = 0; k < 6; ++k) {
            // Key 5 takes 10 off, because 10 + 50 x 5 = 260 would not fit in a byte; it gives 250,
            // as set above. Keys 2 and 4 are inactive and still show their alpha.
            const int a = 10 + 50 * k - (k == 5 ? 10 : 0);
            // With the loop below this reads the four corners of the 46 x 15 swatch, which shows
            // it is filled to its edges.
            for (int dy : {0, 14}) {
                for (int dx : {0, 45}) {
                    EXPECT_EQ(swatchPixel(panel, swatch(panel, k), dx, dy), (Rgb{a, a, a})) << k;
                }
            }
            // Past the swatch's 46 pixels: the canvas's own frame, as the stand-in draws it.
            EXPECT_EQ(swatchPixel(panel, swatch(panel, k), 46, 0), kSwatchFrame);
        }
        // One drag must both repaint the swatch and store the value in the block.
        EXPECT_TRUE(panel.drag(alpha(panel, 3), 77));
        EXPECT_EQ(swatchPixel(panel, swatch(panel, 3), 20, 7), (Rgb{77, 77, 77}));
        EXPECT_EQ(workingCopy().spectra[0]->alpha[keyIndex(kLuminosity, 3)], 77);
        EXPECT_FALSE(panel.drag(alpha(panel, 2), 5)) << "an inactive key's slider is ghosted";
        return 0;
    });
    openOn(kLuminosity);
}

TEST_F(SpectrumEditor, SwatchesFollowTheBlockShown) {
    // Blocks come before keys: `setKeys` on block 1 needs that block to exist, and `giveBlocks`
    // would copy block 0's keys into it.
    giveBlocks("PQ");
    setKeys(0, kLuminosity, {{100, 10, 1}, kOff, kOff, kOff, kOff, {0, 90, 1}});
    setKeys(1, kLuminosity, {{100, 200, 1}, kOff, kOff, kOff, kOff, {0, 150, 1}});
    script([&](PanelView &panel) {
        EXPECT_EQ(swatchPixel(panel, swatch(panel, 0), 20, 7), (Rgb{10, 10, 10}));
        // Stepping changes no value, so the new greys can only come from repainting the swatches
        // for the other block.
        EXPECT_TRUE(press(panel, ">"));
        EXPECT_EQ(swatchPixel(panel, swatch(panel, 0), 20, 7), (Rgb{200, 200, 200}));
        EXPECT_EQ(swatchPixel(panel, swatch(panel, 5), 20, 7), (Rgb{150, 150, 150}));
        EXPECT_TRUE(press(panel, "<"));
        EXPECT_EQ(swatchPixel(panel, swatch(panel, 5), 20, 7), (Rgb{90, 90, 90}));
        return 0;
    });
    openOn(kLuminosity);
}

TEST_F(SpectrumEditor, PositionAndAlphaRedrawTheRamp) {
    setKeys(0, kColor, {{100, 255, 1}, kOff, kOff, kOff, kOff, {0, 0, 1}});
    script([&](PanelView &panel) {
        // Moving the white key from 100 to 50 moves it from row 0 to row 128. Everything above it
        // then holds 255 flat.
        EXPECT_TRUE(panel.drag(position(panel, 0), 50));
        EXPECT_EQ(workingCopy().spectra[0]->position[keyIndex(kColor, 0)], 50);
        EXPECT_EQ(rampPixel(panel, 0), (Rgb{255, 255, 255}));
        EXPECT_EQ(rampPixel(panel, 127), (Rgb{255, 255, 255}));
        EXPECT_EQ(rampPixel(panel, 128), (Rgb{255, 255, 255}));  // the key's own row
        // With both active keys at 255 the lower half becomes white as well, down to the last row.
        EXPECT_TRUE(panel.drag(alpha(panel, 5), 255));
        EXPECT_EQ(rampPixel(panel, 255), (Rgb{255, 255, 255}));
        EXPECT_EQ(rampPixel(panel, 200), (Rgb{255, 255, 255}));
        return 0;
    });
    openOn(kColor);
}

// The string has one digit per block, in list order, each the stored active flag.
struct ActiveCase {
    int dynamicMorph;
    const char *activeInBlocks;  // after ticking key 2 of the editor channel in block 1
};

class SpectrumActive : public SpectrumEditor, public testing::WithParamInterface<ActiveCase> {};

TEST_P(SpectrumActive, FlagsFollowDynamicMorph) {
    const ActiveCase &c = GetParam();
    giveBlocks("PQR");
    // Clears the key in every block, so each digit read later comes from the click.
    for (int b = 0; b < 3; ++b) workingCopy().spectra[b]->active[keyIndex(kDiffuse, 2)] = 0;
    workingCopy().dynamicMorph = c.dynamicMorph;
    script([&](PanelView &panel) {
        // Moves to block 1, so that "010" can be told apart from a write that went to block 0 by
        // mistake.
        press(panel, ">");
        EXPECT_EQ(panel.state(position(panel, 2)), ControlState::ghosted);
        // With dynamic morph on, ticking the box sets the flag in all three blocks, "111". With it
        // off, only the block shown changes, "010". Either way the key's slider, swatch and alpha
        // slider wake up at once.
        EXPECT_TRUE(panel.click(active(panel, 2)));
        EXPECT_EQ(panel.state(position(panel, 2)), ControlState::shown);
        EXPECT_EQ(panel.state(swatch(panel, 2)), ControlState::shown);
        EXPECT_EQ(panel.state(alpha(panel, 2)), ControlState::shown);
        std::string flags;
        for (int b = 0; b < 3; ++b) {
            flags +=
                static_cast<char>('0' + workingCopy().spectra[b]->active[keyIndex(kDiffuse, 2)]);
        }
        EXPECT_EQ(flags, c.activeInBlocks);
        EXPECT_EQ(workingCopy().spectra[1]->active[keyIndex(kColor, 2)], 0) << "other channel";
        // The second click unticks the key and must ghost all three controls again.
        EXPECT_TRUE(panel.click(active(panel, 2)));
        EXPECT_EQ(panel.state(position(panel, 2)), ControlState::ghosted);
        EXPECT_EQ(panel.state(swatch(panel, 2)), ControlState::ghosted);
        EXPECT_EQ(panel.state(alpha(panel, 2)), ControlState::ghosted);
        return 0;
    });
    openOn(kDiffuse);
}

INSTANTIATE_TEST_SUITE_P(SharedOrNot, SpectrumActive,
                         testing::Values(ActiveCase{1, "111"}, ActiveCase{0, "010"}));

TEST_F(SpectrumEditor, DynamicMorphIsStoredAtOnce) {
    script([&](PanelView &panel) {
        // The box starts at 1, as the new-instance test shows, so one click gives 0. The value
        // goes to the working copy right away and not on OK.
        EXPECT_TRUE(panel.click(controlNamed(panel, "Dynamic Morph")));
        EXPECT_EQ(workingCopy().dynamicMorph, 0);
        return 0;
    });
    openOn(kColor);
    EXPECT_EQ(workingCopy().dynamicMorph, 0) << "Cancel keeps it";
}

// ---- Blocks

struct BlockCase {
    const char *name;
    const char *before;
    int forward;  // ">" presses before the action
    const char *button;
    const char *after;
    int current;
    const char *keyNumber;
};

class SpectrumBlocks : public SpectrumEditor, public testing::WithParamInterface<BlockCase> {};

// Adding moves to the copy just made, one past the block shown. Deleting stays at the same index
// unless that was the last block, in which case it steps back by one. "<" and ">" stop at the
// ends.
TEST_P(SpectrumBlocks, ButtonsShiftBlocksAndMoveTheCurrentOne) {
    const BlockCase &p = GetParam();
    giveBlocks(p.before);
    script([&](PanelView &panel) {
        for (int i = 0; i < p.forward; ++i) press(panel, ">");
        // A stale slider value shows that the controls were refreshed from the block.
        testsupport::holdInteger(panel, position(panel, 0), 3);
        press(panel, p.button);
        EXPECT_EQ(marks(workingCopy()), p.after);
        EXPECT_EQ(spectrumEditorState().currentBlock, p.current);
        EXPECT_EQ(keyNumber(panel), p.keyNumber);
        EXPECT_EQ(workingCopy().spectrumCount, static_cast<int>(std::string(p.after).size()));
        // 100 is key 0's default position, so it replaces the 3 whenever the controls are
        // refreshed, even by "<" at the start. Deleting the single block is excepted, because
        // nothing changes there.
        if (std::string(p.before).size() > 1 || std::string(p.button) != "Del Key") {
            EXPECT_EQ(panel.integer(position(panel, 0)), 100);
        }
        return 0;
    });
    openOn(kColor);
    // The blocks' contents are shared and have shifted already; the instance's count is still the
    // old one.
    EXPECT_EQ(instance().spectrumCount, static_cast<int>(std::string(p.before).size()))
        << "the instance's list changes only with the settings panel's commit";
}

INSTANTIATE_TEST_SUITE_P(
    Examples, SpectrumBlocks,
    testing::Values(BlockCase{"AddOnFirstOfThree", "PQR", 0, "Add Key", "PPQR", 1, "1 / 3"},
                    BlockCase{"AddOnLast", "PQR", 2, "Add Key", "PQRR", 3, "3 / 3"},
                    BlockCase{"AddOnSingle", "P", 0, "Add Key", "PP", 1, "1 / 1"},
                    BlockCase{"DeleteLastOfThree", "PQR", 2, "Del Key", "PQ", 1, "1 / 1"},
                    BlockCase{"DeleteFirstOfThree", "PQR", 0, "Del Key", "QR", 0, "0 / 1"},
                    BlockCase{"DeleteMiddle", "PQR", 1, "Del Key", "PR", 1, "1 / 1"},
                    BlockCase{"DeleteSingleDoesNothing", "P", 0, "Del Key", "P", 0, "0 / 0"},
                    BlockCase{"PreviousAtTheStart", "PQR", 0, "<", "PQR", 0, "0 / 2"},
                    BlockCase{"PreviousFromTheMiddle", "PQR", 1, "<", "PQR", 0, "0 / 2"},
                    BlockCase{"NextAtTheEnd", "PQR", 2, ">", "PQR", 2, "2 / 2"},
                    BlockCase{"NextFromTheStart", "PQ", 0, ">", "PQ", 1, "1 / 1"}),
    [](const testing::TestParamInfo<BlockCase> &c) { return std::string(c.param.name); });

TEST_F(SpectrumEditor, AddingToAFullListIsRefusedWithAMessage) {
    MapperInstance &wc = workingCopy();
    // Slot 0 already has its block, so allocation starts at 1. The new blocks go into the working
    // copy alone, and the instance does not list them.
    for (int b = 1; b < kSpectrumCapacity; ++b) wc.spectra[b] = allocateSpectrumBlock();
    wc.spectrumCount = kSpectrumCapacity;
    SpectrumBlock *const *before = wc.spectra;
    // Copied by value, since comparing the array with itself afterwards would prove nothing.
    std::vector<SpectrumBlock *> pointers(before, before + kSpectrumCapacity);
    script([&](PanelView &panel) {
        press(panel, "Add Key");
        // The last index is 1023, so the capacity is 1024, the number the message must mention.
        // The current block stays at 0, unlike after a successful add.
        EXPECT_EQ(keyNumber(panel), "0 / 1023");
        EXPECT_EQ(spectrumEditorState().currentBlock, 0);
        return 0;
    });
    openOn(kColor);
    EXPECT_EQ(wc.spectrumCount, kSpectrumCapacity);
    EXPECT_EQ(std::vector<SpectrumBlock *>(wc.spectra, wc.spectra + kSpectrumCapacity), pointers);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].first, "Cannot add a spectrum key");
    EXPECT_NE(messages_[0].second.find("1024"), std::string::npos);
}

// Under the address sanitizer: a block made and dropped in this panel is released, one the
// instance lists stays readable.
TEST_F(SpectrumEditor, DroppedBlocksAreReleasedOnlyWhenTheInstanceDoesNotListThem) {
    giveBlocks("PQR");
    script([&](PanelView &panel) {
        // The copy lands at index 1 and becomes current, so both deletions work there. The
        // contents go P P Q R, then P Q R, then P R.
        press(panel, "Add Key");  // P P Q R, a new block at the end
        press(panel, "Del Key");  // drops that new block
        press(panel, "Del Key");  // drops R's block, which the instance lists
        return 1;
    });
    openOn(kColor);
    EXPECT_EQ(marks(workingCopy()), "PR");
    // The last deletion copied R down into the second block and took the third off the working
    // copy's list. The instance lists all three still, and the third holds R, so this reads memory
    // that must not have been released.
    EXPECT_EQ(marks(instance()), "PRR") << "contents shift in place through the shared blocks";
}

// ---- Tab row, source popups, OK and Cancel

TEST_F(SpectrumEditor, TheTabKeepsTheBlockAndStoresTheSourceChannelLeft) {
    giveBlocks("PQ");
    // One active key gives a flat ramp, so after the switch every row must show its alpha of 1.
    setKeys(1, kSpecular, {{90, 1, 1}, kOff, kOff, kOff, kOff, kOff});
    script([&](PanelView &panel) {
        press(panel, ">");
        // The popup alone does not store the choice. Leaving the channel through the tab does, and
        // it must be filed under Color, the channel being left, not under Specular.
        EXPECT_TRUE(panel.pick(2, 3));  // the source channel shown for Color
        EXPECT_TRUE(panel.pick(0, kSpecular));
        EXPECT_EQ(spectrumEditorState().currentBlock, 1);
        EXPECT_EQ(spectrumEditorState().editorChannel, kSpecular);
        EXPECT_EQ(workingCopy().spectrumSourceChannel[kColor], 3);
        EXPECT_EQ(panel.integer(2), kSpecular) << "the Specular channel's own source";
        EXPECT_EQ(panel.integer(position(panel, 0)), 90);
        EXPECT_EQ(rampPixel(panel, 0), (Rgb{1, 1, 1}));
        // The editor keeps a channel of its own; the settings panel would otherwise come back on a
        // different channel than it was left on.
        EXPECT_EQ(panelState().currentChannel, kColor) << "the settings panel's channel stays";
        return 0;
    });
    openOn(kColor);
    EXPECT_EQ(workingCopy().spectrumSourceChannel[kColor], 3) << "Cancel does not undo it";
}

TEST_F(SpectrumEditor, OkStoresTheTwoSourcePopupsAndCancelDiscardsThem) {
    for (const int ok : {0, 1}) {
        SCOPED_TRACE(ok);
        // Reset in each round, because the working copy outlives the opening and would carry one
        // round's result into the next.
        workingCopy().spectrumSource = 0;
        workingCopy().spectrumSourceChannel[kDiffuse] = kDiffuse;
        script([&](PanelView &panel) {
            // Both popups are changed without switching tabs, so nothing is stored on the way and
            // the answer alone decides.
            panel.pick(1, 1);
            panel.pick(2, kLuminosity);
            return ok;
        });
        openOn(kDiffuse);
        EXPECT_EQ(workingCopy().spectrumSource, ok ? 1 : 0);
        EXPECT_EQ(workingCopy().spectrumSourceChannel[kDiffuse], ok ? kLuminosity : kDiffuse);
    }
}

TEST_F(SpectrumEditor, EachOpeningStartsOnBlockZeroAndTheSettingsPanelsChannel) {
    giveBlocks("PQR");
    // Two scripts are queued, one per opening, and run in that order.
    script([&](PanelView &panel) {
        press(panel, ">");
        panel.pick(0, kTransparency);
        return 1;
    });
    // The first opening leaves block 1 and Transparency behind in the editor state. Starting at "0
    // / 2" on Luminosity shows that opening overwrites both.
    script([&](PanelView &panel) {
        EXPECT_EQ(keyNumber(panel), "0 / 2");
        EXPECT_EQ(panel.integer(0), kLuminosity);
        return 0;
    });
    openOn(kColor);
    // Read between the two openings: closing does not reset the state, so the reset must happen
    // when the editor opens.
    EXPECT_EQ(spectrumEditorState().currentBlock, 1) << "kept as module state";
    EXPECT_EQ(spectrumEditorState().editorChannel, kTransparency);
    openOn(kLuminosity);
}

}  // namespace
