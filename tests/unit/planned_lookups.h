// One sample's lookups as the shading pass makes them: through the whole plan that frame
// preparation builds for the record, not a partial one made for the test.
#pragma once

#include "host/shading_record.h"
#include "preparation/channel_plan.h"
#include "preparation/projection_plan.h"
#include "shading/alpha_spectrum.h"
#include "shading/planned_projection.h"
#include "shading/planned_sampling.h"

namespace velluto {

// The channel's plan, rebuilt from the record as it stands.
inline const ChannelPlan &freshPlan(MapperInstance &m, int channel) {
    prepareChannelPlans(m);
    return m.channelPlan[channel];
}

inline double sampleAlpha(MapperInstance &m, int channel, TexturePoint at, double spotSize,
                          bool cornerSample) {
    const ChannelPlan &plan = freshPlan(m, channel);
    return plannedAlpha(m, channel, plan, m.images, at, spotSize, cornerSample);
}

// The texture value: the fixed value or key colour of an ignoreImage channel, else the image.
inline Rgb sampleTexture(MapperInstance &m, int channel, TexturePoint at, double spotSize,
                         bool cornerSample) {
    const ChannelPlan &plan = freshPlan(m, channel);
    if (plan.ignoreImage) return {plan.fixedTexture[0], plan.fixedTexture[1], plan.fixedTexture[2]};
    if (channel == kColor) return plannedColor(m, plan, m.images, at, spotSize, cornerSample);
    const double level = plannedLevel(m, channel, plan, m.images, at, spotSize, cornerSample);
    return {level, level, level};
}

inline double filterWidth(MapperInstance &m, int channel, bool alphaImage, double spotSize,
                          bool cornerSample) {
    const ChannelPlan &plan = freshPlan(m, channel);
    return alphaImage ? plannedFilterWidth(plan, plan.alphaHalfPerimeter, plan.alphaMapSize,
                                           spotSize, cornerSample)
                      : plannedFilterWidth(plan, plan.textureHalfPerimeter, plan.textureMapSize,
                                           spotSize, cornerSample);
}

inline Vec3 referencePosition(MapperInstance &m, const host::ShadingRecord &record, int channel) {
    return plannedReference(m, channel, freshPlan(m, channel), record);
}

// Projects `reference` with the given centre and size; false for the outside result.
inline bool projectSample(MapperInstance &m, const host::ShadingRecord &record, int channel,
                          const Vec3 &reference, const double centre[3], const double size[3],
                          const double entryValues[6], TexturePoint &result) {
    const ChannelPlan &plan = freshPlan(m, channel);
    const ProjectionFrame frame = planFrame(m, channel, centre, size);
    return projectPlanned(m, channel, plan, frame, record, reference, entryValues, result);
}

inline double spectrumLookup(MapperInstance &m, int channel, const double entryValues[6],
                             const std::int32_t sharedValues[6]) {
    const ChannelPlan &plan = freshPlan(m, channel);
    return spectrumAt(m, channel, plan.masterSpectrum, plan.spectrumSource, entryValues,
                      sharedValues);
}

}  // namespace velluto
