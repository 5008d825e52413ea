// The projection part of a channel's per-frame plan, and the reference rotation it is made
// from.
#pragma once

#include "record/mapper_instance.h"

namespace velluto {

// Fills the projection decisions of the plan (type, axis, tests, wraps, warp source, which
// position and normal) from the channel's settings.
void planProjection(const MapperInstance &instance, int channel, ChannelPlan &plan);

// Whether channel `later` projects every sample to the same texture coordinates (before the
// repeat tests and the warp) as channel `earlier`, which projects for itself: the same
// settings and frame values, bit for bit. Both plans must be filled.
bool sameTextureProjection(const MapperInstance &instance, int earlier, int later);

// Origin and divisors of one run of the projection, from a centre and a size.
ProjectionFrame planFrame(const MapperInstance &instance, int channel, const double centre[3],
                          const double size[3]);

// Fills refRotationCos and refRotationSin of the channel from refRotation. Frame preparation
// calls it whenever refRotation changes.
void prepareReferenceRotation(MapperInstance &instance, int channel);

}  // namespace velluto
