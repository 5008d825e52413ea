// The settings of one instance as the driver chooses them, and the version-210 object stream
// that carries them into the module's load callback.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "minimal_host.h"

namespace crossplatform {

inline constexpr int kChannels = 6;
inline constexpr int kSpectrumBlockBytes = 108;

using SpectrumBlock = std::array<std::uint8_t, kSpectrumBlockBytes>;

struct ChannelSettings {
    int compositeMode = 0;
    int textureType = 0;
    int textureOpacity = 100;
    int invertEdge = 0;
    int edgeOpacity = 100;
    double edgeThreshold = 1.0;
    std::string textureImage;  // file names
    std::string alphaImage;
    int negativeImage = 0;
    int negativeAlpha = 0;
    int pixelBlending = 1;
    int widthRepeat = 1;
    int heightRepeat = 1;
    int worldCoords = 0;
    double textureSize[3] = {1.0, 1.0, 1.0};
    double textureCenter[3] = {0.0, 0.0, 0.0};
    double textureVelocity[3] = {0.0, 0.0, 0.0};
    int textureAxis = 2;
    int antialiasing = 1;
    double widthWrap = 1.0;
    double heightWrap = 1.0;
    int flipImageH = 0;
    int flipImageV = 0;
    int flipAlphaH = 0;
    int flipAlphaV = 0;
    int warpSource = -1;  // -1: the channel itself
    int warpH = 0;
    int warpV = 0;
    std::uint8_t useAlphaSpectrum = 0;
    int spectrumSourceChannel = -1;  // -1: the channel itself
    std::uint8_t adjustColor[2] = {0, 0};
    int brightness[2] = {0, 0};
    int contrast[2] = {0, 0};
    std::string referenceObject;
    int ignoreImage = 0;
    int fixedValue = 0;
    int alphaSizeEnable = 0;
    double alphaTextureSize[3] = {1.0, 1.0, 1.0};
    double alphaTextureCenter[3] = {0.0, 0.0, 0.0};
    std::optional<EnvelopeData> opacityEnv, edgeOpacityEnv, edgeThresholdEnv, velocityEnv, warpEnv,
        channelEnv;
};

struct InstanceSettings {
    std::array<ChannelSettings, kChannels> channels;
    int hue = 0;
    int lightness = 0;
    int saturation = 0;
    int spectrumSource = 0;
    int dynamicMorph = 1;
    std::vector<SpectrumBlock> spectra;  // empty: one default block
    std::optional<EnvelopeData> colorAdjustEnv, spectrumMorphEnv;
    std::uint8_t keyColors[10][3] = {};
};

// A block as a new instance has it: positions 100, 80, ..., 0, key 0 at full alpha, none active.
SpectrumBlock defaultSpectrumBlock();

std::vector<char> instanceStream(const InstanceSettings &settings);

}  // namespace crossplatform
