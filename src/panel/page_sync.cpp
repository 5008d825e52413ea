// The page field table and the moves it drives: read back, load and refresh.
#include "panel/page_sync.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "module/services/image_table.h"
#include "module/services/module_state.h"
#include "panel/control_values.h"
#include "panel/page_rules.h"
#include "panel/panel_session.h"

namespace velluto {

namespace {

// How a field is stored in the record, which decides the control accessor used and the number of
// bytes moved.
enum class Form { Int32, Byte, Double, Vector };

// One page control and where channel c's field lies: offset + c * stride in the record.
struct PageField {
    // With 8-byte doubles a vector has a stride of 24, so channel 2 starts 48 bytes after the
    // field's offset.
    ControlId control;
    Form form;
    std::size_t offset;
    std::size_t stride;
};

// offsetof on the bare array name gives channel 0's element; the stride then steps to the other
// channels.
#define VELLUTO_INT32(control, field) \
    { control, Form::Int32, offsetof(MapperInstance, field), sizeof(std::int32_t) }
// The stride is a parameter because adjustColor holds kTargetCount bytes per channel: each of its
// two rows starts at its own target in channel 0 and steps over whole channels.
#define VELLUTO_BYTE(control, field, stride) \
    { control, Form::Byte, offsetof(MapperInstance, field), stride }
#define VELLUTO_DOUBLE(control, field) \
    { control, Form::Double, offsetof(MapperInstance, field), sizeof(double) }
#define VELLUTO_VECTOR(control, field) \
    { control, Form::Vector, offsetof(MapperInstance, field), 3 * sizeof(double) }

// In the order values are read back and loaded; the reference object follows them.
constexpr PageField kPageFields[] = {
    VELLUTO_INT32(kCompositeModePopup, compositeMode),
    VELLUTO_INT32(kTextureTypePopup, textureType),
    VELLUTO_INT32(kTextureOpacitySlider, textureOpacity),
    VELLUTO_BYTE(kUseAlphaSpectrumBox, useAlphaSpectrum, 1),
    VELLUTO_INT32(kInvertEdgeBox, invertEdge),
    VELLUTO_INT32(kEdgeOpacitySlider, edgeOpacity),
    VELLUTO_DOUBLE(kEdgeThresholdField, edgeThreshold),
    VELLUTO_INT32(kNegativeImageBox, negativeImage),
    VELLUTO_INT32(kNegativeAlphaBox, negativeAlpha),
    VELLUTO_INT32(kPixelBlendingBox, pixelBlending),
    VELLUTO_INT32(kWidthRepeatBox, widthRepeat),
    VELLUTO_INT32(kHeightRepeatBox, heightRepeat),
    VELLUTO_INT32(kIgnoreImageBox, ignoreImage),
    VELLUTO_INT32(kFixedValueSlider, fixedValue),
    VELLUTO_INT32(kWorldCoordsBox, worldCoords),
    VELLUTO_VECTOR(kTextureSizeVector, textureSize),
    VELLUTO_VECTOR(kTextureCenterVector, textureCenter),
    VELLUTO_VECTOR(kTextureVelocityVector, textureVelocity),
    VELLUTO_INT32(kTextureAxisChoice, textureAxis),
    VELLUTO_INT32(kAntialiasingBox, antialiasing),
    VELLUTO_DOUBLE(kWidthWrapField, widthWrap),
    VELLUTO_DOUBLE(kHeightWrapField, heightWrap),
    VELLUTO_INT32(kFlipImageHBox, flipImageH),
    VELLUTO_INT32(kFlipImageVBox, flipImageV),
    VELLUTO_INT32(kFlipAlphaHBox, flipAlphaH),
    VELLUTO_INT32(kFlipAlphaVBox, flipAlphaV),
    VELLUTO_INT32(kWarpSourcePopup, warpSource),
    VELLUTO_INT32(kWarpHSlider, warpH),
    VELLUTO_INT32(kWarpVSlider, warpV),
    VELLUTO_BYTE(kAdjustColorImageBox, adjustColor[0][kTargetImage], kTargetCount),
    VELLUTO_BYTE(kAdjustColorAlphaBox, adjustColor[0][kTargetAlpha], kTargetCount),
};

#undef VELLUTO_INT32
#undef VELLUTO_BYTE
#undef VELLUTO_DOUBLE
#undef VELLUTO_VECTOR

// Does not check the channel: readBackPage and loadPage do so before any address is formed.
void *fieldOf(MapperInstance &m, const PageField &field, int channel) {
    return reinterpret_cast<char *>(&m) + field.offset + field.stride * std::size_t(channel);
}

// Moves one value from its control into the record; load is the exact reverse, so a new Form needs
// a case in both.
void readBack(const PageField &field, void *place) {
    const host::ControlHandle control = mainControl(field.control);
    switch (field.form) {
        case Form::Int32: {
            const std::int32_t value = getInteger(control);
            // memcpy moves the bytes without assuming anything about the type or alignment behind
            // the untyped address.
            std::memcpy(place, &value, sizeof value);
            break;
        }
        // The control's integer is cut to its low eight bits, so 1 is stored as 1 but 256 would
        // become 0.
        case Form::Byte:
            *static_cast<std::uint8_t *>(place) = static_cast<std::uint8_t>(getInteger(control));
            break;
        case Form::Double: {
            const double value = getDouble(control);
            std::memcpy(place, &value, sizeof value);
            break;
        }
        case Form::Vector: {
            double values[3];
            getDoubles(control, values);
            // Copies all three doubles at once, which relies on a channel's components lying side
            // by side.
            std::memcpy(place, values, sizeof values);
            break;
        }
    }
}

// Writes one stored value into its control and leaves the record untouched.
void load(const PageField &field, const void *place) {
    const host::ControlHandle control = mainControl(field.control);
    switch (field.form) {
        case Form::Int32: {
            std::int32_t value;
            std::memcpy(&value, place, sizeof value);
            setInteger(control, value);
            break;
        }
        case Form::Byte:
            // Read as unsigned, so a stored 255 reaches the control as 255 and not as -1.
            setInteger(control, *static_cast<const std::uint8_t *>(place));
            break;
        case Form::Double: {
            double value;
            std::memcpy(&value, place, sizeof value);
            setDouble(control, value);
            break;
        }
        case Form::Vector: {
            double values[3];
            std::memcpy(values, place, sizeof values);
            setDoubles(control, values);
            break;
        }
    }
}

// Stores the object's handle and its name together, so the two always describe the same choice.
void readBackReferenceObject(MapperInstance &m, int channel) {
    const auto object =
        static_cast<host::ItemHandle>(getPointer(mainControl(kReferenceObjectList)));
    m.referenceObject[channel] = object;
    // A reference to the array, not a pointer, so that sizeof below gives the whole buffer's size.
    char(&name)[kObjectNameSize] = m.referenceObjectName[channel];
    // Clears the old name first: with no object, or no name from the host, the field stays empty.
    // It also supplies the final zero, as strncpy below stops one byte short and adds none to a
    // name that long.
    std::memset(name, 0, sizeof name);
    const host::ItemInfoService *items = hostServices().itemInfo;
    const char *itemName = object != nullptr && items != nullptr ? items->name(object) : nullptr;
    if (itemName != nullptr) std::strncpy(name, itemName, sizeof name - 1);
}

// An image that has left the host's list since the table was built keeps the popup as it was.
void showImageEntry(ControlId popup, host::ImageHandle image) {
    // Entry 0 stands for no image. A null image or a found one sets the popup; an image that is
    // not null but gives 0 is the case left alone.
    const int entry = findImageEntry(image);
    if (image == nullptr || entry != 0) setInteger(mainControl(popup), entry);
}

void setButton(ControlId button, const EnvelopeSlot &slot) {
    setInteger(mainControl(button), slot.envelope != nullptr ? 1 : 0);
}

}  // namespace

// Stores the controls into whichever channel is passed, without comparing it to currentChannel, so
// callers must pass the channel whose settings are to receive the page. Image choices and envelope
// slots are not covered: their own callbacks write them straight into the working copy.
void readBackPage(int channel) {
    MapperInstance *m = panelSession().workingCopy;
    // An index outside the channels would make fieldOf address memory beyond the field's array.
    if (m == nullptr || channel < 0 || channel >= kChannelCount) return;
    for (const PageField &field : kPageFields) readBack(field, fieldOf(*m, field, channel));
    readBackReferenceObject(*m, channel);
}

// Source and current channel differ during a paste. Pasting 0 into 3 shows channel 0's opacity
// under tab 3, and the record of 3 receives it only when readBackPage(3) runs.
void loadPage(int sourceChannel) {
    MapperInstance *m = panelSession().workingCopy;
    if (m == nullptr || sourceChannel < 0 || sourceChannel >= kChannelCount) return;
    const int s = sourceChannel;
    const int c = moduleState().currentChannel;
    // Has to run before the rules below: the edge opacity rule reads its slider, and the
    // projection rule must find the stored axis already loaded.
    for (const PageField &field : kPageFields) load(field, fieldOf(*m, field, s));
    setPointer(mainControl(kReferenceObjectList), m->referenceObject[s]);

    setInteger(mainControl(kTabRow), c);
    setInteger(mainControl(kAlphaSizeButton), m->alphaSizeEnable[s]);
    showImageEntry(kTextureImagePopup, m->textureImage[s]);
    showImageEntry(kAlphaImagePopup, m->alphaImage[s]);
    applyEdgeOpacityRule();
    // Takes the source's type, as a paste has not yet written it to the current channel. False
    // keeps the axis just loaded instead of the type's usual one.
    applyProjectionRule(m->textureType[s], false);
    // Envelope buttons follow the current channel, not the source: pasteChannel has already copied
    // the envelopes, and a click edits the current channel's slot.
    setButton(kOpacityEnvelopeButton, m->opacityEnv[c]);
    setButton(kEdgeOpacityEnvelopeButton, m->edgeOpacityEnv[c]);
    setButton(kEdgeThresholdEnvelopeButton, m->edgeThresholdEnv[c]);
    setButton(kVelocityEnvelopeButton, m->velocityEnv[c]);
    setButton(kWarpEnvelopeButton, m->warpEnv[c]);
    applyChannelLayout();
    // Follows applyChannelLayout so that its ghosting is the last word, and uses the source's
    // setting to match the box loaded above.
    applyIgnoreImageRule(m->ignoreImage[s]);
    redrawObjectSeparator();
}

// Only asks for redraws and changes no values, so it belongs after loadPage.
void refreshPage() {
    // Rows 4 to 14, 16 to 33 and 36 to 42 of the control table.
    constexpr ControlId kRuns[][2] = {{kTextureTypePopup, kEditColorAlphaButton},
                                      {kAdjustColorImageBox, kHeightWrapField},
                                      {kFlipImageHBox, kWarpVSlider}};
    for (const auto &run : kRuns) {
        // Both ends are included, and the ids between them must be consecutive and in table order:
        // moving an enumerator in ControlId changes which controls are redrawn.
        for (int id = run[0]; id <= run[1]; ++id) {
            refreshControl(mainControl(static_cast<ControlId>(id)));
        }
    }
}

}  // namespace velluto
