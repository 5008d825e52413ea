// The stored settings in stream order, listed once for the object stream and the preset file:
// the fields before the spectrum blocks, the 38 envelope slots, and the fields after them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "instance/record/constants.h"
#include "instance/record/mapper_instance.h"

namespace velluto {

// Stream versions from which groups of fields are present.
inline constexpr int kVersionFlipsAndWarp = 120;
inline constexpr int kVersionSpectrumAndAdjust = 150;
inline constexpr int kVersionBlocksAndEnvelopes = 200;
inline constexpr int kVersionAlphaSize = 210;

namespace stored_fields_detail {

template <class Field>
auto *firstElement(Field &field) {
    if constexpr (std::is_array_v<Field>) {
        return firstElement(field[0]);
    } else {
        return &field;
    }
}

// Hands one field to the visitor as a flat run of int32, double, uint8 or fixed-width texts.
template <class Visitor, class Field>
void visitField(Visitor &visitor, const char *name, Field &field) {
    using Element = std::remove_cv_t<std::remove_all_extents_t<Field>>;
    constexpr std::size_t count = sizeof(Field) / sizeof(Element);
    auto *first = firstElement(field);
    if constexpr (std::is_same_v<Element, char>) {
        constexpr std::size_t width = std::extent_v<Field, std::rank_v<Field> - 1>;
        visitor.texts(name, first, width, count / width);
    } else if constexpr (std::is_same_v<Element, std::int32_t>) {
        visitor.int32s(name, first, count);
    } else if constexpr (std::is_same_v<Element, double>) {
        visitor.float64s(name, first, count);
    } else {
        static_assert(std::is_same_v<Element, std::uint8_t>);
        visitor.uint8s(name, first, count);
    }
}

}  // namespace stored_fields_detail

// Items 2-50 of the object stream (everything after `version` up to the spectrum blocks);
// the preset file holds them all, so it visits them with version 210.
template <class Record, class Visitor>
void visitLeadingFields(Record &m, Visitor &v, int version) {
    using stored_fields_detail::visitField;
    visitField(v, "compositeMode", m.compositeMode);
    visitField(v, "textureType", m.textureType);
    visitField(v, "textureOpacity", m.textureOpacity);
    visitField(v, "invertEdge", m.invertEdge);
    visitField(v, "edgeOpacity", m.edgeOpacity);
    visitField(v, "edgeThreshold", m.edgeThreshold);
    visitField(v, "negativeImage", m.negativeImage);
    visitField(v, "negativeAlpha", m.negativeAlpha);
    visitField(v, "pixelBlending", m.pixelBlending);
    visitField(v, "widthRepeat", m.widthRepeat);
    visitField(v, "heightRepeat", m.heightRepeat);
    visitField(v, "worldCoords", m.worldCoords);
    visitField(v, "textureSize", m.textureSize);
    visitField(v, "textureCenter", m.textureCenter);
    visitField(v, "textureVelocity", m.textureVelocity);
    visitField(v, "textureAxis", m.textureAxis);
    visitField(v, "antialiasing", m.antialiasing);
    visitField(v, "widthWrap", m.widthWrap);
    visitField(v, "heightWrap", m.heightWrap);
    visitField(v, "textureImageName", m.textureImageName);
    visitField(v, "alphaImageName", m.alphaImageName);
    visitField(v, "textureImageWidth", m.textureImageWidth);
    visitField(v, "textureImageHeight", m.textureImageHeight);
    visitField(v, "alphaImageWidth", m.alphaImageWidth);
    visitField(v, "alphaImageHeight", m.alphaImageHeight);
    if (version < kVersionFlipsAndWarp) return;
    visitField(v, "flipImageH", m.flipImageH);
    visitField(v, "flipImageV", m.flipImageV);
    visitField(v, "flipAlphaH", m.flipAlphaH);
    visitField(v, "flipAlphaV", m.flipAlphaV);
    visitField(v, "warpSource", m.warpSource);
    visitField(v, "warpH", m.warpH);
    visitField(v, "warpV", m.warpV);
    if (version < kVersionSpectrumAndAdjust) return;
    visitField(v, "useAlphaSpectrum", m.useAlphaSpectrum);
    visitField(v, "spectrumSourceChannel", m.spectrumSourceChannel);
    visitField(v, "curSpectrumAlpha", m.curSpectrumAlpha);
    visitField(v, "curSpectrumPos", m.curSpectrumPos);
    visitField(v, "curSpectrumActive", m.curSpectrumActive);
    visitField(v, "adjustColor", m.adjustColor);
    visitField(v, "brightness", m.brightness);
    visitField(v, "contrast", m.contrast);
    visitField(v, "hue", m.hue);
    visitField(v, "lightness", m.lightness);
    visitField(v, "saturation", m.saturation);
    if (version < kVersionBlocksAndEnvelopes) return;
    visitField(v, "referenceObjectName", m.referenceObjectName);
    visitField(v, "ignoreImage", m.ignoreImage);
    visitField(v, "fixedValue", m.fixedValue);
    visitField(v, "spectrumSource", m.spectrumSource);
    visitField(v, "spectrumCount", m.spectrumCount);
    visitField(v, "dynamicMorph", m.dynamicMorph);
}

// Items 53-56: what follows the envelope entries.
template <class Record, class Visitor>
void visitTrailingFields(Record &m, Visitor &v, int version) {
    using stored_fields_detail::visitField;
    if (version < kVersionBlocksAndEnvelopes) return;
    visitField(v, "keyColors", m.keyColors);
    if (version < kVersionAlphaSize) return;
    visitField(v, "alphaSizeEnable", m.alphaSizeEnable);
    visitField(v, "alphaTextureSize", m.alphaTextureSize);
    visitField(v, "alphaTextureCenter", m.alphaTextureCenter);
}

// The envelope slots in the order of the stored entries: opacity, edge opacity, edge
// threshold, velocity and warp of channels 0..5, colour adjustment, spectrum morph, then the
// channel envelopes 0..5. `index` is clamped into 0..37.
template <class Record>
auto &storedEnvelopeSlot(Record &m, int index) {
    constexpr int kPerChannelGroups = 5;
    if (index < 0) index = 0;
    if (index >= kEnvelopeSlotCount) index = kEnvelopeSlotCount - 1;
    if (index < kPerChannelGroups * kChannelCount) {
        const int channel = index % kChannelCount;
        switch (index / kChannelCount) {
            case 0:
                return m.opacityEnv[channel];
            case 1:
                return m.edgeOpacityEnv[channel];
            case 2:
                return m.edgeThresholdEnv[channel];
            case 3:
                return m.velocityEnv[channel];
            default:
                return m.warpEnv[channel];
        }
    }
    index -= kPerChannelGroups * kChannelCount;
    if (index == 0) return m.colorAdjustEnv;
    if (index == 1) return m.spectrumMorphEnv;
    return m.channelEnv[index - 2];
}

}  // namespace velluto
