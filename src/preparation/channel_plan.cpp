// Builds each channel's per-frame plan: the settings decisions and frame constants of its
// shading, so that the per-sample pass only reads them.
#include "preparation/channel_plan.h"
#include "record/channel_activity.h"

#include <algorithm>

#include "preparation/projection_plan.h"
#include "preparation/same_bits.h"
#include "preparation/sampling_plan.h"
#include "services/module_state.h"
#include "shading/frame_divisor.h"
#include "shading/planned_projection.h"
#include "shading/planned_sampling.h"

namespace velluto {

namespace {

// Whether the alpha lookup's spot is the texture lookup's for every sample: both from the
// texture coordinates, with the same flips, image size and filter width.
bool alphaAtTextureSpot(const ChannelPlan &plan) {
    return plan.hasAlpha && !plan.separateAlpha && !plan.ignoreImage &&
           plan.flipAlphaH == plan.flipImageH && plan.flipAlphaV == plan.flipImageV &&
           sameBits(plan.alphaWidth, plan.textureWidth) &&
           sameBits(plan.alphaHeight, plan.textureHeight) &&
           sameBits(plan.alphaHalfPerimeter, plan.textureHalfPerimeter) &&
           sameDivisor(plan.alphaMapSize, plan.textureMapSize);
}

ChannelPlan planChannel(const MapperInstance &m, int c) {
    ChannelPlan plan{};
    planProjection(m, c, plan);
    planSampling(m, c, plan);
    plan.texture = planFrame(m, c, m.textureCenter[c], m.textureSize[c]);
    plan.alpha = planFrame(m, c, m.alphaTextureCenter[c], m.alphaTextureSize[c]);

    plan.active = changesChannel(m, c);
    plan.ignoreImage = ignoresImage(m, c);
    plan.separateAlpha = m.alphaSizeEnable[c] == 1;
    plan.hasAlpha = m.alphaImage[c] != nullptr;
    // A channel that ignores its image, has no alpha image and tests no edge has no use for
    // its coordinates: projecting it could neither end the pass nor change a value.
    plan.needsCoordinates = !plan.ignoreImage || plan.hasAlpha || plan.testU || plan.testV;
    plan.looksUp = plan.active && (plan.hasAlpha || !plan.ignoreImage);
    plan.useSpectrum = m.useAlphaSpectrum[c] == 1;
    // The source channel is a stored byte; keep it among the six inputs.
    plan.spectrumSource = std::min<int>(m.spectrumSourceChannel[c], kChannelCount - 1);
    plan.masterSpectrum = m.spectrumSource == kSharedMasterMode;

    // Without alpha image and spectrum both are 1.0, and s x a x opacity / 100 is this.
    plan.plainAmount = !plan.hasAlpha && !plan.useSpectrum;
    plan.opacityFraction = m.curOpacity[c] / kPercentPerUnit;
    plan.edgeKeep = 1.0 - m.curEdgeOpacity[c] / kPercentPerUnit;
    plan.zeroEdgeThreshold = m.curEdgeThreshold[c] == 0.0;
    plan.edgeThreshold = makeFrameDivisor(m.curEdgeThreshold[c]);
    plan.invertEdge = m.invertEdge[c] == 1;
    const bool knownMode = m.compositeMode[c] >= 0 && m.compositeMode[c] < kCompositeModeCount;
    plan.compositeMode = knownMode ? m.compositeMode[c] : static_cast<int>(CompositeMode::Normal);

    plan.plainImage = plan.active && !plan.ignoreImage && plan.plainAmount && !plan.rotated &&
                      plan.textureType == static_cast<int>(TextureType::Planar) && !plan.testU &&
                      !plan.testV && !plan.separateAlpha && !plan.flipImageH && !plan.flipImageV &&
                      !plan.negativeImage && !plan.adjustImage && !plan.zeroEdgeThreshold &&
                      !plan.invertEdge;

    plan.alphaAtTextureSpot = alphaAtTextureSpot(plan);

    if (plan.ignoreImage) {
        const Rgb fixed = fixedTextureValue(m, c, plan);
        for (int i = 0; i < 3; ++i) plan.fixedTexture[i] = fixed[i];
    }
    return plan;
}

// The first earlier channel that projects for itself, reaches its coordinates whenever this
// one does, and gives the same texture coordinates; -1 when there is none.
int projectionSource(const MapperInstance &m, int c) {
    if (!m.channelPlan[c].needsCoordinates) return kOwnProjection;
    for (int k = 0; k < c; ++k) {
        const ChannelPlan &earlier = m.channelPlan[k];
        if (earlier.active && earlier.needsCoordinates &&
            earlier.projectionFrom == kOwnProjection && sameTextureProjection(m, k, c)) {
            return k;
        }
    }
    return kOwnProjection;
}

// Whether `later`, projected like `earlier`, also tests, warps and places its texture lookup
// as `earlier` does: the same repeat tests, warp, image size, flips and filter width.
bool sameTextureSpot(const MapperInstance &m, int earlier, int later) {
    const ChannelPlan &a = m.channelPlan[earlier];
    const ChannelPlan &b = m.channelPlan[later];
    if (a.testU != b.testU || a.testV != b.testV || a.zeroWarp != b.zeroWarp ||
        a.flipImageH != b.flipImageH || a.flipImageV != b.flipImageV || a.filtered != b.filtered) {
        return false;
    }
    // Zero warps leave any finite source's coordinates alone; the pass checks, per sample,
    // that both sources are finite or neither is.
    if (!a.zeroWarp &&
        (a.warpSource != b.warpSource || !sameBits(m.curWarpH[earlier], m.curWarpH[later]) ||
         !sameBits(m.curWarpV[earlier], m.curWarpV[later]))) {
        return false;
    }
    return sameBits(a.textureWidth, b.textureWidth) && sameBits(a.textureHeight, b.textureHeight) &&
           sameBits(a.textureHalfPerimeter, b.textureHalfPerimeter) &&
           sameDivisor(a.textureMapSize, b.textureMapSize);
}

// The channel this one takes its texture coordinates and spot from: its projection source,
// when that one finds a texture spot of its own with the same tests, warp and placing; -1
// otherwise.
int spotSource(const MapperInstance &m, int c) {
    const ChannelPlan &plan = m.channelPlan[c];
    const int k = plan.projectionFrom;
    if (k == kOwnProjection || plan.separateAlpha || plan.ignoreImage) return kOwnProjection;
    const ChannelPlan &earlier = m.channelPlan[k];
    if (!earlier.looksUp || earlier.ignoreImage || earlier.spotFrom != kOwnProjection) {
        return kOwnProjection;
    }
    return sameTextureSpot(m, k, c) ? k : kOwnProjection;
}

// Whether a channel that takes an earlier one's spot must test per sample that both warp
// sources are finite or neither is: only zero warps from different sources can differ there.
bool spotWarpTested(const MapperInstance &m, int c) {
    const ChannelPlan &plan = m.channelPlan[c];
    return plan.spotFrom != kOwnProjection && plan.zeroWarp &&
           plan.warpSource != m.channelPlan[plan.spotFrom].warpSource;
}

// The first earlier channel whose amount is this one's for every sample; -1 when none.
int amountSource(const MapperInstance &m, int c) {
    const ChannelPlan &plan = m.channelPlan[c];
    if (!plan.active || !plan.plainAmount) return kOwnProjection;
    for (int k = 0; k < c; ++k) {
        const ChannelPlan &earlier = m.channelPlan[k];
        // Channels that make lookups are shaded after those that make none.
        if (!earlier.active || !earlier.plainAmount || earlier.looksUp != plan.looksUp ||
            earlier.amountFrom != kOwnProjection) {
            continue;
        }
        if (earlier.zeroEdgeThreshold == plan.zeroEdgeThreshold &&
            earlier.invertEdge == plan.invertEdge &&
            sameBits(earlier.opacityFraction, plan.opacityFraction) &&
            sameBits(earlier.edgeKeep, plan.edgeKeep) &&
            sameBits(earlier.edgeThreshold.value, plan.edgeThreshold.value) &&
            sameBits(earlier.edgeThreshold.reciprocal, plan.edgeThreshold.reciprocal) &&
            earlier.edgeThreshold.exactReciprocal == plan.edgeThreshold.exactReciprocal) {
            return k;
        }
    }
    return kOwnProjection;
}

// contrast after brightness, per channel and target, as one table.
void composeToneTables(MapperInstance &m) {
    for (int c = 0; c < kChannelCount; ++c) {
        for (int t = 0; t < kTargetCount; ++t) {
            for (int k = 0; k < kTableSize; ++k) {
                m.toneTable[c][t][k] = m.contrastTable[c][t][m.brightnessTable[c][t][k]];
            }
        }
    }
}

}  // namespace

void prepareChannelPlans(MapperInstance &instance) {
    // First: an ignored image's fixed value takes its tone step through the composed tables.
    composeToneTables(instance);
    for (int c = 0; c < kChannelCount; ++c) {
        instance.channelPlan[c] = planChannel(instance, c);
        instance.channelPlan[c].projectionFrom = projectionSource(instance, c);
        instance.channelPlan[c].spotFrom = spotSource(instance, c);
        instance.channelPlan[c].spotWarpTest = spotWarpTested(instance, c);
        instance.channelPlan[c].amountFrom = amountSource(instance, c);
    }
    instance.images = hostServices().imageList;
}

}  // namespace velluto
