// Channel pages: values between the controls and the working copy, the tab switch, and the
// show, hide and ghost rules.
#include <gtest/gtest.h>

#include "panel/control_ids.h"
#include "stand_in_panel_fixture.h"

namespace velluto {
namespace {

using Int32Field = std::int32_t (MapperInstance::*)[kChannelCount];

struct IntPageField {
    ControlId control;
    Int32Field field;
};

// The position in this table decides the test value: the 22 entries get 11 to 32. The loops that
// write and check them must therefore run through the table in the same order.
constexpr IntPageField kIntFields[] = {
    {kCompositeModePopup, &MapperInstance::compositeMode},
    {kTextureTypePopup, &MapperInstance::textureType},
    {kTextureOpacitySlider, &MapperInstance::textureOpacity},
    {kInvertEdgeBox, &MapperInstance::invertEdge},
    {kEdgeOpacitySlider, &MapperInstance::edgeOpacity},
    {kNegativeImageBox, &MapperInstance::negativeImage},
    {kNegativeAlphaBox, &MapperInstance::negativeAlpha},
    {kPixelBlendingBox, &MapperInstance::pixelBlending},
    {kWidthRepeatBox, &MapperInstance::widthRepeat},
    {kHeightRepeatBox, &MapperInstance::heightRepeat},
    {kIgnoreImageBox, &MapperInstance::ignoreImage},
    {kFixedValueSlider, &MapperInstance::fixedValue},
    {kWorldCoordsBox, &MapperInstance::worldCoords},
    {kTextureAxisChoice, &MapperInstance::textureAxis},
    {kAntialiasingBox, &MapperInstance::antialiasing},
    {kFlipImageHBox, &MapperInstance::flipImageH},
    {kFlipImageVBox, &MapperInstance::flipImageV},
    {kFlipAlphaHBox, &MapperInstance::flipAlphaH},
    {kFlipAlphaVBox, &MapperInstance::flipAlphaV},
    {kWarpSourcePopup, &MapperInstance::warpSource},
    {kWarpHSlider, &MapperInstance::warpH},
    {kWarpVSlider, &MapperInstance::warpV},
};

// A page other than the first, so code that always used channel 0 would fail.
constexpr int kPage = kSpecular;

using PanelTest = StandInPanelTest;
using testsupport::holdInteger;
using testsupport::holdItem;
using testsupport::holdNumber;
using testsupport::holdNumbers;

// Added to each integer field's value: every slider stays within its range.
constexpr int kChange = 50;

TEST_F(PanelTest, APageShowsEveryFieldOfItsChannelAndReadsItBack) {
    MapperInstance &m = *instance_;
    // Consecutive values make each field different, so two swapped controls are noticed. Even the
    // boxes are expected to hold such a value as it is, not as 0 or 1.
    int seed = 11;
    for (const IntPageField &f : kIntFields) (m.*f.field)[kPage] = seed++;
    m.useAlphaSpectrum[kPage] = 1;
    // The two sides get opposite values to show that image and alpha are not mixed up.
    m.adjustColor[kPage][0] = 1;
    m.adjustColor[kPage][1] = 0;
    m.edgeThreshold[kPage] = 0.25;
    m.widthWrap[kPage] = 1.5;
    m.heightWrap[kPage] = 2.5;
    // The vectors get 1 to 3, 4 to 6 and 7 to 9, so no component repeats and the last velocity
    // component is 9.
    for (int k = 0; k < 3; ++k) {
        m.textureSize[kPage][k] = 1 + k;
        m.textureCenter[kPage][k] = 4 + k;
        m.textureVelocity[kPage][k] = 7 + k;
    }
    const host::ItemHandle ball = host_.scene().addObject("Ball");
    m.referenceObject[kPage] = ball;
    // Must be set before open(), which fills the controls from the current channel.
    panelState().currentChannel = kPage;
    open([&](PanelView &view) {
        int expected = 11;
        for (const IntPageField &f : kIntFields) {
            EXPECT_EQ(view.integer(f.control), expected++) << view.label(f.control);
        }
        EXPECT_EQ(view.integer(kUseAlphaSpectrumBox), 1);
        EXPECT_EQ(view.integer(kAdjustColorImageBox), 1);
        EXPECT_EQ(view.integer(kAdjustColorAlphaBox), 0);
        EXPECT_EQ(view.number(kEdgeThresholdField), 0.25);
        EXPECT_EQ(view.number(kHeightWrapField), 2.5);
        EXPECT_EQ(view.numbers(kTextureVelocityVector)[2], 9.0);
        EXPECT_EQ(view.item(kReferenceObjectList), ball);
        // New values (the sliders' within their ranges); the byte fields keep the low byte of
        // what the control holds.
        for (const IntPageField &f : kIntFields) {
            // Adds to what the control holds, so the first entry goes from 11 to 61 and the last
            // from 32 to 82.
            holdInteger(view, f.control, view.integer(f.control) + kChange);
        }
        // The low byte of 0x100 is 0, so a nonzero control value still stores 0. For 0x201 it is
        // 1.
        holdInteger(view, kUseAlphaSpectrumBox, 0x100);
        holdInteger(view, kAdjustColorAlphaBox, 0x201);
        holdNumber(view, kEdgeThresholdField, 0.75);
        holdNumber(view, kWidthWrapField, 3.0);
        std::array<double, 3> size = view.numbers(kTextureSizeVector);
        // Changes one component of the vector that was read, so the other two go back as they
        // were.
        size[1] = -2.0;
        holdNumbers(view, kTextureSizeVector, size);
        // Choosing no object has to clear both the handle and the stored name.
        holdItem(view, kReferenceObjectList, nullptr);
        view.ok();
    });
    // Starts at 61 and counts up in table order, matching the values set in the callback.
    int expected = 11 + kChange;
    for (const IntPageField &f : kIntFields) EXPECT_EQ((m.*f.field)[kPage], expected++);
    EXPECT_EQ(m.useAlphaSpectrum[kPage], 0);
    EXPECT_EQ(m.adjustColor[kPage][1], 1);
    EXPECT_EQ(m.edgeThreshold[kPage], 0.75);
    EXPECT_EQ(m.widthWrap[kPage], 3.0);
    EXPECT_EQ(m.textureSize[kPage][1], -2.0);
    EXPECT_EQ(m.referenceObject[kPage], nullptr);
    EXPECT_STREQ(m.referenceObjectName[kPage], "");
}

TEST_F(PanelTest, ReadBackNamesTheObjectTheListShows) {
    host_.scene().addObject("Ball");
    // The name is longer than the field in the record, so the stored copy is cut to 79 characters.
    // The other object is there so that the right one has to be picked from the list.
    const host::ItemHandle lamp = host_.scene().addObject(std::string(100, 'L'));
    open([&](PanelView &view) {
        holdItem(view, kReferenceObjectList, lamp);
        view.ok();
    });
    EXPECT_EQ(instance_->referenceObject[kColor], lamp);
    EXPECT_EQ(std::string(instance_->referenceObjectName[kColor]), std::string(79, 'L'));
}

TEST_F(PanelTest, ATabSwitchStoresThePageIntoTheChannelShownBefore) {
    instance_->compositeMode[kDiffuse] = 3;
    instance_->compositeMode[kSpecular] = 9;
    panelState().currentChannel = kDiffuse;
    open([](PanelView &view) {
        holdInteger(view, kCompositeModePopup, 6);  // no handler: lives in the control
        // The switch has to store the 6 into Diffuse before it loads Specular's 9. In the reverse
        // order the 6 would be lost, or the 9 would end up in the wrong channel.
        EXPECT_TRUE(view.pick(kTabRow, kSpecular));
        EXPECT_EQ(view.integer(kCompositeModePopup), 9);
        EXPECT_EQ(view.integer(kTabRow), kSpecular);
        ASSERT_FALSE(view.drawRequests(kTextureTypePopup).empty());
        // The popup must be redrawn as part of the switch, since the new page can hold another
        // type.
        EXPECT_EQ(view.drawRequests(kTextureTypePopup).back(), host::kDrawRefresh);
        view.ok();
    });
    EXPECT_EQ(instance_->compositeMode[kDiffuse], 6);
    EXPECT_EQ(instance_->compositeMode[kSpecular], 9);
}

// One texture type with the controls it shows and the axis it sets.
struct ProjectionCase {
    int textureType;
    bool axis, widthRepeat, heightRepeat, widthWrap, heightWrap, size;
    int axisAfterChoice;  // the axis the popup's handler leaves, starting from X
};

// In every row a wrap field is shown exactly where the repeat box for the same direction is
// hidden. Type 1, for example, hides width repeat and shows width wrap, but keeps height repeat.
constexpr ProjectionCase kProjections[] = {
    {0, true, true, true, false, false, true, 2},  {1, true, false, true, true, false, true, 1},
    {2, true, false, false, true, true, false, 1}, {3, false, true, true, false, false, true, 0},
    {4, false, true, true, false, false, true, 0},
};

using ProjectionRule = StandInPanelCases<ProjectionCase>;
using hostsim::ControlState;

ControlState shownOrHidden(bool shown) {
    return shown ? ControlState::shown : ControlState::hidden;
}

// Shared by both projection tests, so choosing a type and loading a page are held to the same
// layout. The axis value is left to the callers, because there the two differ.
void expectProjectionLayout(const PanelView &view, const ProjectionCase &e) {
    EXPECT_EQ(view.state(kTextureAxisChoice), shownOrHidden(e.axis));
    EXPECT_EQ(view.state(kWidthRepeatBox), shownOrHidden(e.widthRepeat));
    EXPECT_EQ(view.state(kHeightRepeatBox), shownOrHidden(e.heightRepeat));
    EXPECT_EQ(view.state(kWidthWrapField), shownOrHidden(e.widthWrap));
    EXPECT_EQ(view.state(kHeightWrapField), shownOrHidden(e.heightWrap));
    EXPECT_EQ(view.state(kTextureSizeVector), shownOrHidden(e.size));
}

TEST_P(ProjectionRule, TheTypeChosenShowsItsControlsAndSetsItsAxis) {
    const ProjectionCase &e = GetParam();
    // Starting from 0 makes the handler's work visible: type 0 changes the axis to 2, types 1 and
    // 2 to 1, and types 3 and 4 leave it at 0.
    instance_->textureAxis[kColor] = 0;
    open([&](PanelView &view) {
        EXPECT_TRUE(view.pick(kTextureTypePopup, e.textureType));
        expectProjectionLayout(view, e);
        EXPECT_EQ(view.integer(kTextureAxisChoice), e.axisAfterChoice);
        view.cancel();
    });
}

TEST_P(ProjectionRule, ALoadedPageShowsItsTypesControlsAndKeepsItsAxis) {
    const ProjectionCase &e = GetParam();
    // Gives 3 for the even types and 2 for the odd ones, which is never the type under test. The
    // page shown first thus always has another type than the page loaded next.
    instance_->textureType[kLuminosity] = 3 - e.textureType % 2;  // cubic or spherical first
    instance_->textureType[kDiffuse] = e.textureType;
    instance_->textureAxis[kDiffuse] = 0;
    panelState().currentChannel = kLuminosity;
    open([&](PanelView &view) {
        EXPECT_TRUE(view.pick(kTabRow, kDiffuse));
        expectProjectionLayout(view, e);
        // The axis is stored data here. Loading a page must not run the choice made for a newly
        // picked type, or type 0 would turn the stored 0 into 2.
        EXPECT_EQ(view.integer(kTextureAxisChoice), 0);
        view.cancel();
    });
}

INSTANTIATE_TEST_SUITE_P(EveryType, ProjectionRule, ::testing::ValuesIn(kProjections));

TEST_F(PanelTest, EdgeOpacityOfHundredGhostsInvertAndThreshold) {
    // Tests the limit from both sides: 99 leaves the controls usable, 100 ghosts them, and going
    // back to 99 has to release them.
    instance_->edgeOpacity[kColor] = 99;
    open([](PanelView &view) {
        EXPECT_EQ(view.state(kInvertEdgeBox), ControlState::shown);
        EXPECT_EQ(view.state(kEdgeThresholdField), ControlState::shown);
        EXPECT_TRUE(view.drag(kEdgeOpacitySlider, 100));
        EXPECT_EQ(view.state(kInvertEdgeBox), ControlState::ghosted);
        EXPECT_EQ(view.state(kEdgeThresholdField), ControlState::ghosted);
        EXPECT_TRUE(view.drag(kEdgeOpacitySlider, 99));
        EXPECT_EQ(view.state(kInvertEdgeBox), ControlState::shown);
        view.cancel();
    });
}

TEST_F(PanelTest, EveryPageKeepsTheImageSideEditColorButton) {
    open([](PanelView &view) {
        // Leaves the Color page, where the colour adjust envelope button is shown, and checks that
        // it goes while the edit button stays.
        EXPECT_TRUE(view.pick(kTabRow, kSpecular));
        EXPECT_EQ(view.state(kEditColorImageButton), ControlState::shown);
        EXPECT_EQ(view.state(kColorAdjustEnvelopeButton), ControlState::hidden);
        EXPECT_EQ(view.state(kEditKeyColorButton), ControlState::hidden);
        view.ok();
    });
}

TEST_F(PanelTest, TheColorPageShowsKeyColorControlsGhostedUntilTheImageIsIgnored) {
    open([](PanelView &view) {
        EXPECT_EQ(view.state(kFixedValueSlider), ControlState::hidden);
        EXPECT_EQ(view.state(kChannelEnvelopeButton), ControlState::hidden);
        EXPECT_EQ(view.state(kColorAdjustEnvelopeButton), ControlState::shown);
        EXPECT_EQ(view.state(kEditColorImageButton), ControlState::shown);
        EXPECT_EQ(view.state(kEditKeyColorButton), ControlState::ghosted);
        EXPECT_EQ(view.state(kMorphEnvelopeButton), ControlState::ghosted);
        // Drops what was recorded while the panel opened, so the drawing checked below comes from
        // the click.
        view.forgetDrawing();
        EXPECT_TRUE(view.click(kIgnoreImageBox));
        EXPECT_EQ(view.state(kEditKeyColorButton), ControlState::shown);
        EXPECT_EQ(view.state(kMorphEnvelopeButton), ControlState::shown);
        EXPECT_FALSE(view.textsDrawn().empty());
        EXPECT_FALSE(view.bordersDrawn().empty());
        // The expectations above do not stop the test when they fail, and back() must not be
        // called on an empty list.
        if (!view.textsDrawn().empty() && !view.bordersDrawn().empty()) {
            // The image preview alone is redrawn.
            EXPECT_EQ(view.textsDrawn().back().text, "(fixed value)");
            EXPECT_EQ(view.bordersDrawn().back().y, 310);
            EXPECT_EQ(view.bordersDrawn().back().width, 494);
        }
        view.ok();
    });
    EXPECT_EQ(instance_->ignoreImage[kColor], 1);
}

TEST_F(PanelTest, OtherPagesShowTheFixedValueGhostedUntilTheImageIsIgnored) {
    // This is the counterpart of the Color page test: the key colour controls are hidden, and the
    // fixed value and its envelope button are the ones that the ignore box releases.
    panelState().currentChannel = kReflectivity;
    open([](PanelView &view) {
        EXPECT_EQ(view.state(kColorAdjustEnvelopeButton), ControlState::hidden);
        EXPECT_EQ(view.state(kEditKeyColorButton), ControlState::hidden);
        EXPECT_EQ(view.state(kMorphEnvelopeButton), ControlState::hidden);
        EXPECT_EQ(view.state(kFixedValueSlider), ControlState::ghosted);
        EXPECT_EQ(view.state(kChannelEnvelopeButton), ControlState::ghosted);
        EXPECT_TRUE(view.click(kIgnoreImageBox));
        EXPECT_EQ(view.state(kFixedValueSlider), ControlState::shown);
        EXPECT_EQ(view.state(kChannelEnvelopeButton), ControlState::shown);
        view.cancel();
    });
}

TEST_F(PanelTest, AnIgnoredImageWithAnEnvelopeIsCaptionedSo) {
    int error = 0;
    // The envelope has to be in the record before the panel opens, since the caption and the
    // button state are read during the first drawing.
    instance_->channelEnv[kColor].envelope = host_.envelopes().record()->create(&error);
    instance_->ignoreImage[kColor] = 1;
    open([](PanelView &view) {
        EXPECT_EQ(view.integer(kMorphEnvelopeButton), 1);
        // The image preview's caption, centred 48 pixels into the canvas.
        const int x =
            view.originX(kImagePreview) + 48 - testsupport::drawnTextWidth(view, "(envelope)") / 2;
        bool found = false;
        for (const hostsim::DrawnText &t : view.textsDrawn()) {
            // Other texts are drawn as well, so the list is searched for one that matches in both
            // wording and position.
            found |= t.text == "(envelope)" && t.x == x;
        }
        EXPECT_TRUE(found);
        view.cancel();
    });
}

// One click turns the button's 0 into 1, and the record still has it after ok().
TEST_F(PanelTest, DisableIsStoredAtOnce) {
    open([](PanelView &view) {
        EXPECT_EQ(view.integer(kDisableButton), 0);
        EXPECT_TRUE(view.click(kDisableButton));
        view.ok();
    });
    EXPECT_EQ(instance_->disabled, 1);
}

}  // namespace
}  // namespace velluto
