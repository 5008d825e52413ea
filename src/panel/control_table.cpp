// The control table of the main panel. Most controls are created first and then given their
// callbacks and places; the envelope buttons, "Alpha Size" and the file buttons are created
// last, each placed as soon as it exists, so the host lays them over the others.
#include "panel/control_table.h"

#include "panel/colour_adjust/colour_adjust_panel.h"
#include "panel/preset_buttons.h"
#include "panel/spectrum/spectrum_editor.h"
#include "record/labels.h"
#include "services/image_table.h"
#include "services/module_state.h"
#include "panel/control_values.h"
#include "panel/copy_paste.h"
#include "panel/envelope_buttons.h"
#include "panel/image_popups.h"
#include "panel/page_handlers.h"
#include "panel/panel_session.h"
#include "panel/previews.h"
#include "panel/sub_panels.h"

namespace velluto {

namespace {

using host::ControlDescriptor;

constexpr bool kStar = true;  // x is where the value field begins, left of it the label
constexpr bool kPlain = false;

constexpr int kWidePopupWidth = 330;
constexpr int kSliderWidth = 80;
constexpr int kImagePopupWidth = 300;
constexpr int kPreviewWidth = 96;
constexpr int kPreviewHeight = 72;
constexpr int kSideButtonWidth = 96;
constexpr int kSmallButtonWidth = 60;
constexpr int kObjectListWidth = 220;
constexpr int kFileButtonWidth = 60;

const char *const kChannelItems[] = {"Color",        "Luminosity",   "Diffuse", "Specular",
                                     "Reflectivity", "Transparency", nullptr};
const char *const kCompositeItems[] = {
    "Normal", "Multiply", "Screen", "Overlay",    "Difference", "Addition",   "Subtract",
    "Darken", "Lighten",  "Hue",    "Saturation", "Color",      "Luminosity", nullptr};
const char *const kTextureTypeItems[] = {"Planer Image Map",       "Cylindrical Image Map",
                                         "Spherical Image Map",    "Cubic Image Map",
                                         "Smooth Cubic Image Map", nullptr};
const char *const kAxisItems[] = {"       X Axis       ", "       Y Axis       ",
                                  "       Z Axis       ", nullptr};

ControlDescriptor choice(const char *const *items, int popupWidth) {
    ControlDescriptor d{};
    d.choice = {host::kDescribeChoice, items, popupWidth};
    return d;
}
ControlDescriptor range(int minimum, int maximum) {
    ControlDescriptor d{};
    d.range = {host::kDescribeRange, kSliderWidth, minimum, maximum};
    return d;
}
ControlDescriptor area(int width, int height) {
    ControlDescriptor d{};
    d.area = {host::kDescribeArea, width, height};
    return d;
}
ControlDescriptor plain(int kind) {
    ControlDescriptor d{};
    d.kind = kind;
    return d;
}
ControlDescriptor text(int width) {
    ControlDescriptor d{};
    d.text = {host::kDescribeText, width};
    return d;
}

int imagePopupCount() {
    return imageTableCountShown();
}
const char *imagePopupName(void *, int index) {
    return imageTableName(index);
}
ControlDescriptor imagePopup() {
    ControlDescriptor d{};
    d.popup = {host::kDescribeCustomPopup, kImagePopupWidth, &imagePopupCount, &imagePopupName};
    return d;
}
ControlDescriptor objectList(host::GlobalLookup lookup) {
    ControlDescriptor d{};
    d.item = {host::kDescribeItem, lookup, host::kItemTypeObject, nullptr, 0, kObjectListWidth};
    return d;
}

void editImageColour(host::ControlHandle, void *) {
    openColourAdjustPanel(kTargetImage);
}
void editAlphaColour(host::ControlHandle, void *) {
    openColourAdjustPanel(kTargetAlpha);
}
void editSpectrum(host::ControlHandle, void *) {
    openSpectrumEditor();
}

// Which slots of the working copy an envelope button edits.
enum class Slots {
    None,
    Opacity,
    EdgeOpacity,
    EdgeThreshold,
    Velocity,
    Warp,
    ColorAdjust,
    Channel
};

void *slotsOf(Slots slots) {
    MapperInstance &m = *panelSession().workingCopy;
    switch (slots) {
        case Slots::Opacity:
            return m.opacityEnv;
        case Slots::EdgeOpacity:
            return m.edgeOpacityEnv;
        case Slots::EdgeThreshold:
            return m.edgeThresholdEnv;
        case Slots::Velocity:
            return m.velocityEnv;
        case Slots::Warp:
            return m.warpEnv;
        case Slots::ColorAdjust:
            return &m.colorAdjustEnv;
        case Slots::Channel:
            return m.channelEnv;
        case Slots::None:
            break;
    }
    return nullptr;
}

struct ControlRow {
    ControlId id;
    const char *label;
    const char *typeName;
    ControlDescriptor descriptor;
    int x;
    bool starred;
    int y;
    host::ControlEventCallback event = nullptr;
    host::ControlDrawCallback draw = nullptr;
    Slots userData = Slots::None;
};

void attach(const ControlRow &row) {
    const host::ControlHandle control = mainControl(row.id);
    if (control == nullptr) return;
    if (row.draw != nullptr) {
        setPointer(control, reinterpret_cast<void *>(row.draw), host::kControlDrawCallback);
    }
    if (row.event != nullptr) {
        setPointer(control, reinterpret_cast<void *>(row.event), host::kControlEventCallback);
        setPointer(control, slotsOf(row.userData), host::kControlUserData);
    }
    placeControl(control, row.x, row.y, row.starred);
}

// The host may read a descriptor after addControl returns; each lives as long as the module.
host::ControlDescriptor keptDescriptors[kControlCount];

void create(host::PanelHandle panel, const ControlRow &row) {
    host::PanelServices &services = *hostServices().panels;
    keptDescriptors[row.id] = row.descriptor;
    panelSession().controls[row.id] =
        services.addControl(panel, row.typeName, &keptDescriptors[row.id], row.label);
}

}  // namespace

void buildMainPanelControls(host::PanelHandle panel, host::GlobalLookup lookup) {
    using host::kDescribeBoolean;
    using host::kDescribeDistanceTriple;
    using host::kDescribeFloat;
    const ControlRow first[] = {
        {kTabRow, "", "TabChoiceControl", choice(kChannelItems, 0), 10, kPlain, 7, &tabSwitched},
        {kDisableButton, "Disable", "BoolButtonControl", plain(kDescribeBoolean), 555, kPlain, 1,
         &disableChanged},
        {kCompositeModePopup, "Composite Mode  ", "PopupControl",
         choice(kCompositeItems, kWidePopupWidth), 220, kStar, 40},
        {kTextureTypePopup, "TextureType  ", "PopupControl",
         choice(kTextureTypeItems, kWidePopupWidth), 220, kStar, 60, &textureTypeChanged},
        {kTextureOpacitySlider, "Texture Opacity (%)  ", "MiniSliderControl", range(0, 100), 220,
         kStar, 80},
        {kInvertEdgeBox, "Invert  ", "BoolControl", plain(kDescribeBoolean), 8, kPlain, 100},
        {kEdgeOpacitySlider, "Edge Opacity (%)  ", "MiniSliderControl", range(0, 100), 220, kStar,
         100, &edgeOpacityChanged},
        {kEdgeThresholdField, "Edge Threshold  ", "FloatControl", plain(kDescribeFloat), 450, kStar,
         100},
        {kTextureImagePopup, "Texture Image  ", "CustomPopupControl", imagePopup(), 220, kStar, 130,
         &imagePopupChanged},
        {kAlphaImagePopup, "Texture Alpha Image  ", "CustomPopupControl", imagePopup(), 220, kStar,
         150, &imagePopupChanged},
        {kImagePreview, "", "CanvasControl", area(kPreviewWidth, kPreviewHeight), 140, kStar, 179,
         nullptr, &drawPreview},
        {kAlphaPreview, "", "CanvasControl", area(kPreviewWidth, kPreviewHeight), 380, kStar, 179,
         nullptr, &drawPreview},
        {kEditColorImageButton, "Edit Color", "ButtonControl", area(kSideButtonWidth, 0), 142,
         kPlain, 260, &editImageColour},
        {kEditColorAlphaButton, "Edit Color", "ButtonControl", area(kSideButtonWidth, 0), 382,
         kPlain, 260, &editAlphaColour},
        {kEditKeyColorButton, "Edit Key Color", "ButtonControl", area(kSideButtonWidth, 0), 142,
         kPlain, 280, &openKeyColourPanel},
        {kAdjustColorImageBox, "Adjust Color", "BoolControl", plain(kDescribeBoolean), 250, kPlain,
         260, &previewSwitchChanged},
        {kAdjustColorAlphaBox, "Adjust Color", "BoolControl", plain(kDescribeBoolean), 490, kPlain,
         260, &previewSwitchChanged},
        {kNegativeImageBox, "Negative Image", "BoolControl", plain(kDescribeBoolean), 250, kPlain,
         180, &previewSwitchChanged},
        {kNegativeAlphaBox, "Negative Alpha", "BoolControl", plain(kDescribeBoolean), 490, kPlain,
         180, &previewSwitchChanged},
        {kPixelBlendingBox, "Pixel Blending  ", "BoolControl", plain(kDescribeBoolean), 8, kPlain,
         180},
        {kWidthRepeatBox, "Width Repeat  ", "BoolControl", plain(kDescribeBoolean), 8, kPlain, 200},
        {kHeightRepeatBox, "Height Repeat  ", "BoolControl", plain(kDescribeBoolean), 8, kPlain,
         220},
        {kIgnoreImageBox, "Ignore Image ", "BoolControl", plain(kDescribeBoolean), 250, kPlain, 280,
         &ignoreImageChanged},
        {kFixedValueSlider, "Fixed Value (%) ", "MiniSliderControl", range(0, 100), 142, kStar,
         280},
        {kWorldCoordsBox, "World Coords", "BoolControl", plain(kDescribeBoolean), 8, kPlain, 330},
        {kReferenceObjectList, "Texture Reference Object", "LWListControl", objectList(lookup), 300,
         kStar, 310},
        {kTextureSizeVector, "Texture Size (m)", "FVecControl", plain(kDescribeDistanceTriple), 300,
         kStar, 330},
        {kTextureCenterVector, "Texture Center (m)", "FVecControl", plain(kDescribeDistanceTriple),
         300, kStar, 350},
        {kTextureVelocityVector, "Texture Velocity (m/frame)", "FVecControl",
         plain(kDescribeDistanceTriple), 300, kStar, 370},
        {kTextureAxisChoice, "Texture Axis  ", "ChoiceControl", choice(kAxisItems, 0), 300, kStar,
         390},
        {kAntialiasingBox, "Texture Antialiasing  ", "BoolControl", plain(kDescribeBoolean), 8,
         kPlain, 420},
        {kWidthWrapField, "Width Wrap Amount  ", "FloatControl", plain(kDescribeFloat), 150, kStar,
         440},
        {kHeightWrapField, "Height Wrap Amount  ", "FloatControl", plain(kDescribeFloat), 150,
         kStar, 460},
        {kCopyButton, "Copy", "ButtonControl", area(kSmallButtonWidth, 0), 490, kPlain, 440,
         &copyChannel},
        {kPasteButton, "Paste", "ButtonControl", area(kSmallButtonWidth, 0), 550, kPlain, 440,
         &pasteChannel},
        {kFlipImageHBox, "Flip Horizontal", "BoolControl", plain(kDescribeBoolean), 250, kPlain,
         200, &previewSwitchChanged},
        {kFlipImageVBox, "Flip Vertical", "BoolControl", plain(kDescribeBoolean), 250, kPlain, 220,
         &previewSwitchChanged},
        {kFlipAlphaHBox, "Flip Horizontal", "BoolControl", plain(kDescribeBoolean), 490, kPlain,
         200, &previewSwitchChanged},
        {kFlipAlphaVBox, "Flip Vertical", "BoolControl", plain(kDescribeBoolean), 490, kPlain, 220,
         &previewSwitchChanged},
        {kWarpSourcePopup, "Warp Source Channel  ", "PopupControl", choice(kChannelItems, 0), 360,
         kStar, 420},
        {kWarpHSlider, "Horizontal Warp (%)  ", "MiniSliderControl", range(-100, 100), 360, kStar,
         440},
        {kWarpVSlider, "Vertical Warp (%)  ", "MiniSliderControl", range(-100, 100), 360, kStar,
         460},
        {kUseAlphaSpectrumBox, "Use Alpha Spectrum", "BoolControl", plain(kDescribeBoolean), 490,
         kPlain, 280},
        {kEditSpectrumButton, "Edit Spectrum", "ButtonControl", area(kSideButtonWidth, 0), 382,
         kPlain, 280, &editSpectrum},
    };
    const ControlRow last[] = {
        {kOpacityEnvelopeButton, "E", "BoolButtonControl", plain(kDescribeBoolean), 300, kStar, 80,
         &channelEnvelopeButton, nullptr, Slots::Opacity},
        {kEdgeOpacityEnvelopeButton, "E", "BoolButtonControl", plain(kDescribeBoolean), 300, kStar,
         100, &channelEnvelopeButton, nullptr, Slots::EdgeOpacity},
        {kEdgeThresholdEnvelopeButton, "E", "BoolButtonControl", plain(kDescribeBoolean), 524,
         kStar, 100, &channelEnvelopeButton, nullptr, Slots::EdgeThreshold},
        {kVelocityEnvelopeButton, "E", "BoolButtonControl", plain(kDescribeBoolean), 560, kStar,
         370, &channelEnvelopeButton, nullptr, Slots::Velocity},
        {kWarpEnvelopeButton, "E", "BoolButtonControl", plain(kDescribeBoolean), 440, kStar, 450,
         &channelEnvelopeButton, nullptr, Slots::Warp},
        {kColorAdjustEnvelopeButton, "E", "BoolButtonControl", plain(kDescribeBoolean), 120, kStar,
         260, &colourAdjustEnvelopeButton, nullptr, Slots::ColorAdjust},
        {kMorphEnvelopeButton, "Morph Envelope", "BoolButtonControl", plain(kDescribeBoolean), 34,
         kPlain, 280, &channelEnvelopeButton, nullptr, Slots::Channel},
        {kChannelEnvelopeButton, "E", "BoolButtonControl", plain(kDescribeBoolean), 222, kStar, 280,
         &channelEnvelopeButton, nullptr, Slots::Channel},
        {kAlphaSizeButton, "Alpha Size", "BoolButtonControl", plain(kDescribeBoolean), 560, kStar,
         340, &openAlphaSizePanel},
        {kLoadPresetButton, "Load", "FileButtonControl", text(kFileButtonWidth), 490, kPlain, 460,
         &presetLoadButton},
        {kSavePresetButton, "Save", "FileButtonControl", text(kFileButtonWidth), 550, kPlain, 460,
         &presetSaveButton},
    };
    for (const ControlRow &row : first) create(panel, row);
    for (const ControlRow &row : first) attach(row);
    for (const ControlRow &row : last) {
        create(panel, row);
        attach(row);
    }
}

}  // namespace velluto
