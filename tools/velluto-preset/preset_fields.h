// The stored fields of a preset as its JSON form names them, in file order, each listed once:
// dump and build both walk these tables. Fields are placed by byte offset in the record, so
// one table can hold fields of every type in their order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "instance/record/labels.h"
#include "instance/record/mapper_instance.h"
#include "stored_value_json.h"

namespace preset_tool {

using velluto::MapperInstance;

enum class FieldKind {
    Integer,     // int32
    Flag,        // int32 that is normally 0 or 1
    Labelled,    // int32 enumeration
    Number,      // double
    Vector,      // double[3]
    Text,        // char[width]
    SmallFlag,   // uint8 that is normally 0 or 1
    SmallLabel,  // uint8 enumeration
    KeyBytes,    // uint8[6], one per spectrum key
    FlagPair,    // uint8[2], texture image then alpha image
    IntegerPair  // int32[2], texture image then alpha image
};

struct StoredField {
    const char *name;
    FieldKind kind;
    std::size_t offset;  // of the field (for per-channel fields, of channel 0's element)
    LabelList labels = {nullptr, 0};
    std::size_t width = 0;  // texts only
};

inline const LabelList kChannelLabels{velluto::kChannelNames, velluto::kChannelCount};
inline const LabelList kCompositeLabels{velluto::kCompositeModeLabels,
                                        velluto::kCompositeModeCount};
inline const LabelList kTextureTypeLabels{velluto::kTextureTypeLabels, velluto::kTextureTypeCount};
inline const LabelList kAxisLabels{velluto::kTextureAxisLabels, velluto::kTextureAxisCount};
inline const LabelList kSpectrumSourceLabels{velluto::kSpectrumSourceLabels,
                                             velluto::kSpectrumSourceCount};

#define VELLUTO_AT(member) offsetof(MapperInstance, member)

// One channel's fields, in the order the file holds their arrays.
inline const StoredField kChannelFields[] = {
    {"compositeMode", FieldKind::Labelled, VELLUTO_AT(compositeMode), kCompositeLabels},
    {"textureType", FieldKind::Labelled, VELLUTO_AT(textureType), kTextureTypeLabels},
    {"textureOpacity", FieldKind::Integer, VELLUTO_AT(textureOpacity)},
    {"invertEdge", FieldKind::Flag, VELLUTO_AT(invertEdge)},
    {"edgeOpacity", FieldKind::Integer, VELLUTO_AT(edgeOpacity)},
    {"edgeThreshold", FieldKind::Number, VELLUTO_AT(edgeThreshold)},
    {"negativeImage", FieldKind::Flag, VELLUTO_AT(negativeImage)},
    {"negativeAlpha", FieldKind::Flag, VELLUTO_AT(negativeAlpha)},
    {"pixelBlending", FieldKind::Flag, VELLUTO_AT(pixelBlending)},
    {"widthRepeat", FieldKind::Flag, VELLUTO_AT(widthRepeat)},
    {"heightRepeat", FieldKind::Flag, VELLUTO_AT(heightRepeat)},
    {"worldCoords", FieldKind::Flag, VELLUTO_AT(worldCoords)},
    {"textureSize", FieldKind::Vector, VELLUTO_AT(textureSize)},
    {"textureCenter", FieldKind::Vector, VELLUTO_AT(textureCenter)},
    {"textureVelocity", FieldKind::Vector, VELLUTO_AT(textureVelocity)},
    {"textureAxis", FieldKind::Labelled, VELLUTO_AT(textureAxis), kAxisLabels},
    {"antialiasing", FieldKind::Flag, VELLUTO_AT(antialiasing)},
    {"widthWrap", FieldKind::Number, VELLUTO_AT(widthWrap)},
    {"heightWrap", FieldKind::Number, VELLUTO_AT(heightWrap)},
    {"textureImageName",
     FieldKind::Text,
     VELLUTO_AT(textureImageName),
     {},
     velluto::kImageNameSize},
    {"alphaImageName", FieldKind::Text, VELLUTO_AT(alphaImageName), {}, velluto::kImageNameSize},
    {"textureImageWidth", FieldKind::Integer, VELLUTO_AT(textureImageWidth)},
    {"textureImageHeight", FieldKind::Integer, VELLUTO_AT(textureImageHeight)},
    {"alphaImageWidth", FieldKind::Integer, VELLUTO_AT(alphaImageWidth)},
    {"alphaImageHeight", FieldKind::Integer, VELLUTO_AT(alphaImageHeight)},
    {"flipImageH", FieldKind::Flag, VELLUTO_AT(flipImageH)},
    {"flipImageV", FieldKind::Flag, VELLUTO_AT(flipImageV)},
    {"flipAlphaH", FieldKind::Flag, VELLUTO_AT(flipAlphaH)},
    {"flipAlphaV", FieldKind::Flag, VELLUTO_AT(flipAlphaV)},
    {"warpSource", FieldKind::Labelled, VELLUTO_AT(warpSource), kChannelLabels},
    {"warpH", FieldKind::Integer, VELLUTO_AT(warpH)},
    {"warpV", FieldKind::Integer, VELLUTO_AT(warpV)},
    {"useAlphaSpectrum", FieldKind::SmallFlag, VELLUTO_AT(useAlphaSpectrum)},
    {"spectrumSourceChannel", FieldKind::SmallLabel, VELLUTO_AT(spectrumSourceChannel),
     kChannelLabels},
    {"curSpectrumAlpha", FieldKind::KeyBytes, VELLUTO_AT(curSpectrumAlpha)},
    {"curSpectrumPos", FieldKind::KeyBytes, VELLUTO_AT(curSpectrumPos)},
    {"curSpectrumActive", FieldKind::KeyBytes, VELLUTO_AT(curSpectrumActive)},
    {"adjustColor", FieldKind::FlagPair, VELLUTO_AT(adjustColor)},
    {"brightness", FieldKind::IntegerPair, VELLUTO_AT(brightness)},
    {"contrast", FieldKind::IntegerPair, VELLUTO_AT(contrast)},
    {"referenceObjectName",
     FieldKind::Text,
     VELLUTO_AT(referenceObjectName),
     {},
     velluto::kObjectNameSize},
    {"ignoreImage", FieldKind::Flag, VELLUTO_AT(ignoreImage)},
    {"fixedValue", FieldKind::Integer, VELLUTO_AT(fixedValue)},
    {"alphaSizeEnable", FieldKind::Flag, VELLUTO_AT(alphaSizeEnable)},
    {"alphaTextureSize", FieldKind::Vector, VELLUTO_AT(alphaTextureSize)},
    {"alphaTextureCenter", FieldKind::Vector, VELLUTO_AT(alphaTextureCenter)},
};

// The instance-wide fields before the spectrum blocks (the key colours follow the envelopes
// and have a form of their own).
inline const StoredField kInstanceFields[] = {
    {"version", FieldKind::Integer, VELLUTO_AT(version)},
    {"hue", FieldKind::Integer, VELLUTO_AT(hue)},
    {"lightness", FieldKind::Integer, VELLUTO_AT(lightness)},
    {"saturation", FieldKind::Integer, VELLUTO_AT(saturation)},
    {"spectrumSource", FieldKind::Labelled, VELLUTO_AT(spectrumSource), kSpectrumSourceLabels},
    // Shown for reference; it must agree with the number of blocks in "spectra".
    {"spectrumCount", FieldKind::Integer, VELLUTO_AT(spectrumCount)},
    {"dynamicMorph", FieldKind::Flag, VELLUTO_AT(dynamicMorph)},
};

#undef VELLUTO_AT

// Bytes one channel's element of a field takes; elements of channel c lie at offset + c * it.
inline std::size_t elementBytes(const StoredField &field) {
    switch (field.kind) {
        case FieldKind::Number:
            return sizeof(double);
        case FieldKind::Vector:
            return 3 * sizeof(double);
        case FieldKind::Text:
            return field.width;
        case FieldKind::SmallFlag:
        case FieldKind::SmallLabel:
            return 1;
        case FieldKind::KeyBytes:
            return velluto::kKeysPerChannel;
        case FieldKind::FlagPair:
            return velluto::kTargetCount;
        case FieldKind::IntegerPair:
            return velluto::kTargetCount * sizeof(std::int32_t);
        default:
            return sizeof(std::int32_t);
    }
}

// The names under which the 38 envelope entries appear: per-channel groups first, then the
// two instance-wide slots, then the channel envelopes.
inline constexpr const char *kChannelEnvelopeGroups[] = {
    "opacityEnv", "edgeOpacityEnv", "edgeThresholdEnv", "velocityEnv", "warpEnv"};
inline constexpr const char *kChannelValueEnvelope = "channelEnv";
inline constexpr const char *kInstanceEnvelopes[] = {"colorAdjustEnv", "spectrumMorphEnv"};

struct EnvelopePlace {
    const char *name;
    int channel;     // -1: an instance-wide slot
    int descriptor;  // of the slot, for its number of values
};

// `entry` is clamped into 0..37.
EnvelopePlace envelopePlace(int entry);

// Copies of one element at a byte offset in the record (memcpy keeps the access well-defined
// whatever the field's type).
template <class T>
T loadAt(const MapperInstance &m, std::size_t offset) {
    T value;
    std::memcpy(&value, reinterpret_cast<const unsigned char *>(&m) + offset, sizeof value);
    return value;
}

template <class T>
void storeAt(MapperInstance &m, std::size_t offset, T value) {
    std::memcpy(reinterpret_cast<unsigned char *>(&m) + offset, &value, sizeof value);
}

}  // namespace preset_tool
