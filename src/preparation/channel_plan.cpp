// Builds each channel's per-frame plan: the settings decisions and frame constants of its
// shading, so that the per-sample pass only reads them.
#include "preparation/channel_plan.h"
#include "record/channel_activity.h"

#include <algorithm>

#include "preparation/projection_plan.h"
#include "preparation/sampling_plan.h"
#include "services/module_state.h"
#include "shading/frame_divisor.h"
#include "shading/planned_projection.h"
#include "shading/planned_sampling.h"

namespace velluto {

namespace {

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

}  // namespace

void prepareChannelPlans(MapperInstance &instance) {
    for (int c = 0; c < kChannelCount; ++c) {
        instance.channelPlan[c] = planChannel(instance, c);
        instance.channelPlan[c].projectionFrom = projectionSource(instance, c);
    }
    instance.images = hostServices().imageList;
}

}  // namespace velluto
