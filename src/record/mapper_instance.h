// The per-surface record: every setting of the six channels, then everything frame
// preparation derives for the shading pass. It is one flat block, copied byte for byte.
#pragma once

#include <cstdint>
#include <type_traits>

#include "host/handles.h"
#include "host/image_list.h"
#include "record/constants.h"
#include "record/enumerations.h"
#include "record/envelope_slot.h"
#include "record/spectrum_block.h"

namespace velluto {

// A divisor constant over the frame. When it is a power of two its reciprocal is exact, and a
// multiplication by the reciprocal gives the same double as the division.
struct FrameDivisor {
    double value;
    double reciprocal;             // 1 / value; used only when exactReciprocal is set
    std::uint8_t exactReciprocal;  // value is a power of two with a normal reciprocal
};

// The settings decisions of one channel's shading, settled once per frame so that the
// per-sample pass reads them instead of re-deciding (clamping, comparing) for every sample.
struct ProjectionFrame {
    double origin[3];          // centre + velocityOffset
    FrameDivisor size[3];      // textureSize or alphaTextureSize
    FrameDivisor scale[3];     // refScale
    std::uint8_t division[3];  // how each axis divides by size and scale (AxisDivision)
};

// ChannelPlan::projectionFrom of a channel that projects for itself.
inline constexpr std::int32_t kOwnProjection = -1;

struct ChannelPlan {
    // Read for every sample of an active channel, so they lie together at the front.
    std::uint8_t active;         // has a texture image or ignores its image
    std::uint8_t ignoreImage;    // the texture value is fixedTexture
    std::uint8_t rotated;        // the reference rotation is not the identity
    std::uint8_t worldPosition;  // worldCoords is 1: the world position is projected
    std::uint8_t objectNormal;   // worldCoords is 0: cubic normals turn into object space
    std::uint8_t testU, testV;   // repeat is off and the projection tests that coordinate
    std::uint8_t wrapU, wrapV;   // the width / height wrap amount applies
    // curWarpH and curWarpV are 0, and no wrap amount can make a coordinate -0: the warp
    // leaves the coordinates as they are.
    std::uint8_t zeroWarp;
    std::uint8_t separateAlpha;     // alphaSizeEnable: alpha coordinates use the alpha frame
    std::uint8_t hasAlpha;          // an alpha image is sampled
    std::uint8_t needsCoordinates;  // a lookup or a repeat test reads the coordinates
    std::uint8_t looksUp;           // active, with an alpha image or a texture image it samples
    // spotFrom's and this channel's zero warps read different entry values: the pass tests per
    // sample that both are finite or neither is before it takes spotFrom's spot.
    std::uint8_t spotWarpTest;
    // The alpha lookup samples where the texture lookup does (the alpha coordinates are the
    // texture's, and the alpha image is placed and filtered as the texture image), so the pass
    // takes the texture spot for it.
    std::uint8_t alphaAtTextureSpot;
    // A planar texture image without reference rotation, repeat test, separate alpha size,
    // alpha image, spectrum, flip, negative, tone table, zero threshold or inverted edge: the
    // common channel, shaded by a path that need not test any of these.
    std::uint8_t plainImage;
    std::uint8_t plainAmount;        // no alpha image and no spectrum
    std::uint8_t useSpectrum;        // useAlphaSpectrum
    std::uint8_t masterSpectrum;     // the spectrum reads the shared block
    std::uint8_t zeroEdgeThreshold;  // the edge factor is 1 for every sample
    std::uint8_t invertEdge;         // e becomes 1 - e
    std::uint8_t filtered;           // antialiasing: widths follow the spot size
    std::uint8_t flipImageH, flipImageV, flipAlphaH, flipAlphaV;
    std::uint8_t negativeImage, negativeAlpha;
    std::uint8_t adjustImage, adjustAlpha;  // tone tables on the texture / the alpha value
    std::int32_t textureType;               // TextureType, brought into range
    std::int32_t axis;                      // TextureAxis, brought into range
    std::int32_t warpSource;                // entry value driving the warp, 0..5
    std::int32_t spectrumSource;            // entry or shared value driving the spectrum, 0..5
    std::int32_t compositeMode;             // CompositeMode; out-of-range modes read as Normal
    // An earlier channel whose texture projection (reference position, projection and wrap
    // amounts, before the repeat tests and the warp) is this one's for every sample, so the
    // pass reuses its result; -1 when the channel projects for itself.
    std::int32_t projectionFrom;
    // An earlier channel whose texture coordinates (after the repeat tests and the warp) and
    // texture lookup spot are this one's for every sample, so the pass copies them; -1 when
    // the channel finds its own. Only for a channel without separate alpha size.
    std::int32_t spotFrom;
    // An earlier channel whose blend amount is this one's for every sample (no alpha image or
    // spectrum in either, the same opacity and edge settings, shaded in the same step); -1
    // when the channel computes its own.
    std::int32_t amountFrom;
    double opacityFraction;  // curOpacity / 100: the amount's first factor when plainAmount
    double edgeKeep;         // 1 - curEdgeOpacity / 100
    double textureWidth, textureHeight;  // texture image size in pixels
    double textureHalfPerimeter;         // P of the texture filter width
    FrameDivisor textureMapSize;         // S of the texture filter width
    FrameDivisor edgeThreshold;          // curEdgeThreshold
    ProjectionFrame texture;             // texture coordinates
    // Read only for alpha images, separate alpha sizes and ignored images.
    double alphaWidth, alphaHeight;  // alpha image size in pixels
    double alphaHalfPerimeter;       // P of the alpha filter width
    FrameDivisor alphaMapSize;       // S of the alpha filter width
    double fixedTexture[3];          // an ignoreImage channel's value after negative and tables
    ProjectionFrame alpha;           // alpha coordinates, when separateAlpha is set
};

struct MapperInstance {
    // ---- Settings (the stream version from which each is stored is noted where it is not all).
    std::int32_t version;
    std::int32_t compositeMode[kChannelCount];   // CompositeMode
    std::int32_t textureType[kChannelCount];     // TextureType
    std::int32_t textureOpacity[kChannelCount];  // percent
    std::int32_t invertEdge[kChannelCount];
    std::int32_t edgeOpacity[kChannelCount];  // percent
    double edgeThreshold[kChannelCount];
    char textureImageName[kChannelCount][kImageNameSize];
    char alphaImageName[kChannelCount][kImageNameSize];
    std::int32_t negativeImage[kChannelCount];
    std::int32_t negativeAlpha[kChannelCount];
    std::int32_t pixelBlending[kChannelCount];
    std::int32_t widthRepeat[kChannelCount];
    std::int32_t heightRepeat[kChannelCount];
    std::int32_t worldCoords[kChannelCount];
    double textureSize[kChannelCount][3];      // metres
    double textureCenter[kChannelCount][3];    // metres
    double textureVelocity[kChannelCount][3];  // metres per frame
    std::int32_t textureAxis[kChannelCount];   // TextureAxis
    std::int32_t antialiasing[kChannelCount];
    double widthWrap[kChannelCount];
    double heightWrap[kChannelCount];
    // >= 120
    std::int32_t flipImageH[kChannelCount];
    std::int32_t flipImageV[kChannelCount];
    std::int32_t flipAlphaH[kChannelCount];
    std::int32_t flipAlphaV[kChannelCount];
    std::int32_t warpSource[kChannelCount];  // channel whose entry value drives the warp
    std::int32_t warpH[kChannelCount];       // percent -100..100
    std::int32_t warpV[kChannelCount];
    // never stored
    std::int32_t disabled;
    void *sharedBlock;  // "Chromavale", set by init
    // >= 150
    std::uint8_t useAlphaSpectrum[kChannelCount];
    std::uint8_t spectrumSourceChannel[kChannelCount];
    std::uint8_t curSpectrumAlpha[kChannelCount * kKeysPerChannel];  // alphas before positions
    std::uint8_t curSpectrumPos[kChannelCount * kKeysPerChannel];
    std::uint8_t curSpectrumActive[kChannelCount * kKeysPerChannel];
    std::uint8_t adjustColor[kChannelCount][kTargetCount];
    std::int32_t brightness[kChannelCount][kTargetCount];  // percent
    std::int32_t contrast[kChannelCount][kTargetCount];    // percent
    std::int32_t hue;                                      // degrees -180..180
    std::int32_t lightness;                                // percent -100..100
    std::int32_t saturation;                               // percent -100..100
    // >= 200
    EnvelopeSlot opacityEnv[kChannelCount];
    EnvelopeSlot edgeOpacityEnv[kChannelCount];
    EnvelopeSlot edgeThresholdEnv[kChannelCount];
    EnvelopeSlot velocityEnv[kChannelCount];
    EnvelopeSlot warpEnv[kChannelCount];
    EnvelopeSlot colorAdjustEnv;
    EnvelopeSlot spectrumMorphEnv;
    EnvelopeSlot channelEnv[kChannelCount];  // 0: colour morph; 1..5: the fixed value
    char referenceObjectName[kChannelCount][kObjectNameSize];
    std::int32_t spectrumCount;  // 1..kSpectrumCapacity
    std::int32_t dynamicMorph;
    SpectrumBlock *spectra[kSpectrumCapacity];  // the first spectrumCount are valid
    std::int32_t spectrumSource;                // SpectrumSource
    std::int32_t ignoreImage[kChannelCount];
    std::int32_t fixedValue[kChannelCount];  // percent
    std::uint8_t keyColors[kKeyColorCount][3];
    // >= 210
    std::int32_t alphaSizeEnable[kChannelCount];
    double alphaTextureSize[kChannelCount][3];
    double alphaTextureCenter[kChannelCount][3];
    // handles and sizes
    host::ImageHandle textureImage[kChannelCount];
    host::ImageHandle alphaImage[kChannelCount];
    std::int32_t textureImageWidth[kChannelCount];
    std::int32_t textureImageHeight[kChannelCount];
    std::int32_t alphaImageWidth[kChannelCount];
    std::int32_t alphaImageHeight[kChannelCount];

    // ---- Derived part: never stored, rebuilt by creation, loading and frame preparation.
    std::uint8_t spectrumTable[kChannelCount][kTableSize];
    std::uint8_t brightnessTable[kChannelCount][kTargetCount][kTableSize];
    std::uint8_t contrastTable[kChannelCount][kTargetCount][kTableSize];
    std::uint8_t hueTable[kTableSize];
    std::uint8_t lightnessTable[kTableSize];
    std::uint8_t saturationTable[kTableSize];
    host::ItemHandle referenceObject[kChannelCount];
    double refScale[kChannelCount][3];
    double refPosition[kChannelCount][3];
    double refRotation[kChannelCount][3];  // heading, pitch, bank, radians
    double curOpacity[kChannelCount];      // percent
    double curEdgeOpacity[kChannelCount];  // percent
    double curEdgeThreshold[kChannelCount];
    double curVelocity[kChannelCount][3];
    double curWarpH[kChannelCount];       // percent
    double curWarpV[kChannelCount];       // percent
    double curKeyColor[3];                // 0..1
    double curFixedValue[kChannelCount];  // fraction; element 0 unused
    double velocityOffset[kChannelCount][3];
    std::uint8_t spectrumScratch[2][kChannelCount][kTableSize];  // [lower, upper block][channel]
    // Cosine and sine of the negated reference rotation (heading, pitch, bank), so that the
    // per-sample projection needs no trigonometry.
    double refRotationCos[kChannelCount][3];
    double refRotationSin[kChannelCount][3];
    // Per-frame plan of each channel's shading, rebuilt with the values it is made from.
    ChannelPlan channelPlan[kChannelCount];
    // contrastTable[c][t][brightnessTable[c][t][k]], composed with the plans, so that a tone
    // step reads one table.
    std::uint8_t toneTable[kChannelCount][kTargetCount][kTableSize];
    // The host's image list, handed to the plans with them, so the pass looks up no service.
    const host::ImageListService *images;
};

static_assert(std::is_trivially_copyable_v<MapperInstance>);
static_assert(std::is_standard_layout_v<MapperInstance>);

}  // namespace velluto
