// The page field table and the moves it drives: read back, load and refresh.
#include "panel/page_sync.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "record/field_table.h"
#include "services/image_table.h"
#include "services/module_state.h"
#include "services/panel_state.h"
#include "panel/control_values.h"
#include "panel/page_rules.h"
#include "panel/panel_session.h"

namespace velluto {

namespace {

// One page control and the record field it shows; `pair` picks the image (0) or alpha (1)
// element of a field that holds one for each.
struct PageField {
    ControlId control;
    const char *field;
    int pair = -1;
};

// In the order values are read back and loaded; the reference object follows them.
constexpr PageField kPageFields[] = {
    {kCompositeModePopup, "compositeMode"},
    {kTextureTypePopup, "textureType"},
    {kTextureOpacitySlider, "textureOpacity"},
    {kUseAlphaSpectrumBox, "useAlphaSpectrum"},
    {kInvertEdgeBox, "invertEdge"},
    {kEdgeOpacitySlider, "edgeOpacity"},
    {kEdgeThresholdField, "edgeThreshold"},
    {kNegativeImageBox, "negativeImage"},
    {kNegativeAlphaBox, "negativeAlpha"},
    {kPixelBlendingBox, "pixelBlending"},
    {kWidthRepeatBox, "widthRepeat"},
    {kHeightRepeatBox, "heightRepeat"},
    {kIgnoreImageBox, "ignoreImage"},
    {kFixedValueSlider, "fixedValue"},
    {kWorldCoordsBox, "worldCoords"},
    {kTextureSizeVector, "textureSize"},
    {kTextureCenterVector, "textureCenter"},
    {kTextureVelocityVector, "textureVelocity"},
    {kTextureAxisChoice, "textureAxis"},
    {kAntialiasingBox, "antialiasing"},
    {kWidthWrapField, "widthWrap"},
    {kHeightWrapField, "heightWrap"},
    {kFlipImageHBox, "flipImageH"},
    {kFlipImageVBox, "flipImageV"},
    {kFlipAlphaHBox, "flipAlphaH"},
    {kFlipAlphaVBox, "flipAlphaV"},
    {kWarpSourcePopup, "warpSource"},
    {kWarpHSlider, "warpH"},
    {kWarpVSlider, "warpV"},
    {kAdjustColorImageBox, "adjustColor", kTargetImage},
    {kAdjustColorAlphaBox, "adjustColor", kTargetAlpha},
};

// The page fields' table entries, found once by name.
const RecordField *recordFieldOf(const PageField &page) {
    static const RecordField *fields[std::size(kPageFields)] = {};
    const std::size_t index = static_cast<std::size_t>(&page - kPageFields);
    if (fields[index] == nullptr) fields[index] = findRecordField(page.field);
    return fields[index];
}

// Controls hold integers, doubles or three doubles; the record's field holds its own kind.
void readBack(const PageField &page, MapperInstance &m, int channel) {
    const RecordField *field = recordFieldOf(page);
    if (field == nullptr) return;
    const host::ControlHandle control = mainControl(page.control);
    void *place = field->at(m, channel);
    switch (field->kind) {
        case FieldKind::Integer:
        case FieldKind::Flag:
        case FieldKind::Choice:
            *static_cast<std::int32_t *>(place) = getInteger(control);
            break;
        case FieldKind::SmallFlag:
        case FieldKind::SmallChoice:
            *static_cast<std::uint8_t *>(place) = static_cast<std::uint8_t>(getInteger(control));
            break;
        case FieldKind::FlagPair:
            static_cast<std::uint8_t *>(place)[page.pair] =
                static_cast<std::uint8_t>(getInteger(control));
            break;
        case FieldKind::Number:
            *static_cast<double *>(place) = getDouble(control);
            break;
        case FieldKind::Vector:
            getDoubles(control, *static_cast<double(*)[3]>(place));
            break;
        default:
            break;
    }
}

void load(const PageField &page, MapperInstance &m, int channel) {
    const RecordField *field = recordFieldOf(page);
    if (field == nullptr) return;
    const host::ControlHandle control = mainControl(page.control);
    const void *place = field->at(m, channel);
    switch (field->kind) {
        case FieldKind::Integer:
        case FieldKind::Flag:
        case FieldKind::Choice:
            setInteger(control, *static_cast<const std::int32_t *>(place));
            break;
        case FieldKind::SmallFlag:
        case FieldKind::SmallChoice:
            setInteger(control, *static_cast<const std::uint8_t *>(place));
            break;
        case FieldKind::FlagPair:
            setInteger(control, static_cast<const std::uint8_t *>(place)[page.pair]);
            break;
        case FieldKind::Number:
            setDouble(control, *static_cast<const double *>(place));
            break;
        case FieldKind::Vector:
            setDoubles(control, *static_cast<const double(*)[3]>(place));
            break;
        default:
            break;
    }
}

void readBackReferenceObject(MapperInstance &m, int channel) {
    const auto object =
        static_cast<host::ItemHandle>(getPointer(mainControl(kReferenceObjectList)));
    m.referenceObject[channel] = object;
    char(&name)[kObjectNameSize] = m.referenceObjectName[channel];
    std::memset(name, 0, sizeof name);
    const host::ItemInfoService *items = hostServices().itemInfo;
    const char *itemName = object != nullptr && items != nullptr ? items->name(object) : nullptr;
    if (itemName != nullptr) std::strncpy(name, itemName, sizeof name - 1);
}

// An image that has left the host's list since the table was built keeps the popup as it was.
void showImageEntry(ControlId popup, host::ImageHandle image) {
    const int entry = findImageEntry(image);
    if (image == nullptr || entry != 0) setInteger(mainControl(popup), entry);
}

void setButton(ControlId button, const EnvelopeSlot &slot) {
    setInteger(mainControl(button), slot.envelope != nullptr ? 1 : 0);
}

}  // namespace

void readBackPage(int channel) {
    MapperInstance *m = panelSession().workingCopy;
    if (m == nullptr || channel < 0 || channel >= kChannelCount) return;
    for (const PageField &field : kPageFields) readBack(field, *m, channel);
    readBackReferenceObject(*m, channel);
}

void loadPage(int sourceChannel) {
    MapperInstance *m = panelSession().workingCopy;
    if (m == nullptr || sourceChannel < 0 || sourceChannel >= kChannelCount) return;
    const int s = sourceChannel;
    const int c = panelState().currentChannel;
    for (const PageField &field : kPageFields) load(field, *m, s);
    setPointer(mainControl(kReferenceObjectList), m->referenceObject[s]);

    setInteger(mainControl(kTabRow), c);
    setInteger(mainControl(kAlphaSizeButton), m->alphaSizeEnable[s]);
    showImageEntry(kTextureImagePopup, m->textureImage[s]);
    showImageEntry(kAlphaImagePopup, m->alphaImage[s]);
    applyEdgeOpacityRule();
    applyProjectionRule(m->textureType[s], false);
    setButton(kOpacityEnvelopeButton, m->opacityEnv[c]);
    setButton(kEdgeOpacityEnvelopeButton, m->edgeOpacityEnv[c]);
    setButton(kEdgeThresholdEnvelopeButton, m->edgeThresholdEnv[c]);
    setButton(kVelocityEnvelopeButton, m->velocityEnv[c]);
    setButton(kWarpEnvelopeButton, m->warpEnv[c]);
    applyChannelLayout();
    applyIgnoreImageRule(m->ignoreImage[s]);
    redrawObjectSeparator();
}

void refreshPage() {
    // Rows 4 to 14, 16 to 33 and 36 to 42 of the control table.
    constexpr ControlId kRuns[][2] = {{kTextureTypePopup, kEditColorAlphaButton},
                                      {kAdjustColorImageBox, kHeightWrapField},
                                      {kFlipImageHBox, kWarpVSlider}};
    for (const auto &run : kRuns) {
        for (int id = run[0]; id <= run[1]; ++id) {
            refreshControl(mainControl(static_cast<ControlId>(id)));
        }
    }
}

}  // namespace velluto
