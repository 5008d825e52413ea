// The record's fields, listed once: name, member, kind, range, labels, the first stream version
// that stores it, the envelope that can drive it and its default. The object stream, the
// preset file, the tools' JSON forms, the defaults and the panel's Paste walk this table, so a
// field added here reaches every one of them; a control of the settings panel shows a field by
// naming it in its row (panel/control_table.cpp), which takes its range and labels from here.
#pragma once

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>
#include <type_traits>

#include "host/envelope.h"
#include "record/constants.h"
#include "record/labels.h"
#include "record/mapper_instance.h"

namespace velluto {

// Stream versions from which groups of fields are present.
inline constexpr int kVersionFlipsAndWarp = 120;
inline constexpr int kVersionSpectrumAndAdjust = 150;
inline constexpr int kVersionBlocksAndEnvelopes = 200;
inline constexpr int kVersionAlphaSize = 210;
inline constexpr int kStoredAlways = 0;
inline constexpr int kNeverStored = INT_MAX;

// What one element of a field is (one channel's element for per-channel fields).
enum class FieldKind : std::uint8_t {
    Integer,      // int32
    Flag,         // int32, 0 or 1
    Choice,       // int32 index into the field's labels
    Number,       // double
    Vector,       // double[3], x y z
    Text,         // char[width], zero-terminated
    SmallFlag,    // uint8, 0 or 1
    SmallChoice,  // uint8 index into the field's labels
    KeyBytes,     // uint8[6], one per spectrum key
    FlagPair,     // uint8[2], texture image then alpha image
    IntegerPair,  // int32[2], texture image then alpha image
    KeyColors,    // uint8[10][3], red green blue
};

// Where the object stream and the preset file carry a field.
enum class StreamPart : std::uint8_t {
    Header,    // `version`, written first by each format itself
    Leading,   // before the spectrum blocks
    Trailing,  // after the envelope entries
    None,      // never stored
};

enum class DefaultRule : std::uint8_t {
    None,     // create leaves it as memory holds it (zero)
    Value,    // every element (and every component) is defaultValue
    Channel,  // each channel's element is the channel's own index
};

// What the envelope editor shows for an envelope: its title, and its values' names and
// ranges (a null name ends them).
struct EnvelopeDescription {
    const char *title;
    host::EnvelopeEntry values[host::kMaxEnvelopeValues];
};

// The envelopes, as groups of slots in the order of the stored entries.
struct EnvelopeField {
    const char *name;
    bool perChannel;
    int storedFrom;  // first stream and preset version that holds its entries
    EnvelopeDescription description;
    // Instead of `description`, one per channel (each channel's morph has its own title). A
    // flag of its own, since with the sanitizers the pointer is no constant expression.
    bool describedPerChannel;
    const EnvelopeDescription *channelDescriptions;
    EnvelopeSlot &(*slot)(MapperInstance &record, int channel);

    constexpr int slotCount() const { return perChannel ? kChannelCount : 1; }
    constexpr int descriptionCount() const { return describedPerChannel ? kChannelCount : 1; }
    constexpr const EnvelopeDescription &descriptionOf(int channel) const {
        return describedPerChannel ? channelDescriptions[channel] : description;
    }
};

inline constexpr int kNoEnvelope = -1;

struct RecordField {
    const char *name;
    FieldKind kind;
    bool perChannel;
    StreamPart part;
    int storedFrom;            // first stream version that holds it; kNeverStored
    bool userSetting;          // edited by the panel and named in the settings JSON
    const LabelTable *labels;  // Choice and SmallChoice only
    double minimum, maximum;   // the range a setting may take
    int envelope;              // index into kEnvelopeFields, or kNoEnvelope
    DefaultRule defaultRule;
    double defaultValue;
    std::size_t elementBytes;  // one channel's element, or the whole instance-wide field
    // The channel's element (channel ignored for instance-wide fields); its type is the kind's
    // (see fieldElement).
    void *(*at)(MapperInstance &record, int channel);

    int elementCount() const { return perChannel ? kChannelCount : 1; }
};

// The channel's element of `field` as `T` (int32 for Integer, Flag and Choice, double for
// Number, double[3] for Vector, and so on); the size is checked, the kind is the caller's.
template <class T>
T &fieldElement(const RecordField &field, MapperInstance &record, int channel) {
    return *static_cast<T *>(field.at(record, channel));
}
template <class T>
const T &fieldElement(const RecordField &field, const MapperInstance &record, int channel) {
    return *static_cast<const T *>(field.at(const_cast<MapperInstance &>(record), channel));
}

namespace field_table_detail {

template <class>
struct MemberOf;
template <class T>
struct MemberOf<T MapperInstance::*> {
    using type = T;
};

// The base type and element size each kind requires; 0 bytes: any width (texts).
template <FieldKind Kind>
constexpr auto kindShape() {
    struct Shape {
        int base;  // 0 int32, 1 double, 2 char, 3 uint8
        std::size_t bytes;
    };
    switch (Kind) {
        case FieldKind::Integer:
        case FieldKind::Flag:
        case FieldKind::Choice:
            return Shape{0, 4};
        case FieldKind::Number:
            return Shape{1, 8};
        case FieldKind::Vector:
            return Shape{1, 24};
        case FieldKind::Text:
            return Shape{2, 0};
        case FieldKind::SmallFlag:
        case FieldKind::SmallChoice:
            return Shape{3, 1};
        case FieldKind::KeyBytes:
            return Shape{3, kKeysPerChannel};
        case FieldKind::FlagPair:
            return Shape{3, kTargetCount};
        case FieldKind::IntegerPair:
            return Shape{0, 4 * kTargetCount};
        case FieldKind::KeyColors:
            return Shape{3, 3 * kKeyColorCount};
    }
    return Shape{-1, 0};
}

template <class Base>
constexpr int baseCode() {
    if constexpr (std::is_same_v<Base, std::int32_t>) return 0;
    if constexpr (std::is_same_v<Base, double>) return 1;
    if constexpr (std::is_same_v<Base, char>) return 2;
    if constexpr (std::is_same_v<Base, std::uint8_t>) return 3;
    return -1;
}

struct Traits {
    StreamPart part = StreamPart::Leading;
    int storedFrom = kStoredAlways;
    bool userSetting = true;
    const LabelTable *labels = nullptr;
    double minimum = INT32_MIN, maximum = INT32_MAX;
    int envelope = kNoEnvelope;
    DefaultRule defaultRule = DefaultRule::Value;
    double defaultValue = 0.0;
};

// A table entry for `Member`; the compiler checks that the member's type is the kind's.
template <auto Member, FieldKind Kind, bool PerChannel>
constexpr RecordField field(const char *name, Traits t) {
    using Field = typename MemberOf<decltype(Member)>::type;
    using Base = std::remove_all_extents_t<Field>;
    constexpr std::size_t kBytes = sizeof(Field) / (PerChannel ? kChannelCount : 1);
    constexpr auto kShape = kindShape<Kind>();
    static_assert(baseCode<Base>() == kShape.base, "the member's type is not the field's kind");
    static_assert(kShape.bytes == 0 || kShape.bytes == kBytes,
                  "the member's size is not the field's kind");
    static_assert(!PerChannel || sizeof(Field) % kChannelCount == 0);
    return RecordField{
        name,
        Kind,
        PerChannel,
        t.part,
        t.storedFrom,
        t.userSetting,
        t.labels,
        t.minimum,
        t.maximum,
        t.envelope,
        t.defaultRule,
        t.defaultValue,
        kBytes,
        [](MapperInstance &m, int channel) -> void * {
            auto *first = reinterpret_cast<unsigned char *>(&(m.*Member));
            return PerChannel ? first + static_cast<std::size_t>(channel) * kBytes : first;
        },
    };
}

template <auto Member, FieldKind Kind>
constexpr RecordField channelField(const char *name, Traits t = {}) {
    return field<Member, Kind, true>(name, t);
}

template <auto Member, FieldKind Kind>
constexpr RecordField instanceField(const char *name, Traits t = {}) {
    return field<Member, Kind, false>(name, t);
}

struct EnvelopeTraits {
    int storedFrom = kVersionBlocksAndEnvelopes;
    EnvelopeDescription description{};
};

template <auto Member>
constexpr EnvelopeField channelEnvelope(const char *name, EnvelopeTraits t) {
    return {name,
            true,
            t.storedFrom,
            t.description,
            false,
            nullptr,
            [](MapperInstance &m, int channel) -> EnvelopeSlot & { return (m.*Member)[channel]; }};
}

// A channel envelope whose editor shows each channel's own description.
template <auto Member>
constexpr EnvelopeField channelEnvelopeEachDescribed(
    const char *name, const EnvelopeDescription (&descriptions)[kChannelCount],
    int storedFrom = kVersionBlocksAndEnvelopes) {
    return {name,
            true,
            storedFrom,
            {},
            true,
            descriptions,
            [](MapperInstance &m, int channel) -> EnvelopeSlot & { return (m.*Member)[channel]; }};
}

template <auto Member>
constexpr EnvelopeField instanceEnvelope(const char *name, EnvelopeTraits t) {
    return {name,
            false,
            t.storedFrom,
            t.description,
            false,
            nullptr,
            [](MapperInstance &m, int) -> EnvelopeSlot & { return m.*Member; }};
}

// "Difuse" is the value name the envelope editor has always shown for Diffuse.
inline constexpr EnvelopeDescription kChannelMorphDescriptions[kChannelCount] = {
    {"Envelope: Color Morph", {{"Color Morph", 0.0f, 4.0f}}},
    {"Envelope: Luminosity", {{"Luminosity", 0.0f, 100.0f}}},
    {"Envelope: Diffuse", {{"Difuse", 0.0f, 100.0f}}},
    {"Envelope: Specular", {{"Specular", 0.0f, 100.0f}}},
    {"Envelope: Reflectivity", {{"Reflectivity", 0.0f, 100.0f}}},
    {"Envelope: Transparency", {{"Transparency", 0.0f, 100.0f}}},
};

}  // namespace field_table_detail

// Indices into kEnvelopeFields.
enum EnvelopeFieldIndex : int {
    kOpacityEnvField,
    kEdgeOpacityEnvField,
    kEdgeThresholdEnvField,
    kVelocityEnvField,
    kWarpEnvField,
    kColorAdjustEnvField,
    kSpectrumMorphEnvField,
    kChannelEnvField,
    kEnvelopeFieldCount,
};

// clang-format off
inline constexpr EnvelopeField kEnvelopeFields[kEnvelopeFieldCount] = {
    field_table_detail::channelEnvelope<&MapperInstance::opacityEnv>(
        "opacityEnv", {.description = {"Envelope: Texture Opacity", {{"Texture Opacity", 0.0f, 100.0f}}}}),
    field_table_detail::channelEnvelope<&MapperInstance::edgeOpacityEnv>(
        "edgeOpacityEnv", {.description = {"Envelope: Edge Opacity", {{"Edge Opacity", 0.0f, 100.0f}}}}),
    field_table_detail::channelEnvelope<&MapperInstance::edgeThresholdEnv>(
        "edgeThresholdEnv", {.description = {"Envelope: Edge Threshold", {{"Edge Threshold", 0.0f, 1.0f}}}}),
    field_table_detail::channelEnvelope<&MapperInstance::velocityEnv>(
        "velocityEnv", {.description = {"Envelope: Texture Velocity",
                                        {{"X Velocity", -0.1f, 0.1f},
                                         {"Y Velocity", -0.1f, 0.1f},
                                         {"Z Velocity", -0.1f, 0.1f}}}}),
    field_table_detail::channelEnvelope<&MapperInstance::warpEnv>(
        "warpEnv", {.description = {"Envelope: Image Warp",
                                    {{"Horizontal Warp", -100.0f, 100.0f},
                                     {"Vertical Warp", -100.0f, 100.0f}}}}),
    field_table_detail::instanceEnvelope<&MapperInstance::colorAdjustEnv>(
        "colorAdjustEnv", {.description = {"Envelope: Color Adjustment",
                                           {{"Brightness", -100.0f, 100.0f},
                                            {"Contrast", -100.0f, 100.0f},
                                            {"Hue", -360.0f, 360.0f},
                                            {"Saturation", -100.0f, 100.0f},
                                            {"Lightness", -100.0f, 100.0f}}}}),
    field_table_detail::instanceEnvelope<&MapperInstance::spectrumMorphEnv>(
        "spectrumMorphEnv", {.description = {"Envelope: Spectrum Morph", {{"Spectrum Morph", 0.0f, 4.0f}}}}),
    field_table_detail::channelEnvelopeEachDescribed<&MapperInstance::channelEnv>(
        "channelEnv", field_table_detail::kChannelMorphDescriptions),
};
// clang-format on

// Every envelope slot of the record, of every version.
inline constexpr int kEnvelopeSlotCount = [] {
    int slots = 0;
    for (const EnvelopeField &f : kEnvelopeFields) slots += f.slotCount();
    return slots;
}();

// The entries a stream or preset of `version` holds.
constexpr int storedEnvelopeEntryCount(int version,
                                       std::span<const EnvelopeField> fields = kEnvelopeFields) {
    int entries = 0;
    for (const EnvelopeField &f : fields) {
        if (version >= f.storedFrom) entries += f.slotCount();
    }
    return entries;
}

// Streams and presets of version 210 are made of these 38 entries; an envelope added later is
// stored from a later version, so that the files of 210 stay as they are.
static_assert(storedEnvelopeEntryCount(kVersionAlphaSize) == 38);
static_assert(storedEnvelopeEntryCount(kVersionBlocksAndEnvelopes) == 38);

// Hands each slot whose entry a stream or preset of `version` holds to
// `visit(slot, field, channel)`, in stored order; `slot` counts every slot of `fields` in their
// order (the index of storedEnvelopeSlot). Stops, answering false, when `visit` answers false.
template <class Visit>
bool visitStoredEnvelopes(int version, Visit &&visit,
                          std::span<const EnvelopeField> fields = kEnvelopeFields) {
    int slot = 0;
    for (const EnvelopeField &f : fields) {
        for (int c = 0; c < f.slotCount(); ++c, ++slot) {
            if (version < f.storedFrom) continue;
            if (!visit(slot, f, c)) return false;
        }
    }
    return true;
}

namespace field_table_detail {
using M = MapperInstance;
using K = FieldKind;
inline constexpr double kUnbounded = HUGE_VAL;
inline constexpr Traits kAnyNumber{.minimum = -kUnbounded, .maximum = kUnbounded};
inline constexpr Traits kUnitVector{
    .minimum = -kUnbounded, .maximum = kUnbounded, .defaultValue = 1.0};
inline constexpr Traits kImageSize{.userSetting = false};
inline constexpr Traits kFromFlips{.storedFrom = kVersionFlipsAndWarp};
inline constexpr Traits kFromSpectra{.storedFrom = kVersionSpectrumAndAdjust};
inline constexpr Traits kFromBlocks{.storedFrom = kVersionBlocksAndEnvelopes};
inline constexpr Traits kFrameKeys{.storedFrom = kVersionSpectrumAndAdjust,
                                   .userSetting = false,
                                   .defaultRule = DefaultRule::None};
}  // namespace field_table_detail

// In the order of the object stream and the preset file.
inline constexpr RecordField kRecordFields[] = {
    // clang-format off
    field_table_detail::instanceField<&field_table_detail::M::version, FieldKind::Integer>(
        "version", {.part = StreamPart::Header, .userSetting = false, .defaultValue = kRecordVersion}),
    field_table_detail::channelField<&field_table_detail::M::compositeMode, FieldKind::Choice>(
        "compositeMode", {.labels = &kCompositeModeLabels}),
    field_table_detail::channelField<&field_table_detail::M::textureType, FieldKind::Choice>(
        "textureType", {.labels = &kTextureTypeLabels}),
    field_table_detail::channelField<&field_table_detail::M::textureOpacity, FieldKind::Integer>(
        "textureOpacity", {.minimum = 0, .maximum = 100, .envelope = kOpacityEnvField, .defaultValue = 100}),
    field_table_detail::channelField<&field_table_detail::M::invertEdge, FieldKind::Flag>("invertEdge"),
    field_table_detail::channelField<&field_table_detail::M::edgeOpacity, FieldKind::Integer>(
        "edgeOpacity", {.minimum = 0, .maximum = 100, .envelope = kEdgeOpacityEnvField, .defaultValue = 100}),
    field_table_detail::channelField<&field_table_detail::M::edgeThreshold, FieldKind::Number>(
        "edgeThreshold", {.minimum = 0, .maximum = field_table_detail::kUnbounded,
                          .envelope = kEdgeThresholdEnvField, .defaultValue = 1.0}),
    field_table_detail::channelField<&field_table_detail::M::negativeImage, FieldKind::Flag>("negativeImage"),
    field_table_detail::channelField<&field_table_detail::M::negativeAlpha, FieldKind::Flag>("negativeAlpha"),
    field_table_detail::channelField<&field_table_detail::M::pixelBlending, FieldKind::Flag>(
        "pixelBlending", {.defaultValue = 1}),
    field_table_detail::channelField<&field_table_detail::M::widthRepeat, FieldKind::Flag>(
        "widthRepeat", {.defaultValue = 1}),
    field_table_detail::channelField<&field_table_detail::M::heightRepeat, FieldKind::Flag>(
        "heightRepeat", {.defaultValue = 1}),
    field_table_detail::channelField<&field_table_detail::M::worldCoords, FieldKind::Flag>("worldCoords"),
    field_table_detail::channelField<&field_table_detail::M::textureSize, FieldKind::Vector>(
        "textureSize", field_table_detail::kUnitVector),
    field_table_detail::channelField<&field_table_detail::M::textureCenter, FieldKind::Vector>(
        "textureCenter", field_table_detail::kAnyNumber),
    field_table_detail::channelField<&field_table_detail::M::textureVelocity, FieldKind::Vector>(
        "textureVelocity", {.minimum = -field_table_detail::kUnbounded,
                            .maximum = field_table_detail::kUnbounded, .envelope = kVelocityEnvField}),
    field_table_detail::channelField<&field_table_detail::M::textureAxis, FieldKind::Choice>(
        "textureAxis", {.labels = &kTextureAxisLabels, .defaultValue = static_cast<int>(TextureAxis::Z)}),
    field_table_detail::channelField<&field_table_detail::M::antialiasing, FieldKind::Flag>(
        "antialiasing", {.defaultValue = 1}),
    field_table_detail::channelField<&field_table_detail::M::widthWrap, FieldKind::Number>(
        "widthWrap", {.minimum = -field_table_detail::kUnbounded,
                      .maximum = field_table_detail::kUnbounded, .defaultValue = 1.0}),
    field_table_detail::channelField<&field_table_detail::M::heightWrap, FieldKind::Number>(
        "heightWrap", {.minimum = -field_table_detail::kUnbounded,
                       .maximum = field_table_detail::kUnbounded, .defaultValue = 1.0}),
    field_table_detail::channelField<&field_table_detail::M::textureImageName, FieldKind::Text>("textureImageName"),
    field_table_detail::channelField<&field_table_detail::M::alphaImageName, FieldKind::Text>("alphaImageName"),
    field_table_detail::channelField<&field_table_detail::M::textureImageWidth, FieldKind::Integer>(
        "textureImageWidth", field_table_detail::kImageSize),
    field_table_detail::channelField<&field_table_detail::M::textureImageHeight, FieldKind::Integer>(
        "textureImageHeight", field_table_detail::kImageSize),
    field_table_detail::channelField<&field_table_detail::M::alphaImageWidth, FieldKind::Integer>(
        "alphaImageWidth", field_table_detail::kImageSize),
    field_table_detail::channelField<&field_table_detail::M::alphaImageHeight, FieldKind::Integer>(
        "alphaImageHeight", field_table_detail::kImageSize),
    field_table_detail::channelField<&field_table_detail::M::flipImageH, FieldKind::Flag>(
        "flipImageH", field_table_detail::kFromFlips),
    field_table_detail::channelField<&field_table_detail::M::flipImageV, FieldKind::Flag>(
        "flipImageV", field_table_detail::kFromFlips),
    field_table_detail::channelField<&field_table_detail::M::flipAlphaH, FieldKind::Flag>(
        "flipAlphaH", field_table_detail::kFromFlips),
    field_table_detail::channelField<&field_table_detail::M::flipAlphaV, FieldKind::Flag>(
        "flipAlphaV", field_table_detail::kFromFlips),
    field_table_detail::channelField<&field_table_detail::M::warpSource, FieldKind::Choice>(
        "warpSource", {.storedFrom = kVersionFlipsAndWarp, .labels = &kChannelLabels,
                       .defaultRule = DefaultRule::Channel}),
    field_table_detail::channelField<&field_table_detail::M::warpH, FieldKind::Integer>(
        "warpH", {.storedFrom = kVersionFlipsAndWarp, .minimum = -100, .maximum = 100, .envelope = kWarpEnvField}),
    field_table_detail::channelField<&field_table_detail::M::warpV, FieldKind::Integer>(
        "warpV", {.storedFrom = kVersionFlipsAndWarp, .minimum = -100, .maximum = 100, .envelope = kWarpEnvField}),
    field_table_detail::channelField<&field_table_detail::M::useAlphaSpectrum, FieldKind::SmallFlag>(
        "useAlphaSpectrum", field_table_detail::kFromSpectra),
    field_table_detail::channelField<&field_table_detail::M::spectrumSourceChannel, FieldKind::SmallChoice>(
        "spectrumSourceChannel", {.storedFrom = kVersionSpectrumAndAdjust, .labels = &kChannelLabels,
                                  .defaultRule = DefaultRule::Channel}),
    field_table_detail::channelField<&field_table_detail::M::curSpectrumAlpha, FieldKind::KeyBytes>(
        "curSpectrumAlpha", field_table_detail::kFrameKeys),
    field_table_detail::channelField<&field_table_detail::M::curSpectrumPos, FieldKind::KeyBytes>(
        "curSpectrumPos", field_table_detail::kFrameKeys),
    field_table_detail::channelField<&field_table_detail::M::curSpectrumActive, FieldKind::KeyBytes>(
        "curSpectrumActive", field_table_detail::kFrameKeys),
    field_table_detail::channelField<&field_table_detail::M::adjustColor, FieldKind::FlagPair>(
        "adjustColor", field_table_detail::kFromSpectra),
    field_table_detail::channelField<&field_table_detail::M::brightness, FieldKind::IntegerPair>(
        "brightness", {.storedFrom = kVersionSpectrumAndAdjust, .minimum = -100, .maximum = 100,
                       .envelope = kColorAdjustEnvField}),
    field_table_detail::channelField<&field_table_detail::M::contrast, FieldKind::IntegerPair>(
        "contrast", {.storedFrom = kVersionSpectrumAndAdjust, .minimum = -100, .maximum = 100,
                     .envelope = kColorAdjustEnvField}),
    field_table_detail::instanceField<&field_table_detail::M::hue, FieldKind::Integer>(
        "hue", {.storedFrom = kVersionSpectrumAndAdjust, .minimum = -180, .maximum = 180,
                .envelope = kColorAdjustEnvField}),
    field_table_detail::instanceField<&field_table_detail::M::lightness, FieldKind::Integer>(
        "lightness", {.storedFrom = kVersionSpectrumAndAdjust, .minimum = -100, .maximum = 100,
                      .envelope = kColorAdjustEnvField}),
    field_table_detail::instanceField<&field_table_detail::M::saturation, FieldKind::Integer>(
        "saturation", {.storedFrom = kVersionSpectrumAndAdjust, .minimum = -100, .maximum = 100,
                       .envelope = kColorAdjustEnvField}),
    field_table_detail::channelField<&field_table_detail::M::referenceObjectName, FieldKind::Text>(
        "referenceObjectName", field_table_detail::kFromBlocks),
    field_table_detail::channelField<&field_table_detail::M::ignoreImage, FieldKind::Flag>(
        "ignoreImage", field_table_detail::kFromBlocks),
    field_table_detail::channelField<&field_table_detail::M::fixedValue, FieldKind::Integer>(
        "fixedValue", {.storedFrom = kVersionBlocksAndEnvelopes, .minimum = 0, .maximum = 100,
                       .envelope = kChannelEnvField}),
    field_table_detail::instanceField<&field_table_detail::M::spectrumSource, FieldKind::Choice>(
        "spectrumSource", {.storedFrom = kVersionBlocksAndEnvelopes, .labels = &kSpectrumSourceLabels}),
    // Follows the blocks the record holds; not a setting of its own.
    field_table_detail::instanceField<&field_table_detail::M::spectrumCount, FieldKind::Integer>(
        "spectrumCount", {.storedFrom = kVersionBlocksAndEnvelopes, .userSetting = false,
                          .minimum = 1, .maximum = kSpectrumCapacity, .defaultValue = 1}),
    field_table_detail::instanceField<&field_table_detail::M::dynamicMorph, FieldKind::Flag>(
        "dynamicMorph", {.storedFrom = kVersionBlocksAndEnvelopes, .envelope = kSpectrumMorphEnvField,
                         .defaultValue = 1}),
    field_table_detail::instanceField<&field_table_detail::M::keyColors, FieldKind::KeyColors>(
        "keyColors", {.part = StreamPart::Trailing, .storedFrom = kVersionBlocksAndEnvelopes,
                      .minimum = 0, .maximum = 255}),
    field_table_detail::channelField<&field_table_detail::M::alphaSizeEnable, FieldKind::Flag>(
        "alphaSizeEnable", {.part = StreamPart::Trailing, .storedFrom = kVersionAlphaSize}),
    field_table_detail::channelField<&field_table_detail::M::alphaTextureSize, FieldKind::Vector>(
        "alphaTextureSize", {.part = StreamPart::Trailing, .storedFrom = kVersionAlphaSize,
                             .minimum = -field_table_detail::kUnbounded,
                             .maximum = field_table_detail::kUnbounded, .defaultValue = 1.0}),
    field_table_detail::channelField<&field_table_detail::M::alphaTextureCenter, FieldKind::Vector>(
        "alphaTextureCenter", {.part = StreamPart::Trailing, .storedFrom = kVersionAlphaSize,
                               .minimum = -field_table_detail::kUnbounded,
                               .maximum = field_table_detail::kUnbounded}),
    field_table_detail::instanceField<&field_table_detail::M::disabled, FieldKind::Flag>(
        "disabled", {.part = StreamPart::None, .storedFrom = kNeverStored}),
    // clang-format on
};

// The newest version any field or envelope is stored from: the version a record is written
// at, so that a field stored from a later one cannot be left out of every file unnoticed.
constexpr int newestStoredVersion() {
    int newest = kStoredAlways;
    for (const RecordField &f : kRecordFields) {
        if (f.part != StreamPart::None && f.storedFrom > newest) newest = f.storedFrom;
    }
    for (const EnvelopeField &f : kEnvelopeFields) {
        if (f.storedFrom > newest) newest = f.storedFrom;
    }
    return newest;
}
static_assert(newestStoredVersion() == kRecordVersion,
              "kRecordVersion is the newest version a field is stored from");

// The field of `name`; null when the record has none.
const RecordField *findRecordField(const char *name);

// The index of the field named `name` in kRecordFields, -1 when there is none; a constant
// expression, so that tables naming fields are checked when they are compiled.
constexpr int recordFieldIndex(std::string_view name) {
    for (int i = 0; i < static_cast<int>(std::size(kRecordFields)); ++i) {
        if (name == kRecordFields[i].name) return i;
    }
    return -1;
}

// The same for kEnvelopeFields.
constexpr int envelopeFieldIndex(std::string_view name) {
    for (int i = 0; i < kEnvelopeFieldCount; ++i) {
        if (name == kEnvelopeFields[i].name) return i;
    }
    return -1;
}

// A field's name as a template argument: fieldOf<"textureOpacity">() is the field's index,
// and a name the table lacks fails the build.
template <std::size_t N>
struct FieldName {
    char text[N];
    consteval FieldName(const char (&name)[N]) {
        for (std::size_t i = 0; i < N; ++i) text[i] = name[i];
    }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

template <FieldName Name>
constexpr int fieldOf() {
    constexpr int index = recordFieldIndex(Name.view());
    static_assert(index >= 0, "no record field of that name");
    return index;
}

template <FieldName Name>
constexpr int envelopeOf() {
    constexpr int index = envelopeFieldIndex(Name.view());
    static_assert(index >= 0, "no envelope of that name");
    return index;
}

// One of the record's envelope slots: its group and channel (0 for instance-wide slots).
struct EnvelopeEntry {
    const EnvelopeField *field;
    int channel;
};

// Slots in the order of kEnvelopeFields: opacity, edge opacity, edge threshold, velocity and
// warp of channels 0..5, color adjustment, spectrum morph, then the channel envelopes 0..5.
// `index` is clamped into 0..kEnvelopeSlotCount - 1.
EnvelopeEntry envelopeEntry(int index);

inline EnvelopeSlot &storedEnvelopeSlot(MapperInstance &m, int index) {
    const EnvelopeEntry entry = envelopeEntry(index);
    return entry.field->slot(m, entry.channel);
}

inline const EnvelopeSlot &storedEnvelopeSlot(const MapperInstance &m, int index) {
    return storedEnvelopeSlot(const_cast<MapperInstance &>(m), index);
}

// Hands each stored field of `part` that a stream of `version` holds to the visitor as one
// flat run over all channels: int32s, float64s, uint8s or texts(first, width, count).
template <class Record, class Visitor>
void visitStoredFields(Record &m, Visitor &v, int version, StreamPart part) {
    constexpr bool kConst = std::is_const_v<Record>;
    using Int32 = std::conditional_t<kConst, const std::int32_t, std::int32_t>;
    using Double = std::conditional_t<kConst, const double, double>;
    using Char = std::conditional_t<kConst, const char, char>;
    using Byte = std::conditional_t<kConst, const std::uint8_t, std::uint8_t>;
    for (const RecordField &f : kRecordFields) {
        if (f.part != part || version < f.storedFrom) continue;
        // Channels' elements lie one after another, so the whole field is one run.
        auto *first = static_cast<Byte *>(f.at(const_cast<MapperInstance &>(m), 0));
        const std::size_t bytes = f.elementBytes * static_cast<std::size_t>(f.elementCount());
        switch (f.kind) {
            case FieldKind::Integer:
            case FieldKind::Flag:
            case FieldKind::Choice:
            case FieldKind::IntegerPair:
                v.int32s(f.name, reinterpret_cast<Int32 *>(first), bytes / sizeof(std::int32_t));
                break;
            case FieldKind::Number:
            case FieldKind::Vector:
                v.float64s(f.name, reinterpret_cast<Double *>(first), bytes / sizeof(double));
                break;
            case FieldKind::Text:
                v.texts(f.name, reinterpret_cast<Char *>(first), f.elementBytes,
                        static_cast<std::size_t>(f.elementCount()));
                break;
            default:
                v.uint8s(f.name, first, bytes);
                break;
        }
    }
}

// Items after `version` up to the spectrum blocks; the preset file holds them all, so it
// visits them with version 210.
template <class Record, class Visitor>
void visitLeadingFields(Record &m, Visitor &v, int version) {
    visitStoredFields(m, v, version, StreamPart::Leading);
}

// What follows the envelope entries.
template <class Record, class Visitor>
void visitTrailingFields(Record &m, Visitor &v, int version) {
    visitStoredFields(m, v, version, StreamPart::Trailing);
}

}  // namespace velluto
