// The control table of the main panel. Most controls are created first and then given their
// callbacks and places; the envelope buttons, "Alpha Size" and the file buttons are created
// last, each placed as soon as it exists, so the host lays them over the others.
#include "panel/control_table.h"

#include <iterator>

#include "panel/color_adjust/color_adjust_panel.h"
#include "panel/control_values.h"
#include "panel/copy_paste.h"
#include "panel/envelope_buttons.h"
#include "panel/image_popups.h"
#include "panel/main_panel_layout.h"
#include "panel/page_handlers.h"
#include "panel/panel_session.h"
#include "panel/preset_buttons.h"
#include "panel/previews.h"
#include "panel/spectrum/spectrum_editor.h"
#include "panel/sub_panels.h"
#include "record/labels.h"
#include "services/image_table.h"
#include "services/module_state.h"

namespace velluto {

namespace {

using host::ControlDescriptor;
using host::kDescribeBoolean;
using host::kDescribeDistanceTriple;
using host::kDescribeFloat;
using S = ControlShape;

using namespace layout;

constexpr bool kStar = true;

void editImageColor(host::ControlHandle, void *) {
    openColorAdjustPanel(kTargetImage);
}
void editAlphaColor(host::ControlHandle, void *) {
    openColorAdjustPanel(kTargetAlpha);
}
void editSpectrum(host::ControlHandle, void *) {
    openSpectrumEditor();
}

// clang-format off
constexpr ControlRow kRows[] = {
    {.id = kTabRow, .typeName = "TabChoiceControl", .label = "", .shape = S::Choice,
     .labels = &kChannelLabels, .x = 10, .y = 7, .event = &tabSwitched},
    {.id = kDisableButton, .typeName = "BoolButtonControl", .label = "Disable", .shape = S::Plain,
     .kind = kDescribeBoolean, .x = 555, .y = 1, .event = &disableChanged},
    {.id = kCompositeModePopup, .typeName = "PopupControl", .label = "Composite Mode  ",
     .shape = S::Choice, .width = kWidePopupWidth, .x = 220, .starred = kStar, .y = 40,
     .field = fieldOf<"compositeMode">()},
    {.id = kTextureTypePopup, .typeName = "PopupControl", .label = "TextureType  ",
     .shape = S::Choice, .width = kWidePopupWidth, .x = 220, .starred = kStar, .y = 60,
     .event = &textureTypeChanged, .field = fieldOf<"textureType">(), .refreshed = true},
    {.id = kTextureOpacitySlider, .typeName = "MiniSliderControl", .label = "Texture Opacity (%)  ",
     .shape = S::Range, .x = 220, .starred = kStar, .y = 80,
     .field = fieldOf<"textureOpacity">(), .refreshed = true},
    {.id = kInvertEdgeBox, .typeName = "BoolControl", .label = "Invert  ", .shape = S::Plain,
     .kind = kDescribeBoolean, .x = 8, .y = 100, .field = fieldOf<"invertEdge">(),
     .refreshed = true},
    {.id = kEdgeOpacitySlider, .typeName = "MiniSliderControl", .label = "Edge Opacity (%)  ",
     .shape = S::Range, .x = 220, .starred = kStar, .y = 100, .event = &edgeOpacityChanged,
     .field = fieldOf<"edgeOpacity">(), .refreshed = true},
    {.id = kEdgeThresholdField, .typeName = "FloatControl", .label = "Edge Threshold  ",
     .shape = S::Plain, .kind = kDescribeFloat, .x = 450, .starred = kStar, .y = 100,
     .field = fieldOf<"edgeThreshold">(), .refreshed = true},
    {.id = kTextureImagePopup, .typeName = "CustomPopupControl", .label = "Texture Image  ",
     .shape = S::ImagePopup, .x = 220, .starred = kStar, .y = 130, .event = &imagePopupChanged,
     .refreshed = true},
    {.id = kAlphaImagePopup, .typeName = "CustomPopupControl", .label = "Texture Alpha Image  ",
     .shape = S::ImagePopup, .x = 220, .starred = kStar, .y = 150, .event = &imagePopupChanged,
     .refreshed = true},
    {.id = kImagePreview, .typeName = "CanvasControl", .label = "", .shape = S::Area,
     .width = kPreviewWidth, .height = kPreviewHeight, .x = 140, .starred = kStar, .y = 179,
     .draw = &drawPreview, .refreshed = true},
    {.id = kAlphaPreview, .typeName = "CanvasControl", .label = "", .shape = S::Area,
     .width = kPreviewWidth, .height = kPreviewHeight, .x = 380, .starred = kStar, .y = 179,
     .draw = &drawPreview, .refreshed = true},
    {.id = kEditColorImageButton, .typeName = "ButtonControl", .label = "Edit Color",
     .shape = S::Area, .width = kSideButtonWidth, .x = 142, .y = 260, .event = &editImageColor,
     .refreshed = true},
    {.id = kEditColorAlphaButton, .typeName = "ButtonControl", .label = "Edit Color",
     .shape = S::Area, .width = kSideButtonWidth, .x = 382, .y = 260, .event = &editAlphaColor,
     .refreshed = true},
    {.id = kEditKeyColorButton, .typeName = "ButtonControl", .label = "Edit Key Color",
     .shape = S::Area, .width = kSideButtonWidth, .x = 142, .y = 280,
     .event = &openKeyColorPanel},
    {.id = kAdjustColorImageBox, .typeName = "BoolControl", .label = "Adjust Color",
     .shape = S::Plain, .kind = kDescribeBoolean, .x = 250, .y = 260,
     .event = &previewSwitchChanged, .field = fieldOf<"adjustColor">(), .pair = kTargetImage,
     .refreshed = true},
    {.id = kAdjustColorAlphaBox, .typeName = "BoolControl", .label = "Adjust Color",
     .shape = S::Plain, .kind = kDescribeBoolean, .x = 490, .y = 260,
     .event = &previewSwitchChanged, .field = fieldOf<"adjustColor">(), .pair = kTargetAlpha,
     .refreshed = true},
    {.id = kNegativeImageBox, .typeName = "BoolControl", .label = "Negative Image",
     .shape = S::Plain, .kind = kDescribeBoolean, .x = 250, .y = 180,
     .event = &previewSwitchChanged, .field = fieldOf<"negativeImage">(), .refreshed = true},
    {.id = kNegativeAlphaBox, .typeName = "BoolControl", .label = "Negative Alpha",
     .shape = S::Plain, .kind = kDescribeBoolean, .x = 490, .y = 180,
     .event = &previewSwitchChanged, .field = fieldOf<"negativeAlpha">(), .refreshed = true},
    {.id = kPixelBlendingBox, .typeName = "BoolControl", .label = "Pixel Blending  ",
     .shape = S::Plain, .kind = kDescribeBoolean, .x = 8, .y = 180,
     .field = fieldOf<"pixelBlending">(), .refreshed = true},
    {.id = kWidthRepeatBox, .typeName = "BoolControl", .label = "Width Repeat  ",
     .shape = S::Plain, .kind = kDescribeBoolean, .x = 8, .y = 200,
     .field = fieldOf<"widthRepeat">(), .refreshed = true},
    {.id = kHeightRepeatBox, .typeName = "BoolControl", .label = "Height Repeat  ",
     .shape = S::Plain, .kind = kDescribeBoolean, .x = 8, .y = 220,
     .field = fieldOf<"heightRepeat">(), .refreshed = true},
    {.id = kIgnoreImageBox, .typeName = "BoolControl", .label = "Ignore Image ",
     .shape = S::Plain, .kind = kDescribeBoolean, .x = 250, .y = 280,
     .event = &ignoreImageChanged, .field = fieldOf<"ignoreImage">(), .refreshed = true},
    {.id = kFixedValueSlider, .typeName = "MiniSliderControl", .label = "Fixed Value (%) ",
     .shape = S::Range, .x = 142, .starred = kStar, .y = 280, .field = fieldOf<"fixedValue">(),
     .refreshed = true},
    {.id = kWorldCoordsBox, .typeName = "BoolControl", .label = "World Coords", .shape = S::Plain,
     .kind = kDescribeBoolean, .x = 8, .y = 330, .field = fieldOf<"worldCoords">(),
     .refreshed = true},
    {.id = kReferenceObjectList, .typeName = "LWListControl", .label = "Texture Reference Object",
     .shape = S::ObjectList, .width = kObjectListWidth, .x = 300, .starred = kStar,
     .y = kObjectSeparatorY,
     .refreshed = true},
    {.id = kTextureSizeVector, .typeName = "FVecControl", .label = "Texture Size (m)",
     .shape = S::Plain, .kind = kDescribeDistanceTriple, .x = 300, .starred = kStar, .y = 330,
     .field = fieldOf<"textureSize">(), .refreshed = true},
    {.id = kTextureCenterVector, .typeName = "FVecControl", .label = "Texture Center (m)",
     .shape = S::Plain, .kind = kDescribeDistanceTriple, .x = 300, .starred = kStar, .y = 350,
     .field = fieldOf<"textureCenter">(), .refreshed = true},
    {.id = kTextureVelocityVector, .typeName = "FVecControl",
     .label = "Texture Velocity (m/frame)", .shape = S::Plain, .kind = kDescribeDistanceTriple,
     .x = 300, .starred = kStar, .y = 370, .field = fieldOf<"textureVelocity">(),
     .refreshed = true},
    {.id = kTextureAxisChoice, .typeName = "ChoiceControl", .label = "Texture Axis  ",
     .shape = S::Choice, .x = 300, .starred = kStar, .y = 390, .field = fieldOf<"textureAxis">(),
     .refreshed = true},
    {.id = kAntialiasingBox, .typeName = "BoolControl", .label = "Texture Antialiasing  ",
     .shape = S::Plain, .kind = kDescribeBoolean, .x = 8, .y = 420,
     .field = fieldOf<"antialiasing">(), .refreshed = true},
    {.id = kWidthWrapField, .typeName = "FloatControl", .label = "Width Wrap Amount  ",
     .shape = S::Plain, .kind = kDescribeFloat, .x = 150, .starred = kStar, .y = 440,
     .field = fieldOf<"widthWrap">(), .refreshed = true},
    {.id = kHeightWrapField, .typeName = "FloatControl", .label = "Height Wrap Amount  ",
     .shape = S::Plain, .kind = kDescribeFloat, .x = 150, .starred = kStar, .y = 460,
     .field = fieldOf<"heightWrap">(), .refreshed = true},
    {.id = kCopyButton, .typeName = "ButtonControl", .label = "Copy", .shape = S::Area,
     .width = kSmallButtonWidth, .x = 490, .y = 440, .event = &copyChannel},
    {.id = kPasteButton, .typeName = "ButtonControl", .label = "Paste", .shape = S::Area,
     .width = kSmallButtonWidth, .x = 550, .y = 440, .event = &pasteChannel},
    {.id = kFlipImageHBox, .typeName = "BoolControl", .label = "Flip Horizontal",
     .shape = S::Plain, .kind = kDescribeBoolean, .x = 250, .y = 200,
     .event = &previewSwitchChanged, .field = fieldOf<"flipImageH">(), .refreshed = true},
    {.id = kFlipImageVBox, .typeName = "BoolControl", .label = "Flip Vertical", .shape = S::Plain,
     .kind = kDescribeBoolean, .x = 250, .y = 220, .event = &previewSwitchChanged,
     .field = fieldOf<"flipImageV">(), .refreshed = true},
    {.id = kFlipAlphaHBox, .typeName = "BoolControl", .label = "Flip Horizontal",
     .shape = S::Plain, .kind = kDescribeBoolean, .x = 490, .y = 200,
     .event = &previewSwitchChanged, .field = fieldOf<"flipAlphaH">(), .refreshed = true},
    {.id = kFlipAlphaVBox, .typeName = "BoolControl", .label = "Flip Vertical", .shape = S::Plain,
     .kind = kDescribeBoolean, .x = 490, .y = 220, .event = &previewSwitchChanged,
     .field = fieldOf<"flipAlphaV">(), .refreshed = true},
    {.id = kWarpSourcePopup, .typeName = "PopupControl", .label = "Warp Source Channel  ",
     .shape = S::Choice, .x = 360, .starred = kStar, .y = 420, .field = fieldOf<"warpSource">(),
     .refreshed = true},
    {.id = kWarpHSlider, .typeName = "MiniSliderControl", .label = "Horizontal Warp (%)  ",
     .shape = S::Range, .x = 360, .starred = kStar, .y = 440, .field = fieldOf<"warpH">(),
     .refreshed = true},
    {.id = kWarpVSlider, .typeName = "MiniSliderControl", .label = "Vertical Warp (%)  ",
     .shape = S::Range, .x = 360, .starred = kStar, .y = 460, .field = fieldOf<"warpV">(),
     .refreshed = true},
    {.id = kUseAlphaSpectrumBox, .typeName = "BoolControl", .label = "Use Alpha Spectrum",
     .shape = S::Plain, .kind = kDescribeBoolean, .x = 490, .y = 280,
     .field = fieldOf<"useAlphaSpectrum">()},
    {.id = kEditSpectrumButton, .typeName = "ButtonControl", .label = "Edit Spectrum",
     .shape = S::Area, .width = kSideButtonWidth, .x = 382, .y = 280, .event = &editSpectrum},
    {.id = kOpacityEnvelopeButton, .typeName = "BoolButtonControl", .label = "E",
     .shape = S::Plain, .kind = kDescribeBoolean, .x = 300, .starred = kStar, .y = 80,
     .event = &channelEnvelopeButton, .envelope = envelopeOf<"opacityEnv">(),
     .createdLast = true},
    {.id = kEdgeOpacityEnvelopeButton, .typeName = "BoolButtonControl", .label = "E",
     .shape = S::Plain, .kind = kDescribeBoolean, .x = 300, .starred = kStar, .y = 100,
     .event = &channelEnvelopeButton, .envelope = envelopeOf<"edgeOpacityEnv">(),
     .createdLast = true},
    {.id = kEdgeThresholdEnvelopeButton, .typeName = "BoolButtonControl", .label = "E",
     .shape = S::Plain, .kind = kDescribeBoolean, .x = 524, .starred = kStar, .y = 100,
     .event = &channelEnvelopeButton, .envelope = envelopeOf<"edgeThresholdEnv">(),
     .createdLast = true},
    {.id = kVelocityEnvelopeButton, .typeName = "BoolButtonControl", .label = "E",
     .shape = S::Plain, .kind = kDescribeBoolean, .x = 560, .starred = kStar, .y = 370,
     .event = &channelEnvelopeButton, .envelope = envelopeOf<"velocityEnv">(),
     .createdLast = true},
    {.id = kWarpEnvelopeButton, .typeName = "BoolButtonControl", .label = "E",
     .shape = S::Plain, .kind = kDescribeBoolean, .x = 440, .starred = kStar, .y = 450,
     .event = &channelEnvelopeButton, .envelope = envelopeOf<"warpEnv">(), .createdLast = true},
    {.id = kColorAdjustEnvelopeButton, .typeName = "BoolButtonControl", .label = "E",
     .shape = S::Plain, .kind = kDescribeBoolean, .x = 120, .starred = kStar, .y = 260,
     .event = &colorAdjustEnvelopeButton, .envelope = envelopeOf<"colorAdjustEnv">(),
     .createdLast = true},
    {.id = kMorphEnvelopeButton, .typeName = "BoolButtonControl", .label = "Morph Envelope",
     .shape = S::Plain, .kind = kDescribeBoolean, .x = 34, .y = 280,
     .event = &channelEnvelopeButton, .envelope = envelopeOf<"channelEnv">(),
     .createdLast = true},
    {.id = kChannelEnvelopeButton, .typeName = "BoolButtonControl", .label = "E",
     .shape = S::Plain, .kind = kDescribeBoolean, .x = 222, .starred = kStar, .y = 280,
     .event = &channelEnvelopeButton, .envelope = envelopeOf<"channelEnv">(),
     .createdLast = true},
    {.id = kAlphaSizeButton, .typeName = "BoolButtonControl", .label = "Alpha Size",
     .shape = S::Plain, .kind = kDescribeBoolean, .x = 560, .starred = kStar, .y = 340,
     .event = &openAlphaSizePanel, .createdLast = true},
    {.id = kLoadPresetButton, .typeName = "FileButtonControl", .label = "Load", .shape = S::Text,
     .width = kFileButtonWidth, .x = 490, .y = 460, .event = &presetLoadButton,
     .createdLast = true},
    {.id = kSavePresetButton, .typeName = "FileButtonControl", .label = "Save", .shape = S::Text,
     .width = kFileButtonWidth, .x = 550, .y = 460, .event = &presetSaveButton,
     .createdLast = true},
};
// clang-format on

constexpr bool rowsInIdOrder() {
    for (int i = 0; i < static_cast<int>(std::size(kRows)); ++i) {
        if (kRows[i].id != i) return false;
    }
    return std::size(kRows) == kControlCount;
}
static_assert(rowsInIdOrder(), "one row per control, in the order of ControlId");

// A slider shows a field, whose range it takes; a popup with a field takes the field's labels,
// so the field is a choice; a FlagPair's control says which of the pair it shows. (The labels'
// addresses are not compared here: with the sanitizers they are no constant expressions.)
constexpr bool fieldsFitTheirRows() {
    for (const ControlRow &row : kRows) {
        if (row.shape == S::Range && row.field == kNoField) return false;
        if (row.field == kNoField) continue;
        const FieldKind kind = kRecordFields[row.field].kind;
        if (row.shape == S::Choice && kind != FieldKind::Choice && kind != FieldKind::SmallChoice)
            return false;
        if ((kind == FieldKind::FlagPair) != (row.pair >= 0)) return false;
    }
    return true;
}
static_assert(fieldsFitTheirRows(), "a row's field does not fit its control");

int imagePopupCount() {
    return imageTableCountShown();
}
const char *imagePopupName(void *, int index) {
    return imageTableName(index);
}

ControlDescriptor describe(const ControlRow &row, host::GlobalLookup lookup) {
    ControlDescriptor d{};
    switch (row.shape) {
        case S::Plain:
            d.kind = row.kind;
            break;
        case S::Choice: {
            const LabelTable *labels =
                row.labels != nullptr ? row.labels : kRecordFields[row.field].labels;
            d.choice = {host::kDescribeChoice, labels->labels, row.width};
            break;
        }
        case S::Range: {
            const RecordField &field = kRecordFields[row.field];
            d.range = {host::kDescribeRange, kSliderWidth, static_cast<int>(field.minimum),
                       static_cast<int>(field.maximum)};
            break;
        }
        case S::Area:
            d.area = {host::kDescribeArea, row.width, row.height};
            break;
        case S::Text:
            d.text = {host::kDescribeText, row.width};
            break;
        case S::ImagePopup:
            d.popup = {host::kDescribeCustomPopup, kImagePopupWidth, &imagePopupCount,
                       &imagePopupName};
            break;
        case S::ObjectList:
            d.item = {host::kDescribeItem, lookup, host::kItemTypeObject, nullptr, 0, row.width};
            break;
    }
    return d;
}

// The working copy's slots a button edits: the one slot of an instance-wide envelope, or the
// first of a channel-indexed array.
void *slotsOf(const ControlRow &row) {
    if (row.envelope == kNoEnvelope) return nullptr;
    return &kEnvelopeFields[row.envelope].slot(*panelSession().workingCopy, 0);
}

void attach(const ControlRow &row) {
    const host::ControlHandle control = mainControl(row.id);
    if (control == nullptr) return;
    if (row.draw != nullptr) {
        setPointer(control, reinterpret_cast<void *>(row.draw), host::kControlDrawCallback);
    }
    if (row.event != nullptr) {
        setPointer(control, reinterpret_cast<void *>(row.event), host::kControlEventCallback);
        setPointer(control, slotsOf(row), host::kControlUserData);
    }
    placeControl(control, row.x, row.y, row.starred);
}

// The host may read a descriptor after addControl returns; each lives as long as the module.
host::ControlDescriptor keptDescriptors[kControlCount];

void create(host::PanelHandle panel, const ControlRow &row, host::GlobalLookup lookup) {
    host::PanelServices &services = *hostServices().panels;
    keptDescriptors[row.id] = describe(row, lookup);
    panelSession().controls[row.id] =
        services.addControl(panel, row.typeName, &keptDescriptors[row.id], row.label);
}

}  // namespace

std::span<const ControlRow> mainControlRows() {
    return kRows;
}

void buildMainPanelControls(host::PanelHandle panel, host::GlobalLookup lookup) {
    for (const ControlRow &row : kRows) {
        if (!row.createdLast) create(panel, row, lookup);
    }
    for (const ControlRow &row : kRows) {
        if (!row.createdLast) attach(row);
    }
    for (const ControlRow &row : kRows) {
        if (!row.createdLast) continue;
        create(panel, row, lookup);
        attach(row);
    }
}

}  // namespace velluto
