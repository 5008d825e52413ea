// Channel pages: values between the controls and the working copy, the tab switch, and the
// show, hide and ghost rules.
#include <gtest/gtest.h>

#include "panel/control_ids.h"
#include "panel_fixture.h"

namespace velluto {
namespace {

using Int32Field = std::int32_t (MapperInstance::*)[kChannelCount];

struct IntPageField {
    ControlId control;
    Int32Field field;
};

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

constexpr int kPage = kSpecular;

TEST_F(PanelTest, APageShowsEveryFieldOfItsChannelAndReadsItBack) {
    MapperInstance &m = *instance_;
    int seed = 11;
    for (const IntPageField &f : kIntFields) (m.*f.field)[kPage] = seed++;
    m.useAlphaSpectrum[kPage] = 1;
    m.adjustColor[kPage][0] = 1;
    m.adjustColor[kPage][1] = 0;
    m.edgeThreshold[kPage] = 0.25;
    m.widthWrap[kPage] = 1.5;
    m.heightWrap[kPage] = 2.5;
    for (int k = 0; k < 3; ++k) {
        m.textureSize[kPage][k] = 1 + k;
        m.textureCenter[kPage][k] = 4 + k;
        m.textureVelocity[kPage][k] = 7 + k;
    }
    const host::ItemHandle ball = host_.scene().addObject("Ball");
    m.referenceObject[kPage] = ball;
    panelState().currentChannel = kPage;
    user([&](fake::Panel &p) {
        int expected = 11;
        for (const IntPageField &f : kIntFields) {
            EXPECT_EQ(p.controls[f.control]->integer, expected++) << p.controls[f.control]->label;
        }
        EXPECT_EQ(p.controls[kUseAlphaSpectrumBox]->integer, 1);
        EXPECT_EQ(p.controls[kAdjustColorImageBox]->integer, 1);
        EXPECT_EQ(p.controls[kAdjustColorAlphaBox]->integer, 0);
        EXPECT_EQ(p.controls[kEdgeThresholdField]->number, 0.25);
        EXPECT_EQ(p.controls[kHeightWrapField]->number, 2.5);
        EXPECT_EQ(p.controls[kTextureVelocityVector]->doubles[2], 9.0);
        EXPECT_EQ(p.controls[kReferenceObjectList]->pointer, ball);
        // New values; the byte fields keep the low byte of what the control holds.
        for (const IntPageField &f : kIntFields) p.controls[f.control]->integer += 100;
        p.controls[kUseAlphaSpectrumBox]->integer = 0x100;
        p.controls[kAdjustColorAlphaBox]->integer = 0x201;
        p.controls[kEdgeThresholdField]->number = 0.75;
        p.controls[kWidthWrapField]->number = 3.0;
        p.controls[kTextureSizeVector]->doubles[1] = -2.0;
        p.controls[kReferenceObjectList]->pointer = nullptr;
    });
    open();
    int expected = 111;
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
    const host::ItemHandle lamp = host_.scene().addObject(std::string(100, 'L'));
    user([&](fake::Panel &p) { p.controls[kReferenceObjectList]->pointer = lamp; });
    open();
    EXPECT_EQ(instance_->referenceObject[kColor], lamp);
    EXPECT_EQ(std::string(instance_->referenceObjectName[kColor]), std::string(79, 'L'));
}

TEST_F(PanelTest, ATabSwitchStoresThePageIntoTheChannelShownBefore) {
    instance_->compositeMode[kDiffuse] = 3;
    instance_->compositeMode[kSpecular] = 9;
    panelState().currentChannel = kDiffuse;
    user([](fake::Panel &p) {
        p.controls[kCompositeModePopup]->integer = 6;  // no handler: lives in the control
        p.controls[kTabRow]->choose(kSpecular);
        EXPECT_EQ(p.controls[kCompositeModePopup]->integer, 9);
        EXPECT_EQ(p.controls[kTabRow]->integer, kSpecular);
        EXPECT_EQ(p.controls[kTextureTypePopup]->lastMode(), host::kDrawRefresh);
    });
    open();
    EXPECT_EQ(instance_->compositeMode[kDiffuse], 6);
    EXPECT_EQ(instance_->compositeMode[kSpecular], 9);
}

struct ProjectionCase {
    int textureType;
    bool axis, widthRepeat, heightRepeat, widthWrap, heightWrap, size;
    int axisAfterChoice;  // the axis the popup's handler leaves, starting from X
};

constexpr ProjectionCase kProjections[] = {
    {0, true, true, true, false, false, true, 2},  {1, true, false, true, true, false, true, 1},
    {2, true, false, false, true, true, false, 1}, {3, false, true, true, false, false, true, 0},
    {4, false, true, true, false, false, true, 0},
};

class ProjectionRule : public PanelTest, public ::testing::WithParamInterface<ProjectionCase> {};

int shownOrHidden(bool shown) {
    return shown ? host::kDrawShow : host::kDrawHide;
}

void expectProjectionLayout(fake::Panel &p, const ProjectionCase &e) {
    EXPECT_EQ(p.controls[kTextureAxisChoice]->state, shownOrHidden(e.axis));
    EXPECT_EQ(p.controls[kWidthRepeatBox]->state, shownOrHidden(e.widthRepeat));
    EXPECT_EQ(p.controls[kHeightRepeatBox]->state, shownOrHidden(e.heightRepeat));
    EXPECT_EQ(p.controls[kWidthWrapField]->state, shownOrHidden(e.widthWrap));
    EXPECT_EQ(p.controls[kHeightWrapField]->state, shownOrHidden(e.heightWrap));
    EXPECT_EQ(p.controls[kTextureSizeVector]->state, shownOrHidden(e.size));
}

TEST_P(ProjectionRule, TheTypeChosenShowsItsControlsAndSetsItsAxis) {
    const ProjectionCase &e = GetParam();
    instance_->textureAxis[kColor] = 0;
    user(
        [&](fake::Panel &p) {
            p.controls[kTextureTypePopup]->choose(e.textureType);
            expectProjectionLayout(p, e);
            EXPECT_EQ(p.controls[kTextureAxisChoice]->integer, e.axisAfterChoice);
        },
        false);
    open();
}

TEST_P(ProjectionRule, ALoadedPageShowsItsTypesControlsAndKeepsItsAxis) {
    const ProjectionCase &e = GetParam();
    instance_->textureType[kLuminosity] = 3 - e.textureType % 2;  // cubic or spherical first
    instance_->textureType[kDiffuse] = e.textureType;
    instance_->textureAxis[kDiffuse] = 0;
    panelState().currentChannel = kLuminosity;
    user(
        [&](fake::Panel &p) {
            p.controls[kTabRow]->choose(kDiffuse);
            expectProjectionLayout(p, e);
            EXPECT_EQ(p.controls[kTextureAxisChoice]->integer, 0);
        },
        false);
    open();
}

INSTANTIATE_TEST_SUITE_P(EveryType, ProjectionRule, ::testing::ValuesIn(kProjections));

TEST_F(PanelTest, EdgeOpacityOfHundredGhostsInvertAndThreshold) {
    instance_->edgeOpacity[kColor] = 99;
    user(
        [](fake::Panel &p) {
            EXPECT_EQ(p.controls[kInvertEdgeBox]->state, host::kDrawShow);
            EXPECT_EQ(p.controls[kEdgeThresholdField]->state, host::kDrawShow);
            p.controls[kEdgeOpacitySlider]->choose(100);
            EXPECT_EQ(p.controls[kInvertEdgeBox]->state, host::kDrawGhost);
            EXPECT_EQ(p.controls[kEdgeThresholdField]->state, host::kDrawGhost);
            p.controls[kEdgeOpacitySlider]->choose(99);
            EXPECT_EQ(p.controls[kInvertEdgeBox]->state, host::kDrawShow);
        },
        false);
    open();
}

TEST_F(PanelTest, EveryPageKeepsTheImageSideEditColorButton) {
    user([](fake::Panel &p) {
        p.controls[kTabRow]->choose(kSpecular);
        EXPECT_EQ(p.controls[kEditColorImageButton]->state, host::kDrawShow);
        EXPECT_EQ(p.controls[kColorAdjustEnvelopeButton]->state, host::kDrawHide);
        EXPECT_EQ(p.controls[kEditKeyColorButton]->state, host::kDrawHide);
    });
    open();
}

TEST_F(PanelTest, TheColorPageShowsKeyColorControlsGhostedUntilTheImageIsIgnored) {
    user([](fake::Panel &p) {
        EXPECT_EQ(p.controls[kFixedValueSlider]->state, host::kDrawHide);
        EXPECT_EQ(p.controls[kChannelEnvelopeButton]->state, host::kDrawHide);
        EXPECT_EQ(p.controls[kColorAdjustEnvelopeButton]->state, host::kDrawShow);
        EXPECT_EQ(p.controls[kEditColorImageButton]->state, host::kDrawShow);
        EXPECT_EQ(p.controls[kEditKeyColorButton]->state, host::kDrawGhost);
        EXPECT_EQ(p.controls[kMorphEnvelopeButton]->state, host::kDrawGhost);
        p.texts.clear();
        p.controls[kIgnoreImageBox]->choose(1);
        EXPECT_EQ(p.controls[kEditKeyColorButton]->state, host::kDrawShow);
        EXPECT_EQ(p.controls[kMorphEnvelopeButton]->state, host::kDrawShow);
        ASSERT_FALSE(p.texts.empty());
        EXPECT_EQ(p.texts.back().text, "(fixed value)");  // the image preview alone is redrawn
        EXPECT_EQ(p.borders.back().y, 310);
        EXPECT_EQ(p.borders.back().w, 494);
    });
    open();
    EXPECT_EQ(instance_->ignoreImage[kColor], 1);
}

TEST_F(PanelTest, OtherPagesShowTheFixedValueGhostedUntilTheImageIsIgnored) {
    panelState().currentChannel = kReflectivity;
    user(
        [](fake::Panel &p) {
            EXPECT_EQ(p.controls[kColorAdjustEnvelopeButton]->state, host::kDrawHide);
            EXPECT_EQ(p.controls[kEditKeyColorButton]->state, host::kDrawHide);
            EXPECT_EQ(p.controls[kMorphEnvelopeButton]->state, host::kDrawHide);
            EXPECT_EQ(p.controls[kFixedValueSlider]->state, host::kDrawGhost);
            EXPECT_EQ(p.controls[kChannelEnvelopeButton]->state, host::kDrawGhost);
            p.controls[kIgnoreImageBox]->choose(1);
            EXPECT_EQ(p.controls[kFixedValueSlider]->state, host::kDrawShow);
            EXPECT_EQ(p.controls[kChannelEnvelopeButton]->state, host::kDrawShow);
        },
        false);
    open();
}

TEST_F(PanelTest, AnIgnoredImageWithAnEnvelopeIsCaptionedSo) {
    int error = 0;
    instance_->channelEnv[kColor].envelope = host_.envelopes().record()->create(&error);
    instance_->ignoreImage[kColor] = 1;
    user(
        [](fake::Panel &p) {
            EXPECT_EQ(p.controls[kMorphEnvelopeButton]->integer, 1);
            // The image preview's caption, centred 48 pixels into the canvas.
            const int x = p.controls[kImagePreview]->originX() + 48 - fake::kCharWidth * 10 / 2;
            bool found = false;
            for (const fake::TextDrawn &t : p.texts) found |= t.text == "(envelope)" && t.x == x;
            EXPECT_TRUE(found);
        },
        false);
    open();
}

TEST_F(PanelTest, DisableIsStoredAtOnce) {
    user([](fake::Panel &p) {
        EXPECT_EQ(p.controls[kDisableButton]->integer, 0);
        p.controls[kDisableButton]->choose(1);
    });
    open();
    EXPECT_EQ(instance_->disabled, 1);
}

}  // namespace
}  // namespace velluto
