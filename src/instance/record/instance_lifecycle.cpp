/*
 * Creates, fills, copies and frees the settings record of an instance. createInstance allocates
 * the record, then its first spectrum block, and only then sets the channel defaults, because
 * these include the keys of that block. A copy duplicates pointers rather than what they point to,
 * so several records can share spectrum blocks and envelopes, and destroyInstance leaves both
 * alone.
 */
#include "instance/record/instance_lifecycle.h"

#include <cstring>
#include <new>

namespace velluto {

namespace {

constexpr int kDefaultOpacity = 100;
constexpr int kDefaultEdgeOpacity = 100;
constexpr double kDefaultEdgeThreshold = 1.0;

// Expects m.spectra[0] to be allocated already, since the last statement dereferences it.
void setChannelDefaults(MapperInstance &m, int c) {
    m.compositeMode[c] = 0;
    m.textureType[c] = 0;
    m.textureOpacity[c] = kDefaultOpacity;
    m.invertEdge[c] = 0;
    m.edgeOpacity[c] = kDefaultEdgeOpacity;
    m.edgeThreshold[c] = kDefaultEdgeThreshold;
    std::memset(m.textureImageName[c], 0, kImageNameSize);
    std::memset(m.alphaImageName[c], 0, kImageNameSize);
    m.negativeImage[c] = 0;
    m.negativeAlpha[c] = 0;
    m.pixelBlending[c] = 1;
    m.widthRepeat[c] = 1;
    m.heightRepeat[c] = 1;
    m.worldCoords[c] = 0;
    for (int k = 0; k < 3; ++k) {
        m.textureSize[c][k] = 1.0;
        m.textureCenter[c][k] = 0.0;
        m.textureVelocity[c][k] = 0.0;
        m.alphaTextureSize[c][k] = 1.0;
        m.alphaTextureCenter[c][k] = 0.0;
    }
    // Index 2 is the Z axis in kTextureAxisLabels.
    m.textureAxis[c] = 2;
    m.antialiasing[c] = 1;
    // At exactly 1.0 planProjection leaves wrapU and wrapV off.
    m.widthWrap[c] = 1.0;
    m.heightWrap[c] = 1.0;
    m.flipImageH[c] = 0;
    m.flipImageV[c] = 0;
    m.flipAlphaH[c] = 0;
    m.flipAlphaV[c] = 0;
    // Each channel starts as its own source: channel 3 gets 3 here and in spectrumSourceChannel.
    m.warpSource[c] = c;
    m.warpH[c] = 0;
    m.warpV[c] = 0;
    m.useAlphaSpectrum[c] = 0;
    m.spectrumSourceChannel[c] = static_cast<std::uint8_t>(c);
    for (int t = 0; t < kTargetCount; ++t) {
        m.adjustColor[c][t] = 0;
        m.brightness[c][t] = 0;
        m.contrast[c][t] = 0;
        setIdentity(m.brightnessTable[c][t]);
        setIdentity(m.contrastTable[c][t]);
    }
    m.opacityEnv[c].envelope = nullptr;
    m.edgeOpacityEnv[c].envelope = nullptr;
    m.edgeThresholdEnv[c].envelope = nullptr;
    m.velocityEnv[c].envelope = nullptr;
    m.warpEnv[c].envelope = nullptr;
    m.channelEnv[c].envelope = nullptr;
    std::memset(m.referenceObjectName[c], 0, kObjectNameSize);
    m.ignoreImage[c] = 0;
    m.fixedValue[c] = 0;
    m.alphaSizeEnable[c] = 0;
    m.textureImage[c] = nullptr;
    m.alphaImage[c] = nullptr;
    m.textureImageWidth[c] = 0;
    m.textureImageHeight[c] = 0;
    m.alphaImageWidth[c] = 0;
    m.alphaImageHeight[c] = 0;
    m.referenceObject[c] = nullptr;
    setDefaultKeys(*m.spectra[0], c);
}

}  // namespace

void setIdentity(std::uint8_t (&table)[kTableSize]) {
    for (int i = 0; i < kTableSize; ++i) table[i] = static_cast<std::uint8_t>(i);
}

MapperInstance *createInstance() {
    // Value-initialised, so fields that frame preparation fills later never hold stale memory.
    auto *m = new (std::nothrow) MapperInstance{};
    // The nothrow form of new answers null instead of throwing, so a shortage reaches the caller
    // as a null result.
    if (m == nullptr) return nullptr;

    m->version = kRecordVersion;
    m->disabled = 0;
    m->sharedBlock = nullptr;
    m->spectrumSource = 0;
    m->spectrumCount = 1;

    m->spectra[0] = allocateSpectrumBlock();
    // The caller will only see null and could not release the record, so it is freed here.
    if (m->spectra[0] == nullptr) {
        delete m;
        return nullptr;
    }
    m->dynamicMorph = 1;

    for (int c = 0; c < kChannelCount; ++c) setChannelDefaults(*m, c);

    m->colorAdjustEnv.envelope = nullptr;
    m->spectrumMorphEnv.envelope = nullptr;
    m->hue = 0;
    m->lightness = 0;
    m->saturation = 0;
    setIdentity(m->hueTable);
    setIdentity(m->lightnessTable);
    setIdentity(m->saturationTable);
    std::memset(m->keyColors, 0, sizeof m->keyColors);
    return m;
}

void destroyInstance(MapperInstance *instance) {
    delete instance;
}

void copyInstance(const MapperInstance &from, MapperInstance &to) {
    // memcpy must not be given overlapping memory, so copying a record onto itself stops here.
    if (&from == &to) return;
    // Valid only while MapperInstance stays trivially copyable; a member such as std::string would
    // break it. Afterwards a change made to a spectrum block through one record shows in the
    // other.
    std::memcpy(&to, &from, sizeof(MapperInstance));
}

}  // namespace velluto
