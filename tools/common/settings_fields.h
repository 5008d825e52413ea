// The table of an instance's per-channel settings as the JSON form names them; read and
// write both walk it, so each field is listed once.
#pragma once

#include <cmath>
#include <cstdint>

#include "instance/record/envelope_descriptors.h"
#include "instance/record/mapper_instance.h"

namespace tools {

using velluto::kChannelCount;
using velluto::MapperInstance;

// Describes per-channel members of the settings record in constant tables, one for each kind of
// value. A row pairs a JSON name with a pointer to a member array, plus limits or a descriptor
// where the kind needs them. ChannelArray<T> points to a member that holds kChannelCount elements
// of T, so (m.*row.member)[c] is the setting of channel c in instance m. The compiler checks the
// element type of each row, but not its name or limits.
template <typename T>
using ChannelArray = T (MapperInstance::*)[kChannelCount];

struct IntegerField {
    const char *name;
    ChannelArray<std::int32_t> member;
    long minimum, maximum;
};

// Stored in the same 32-bit type as IntegerField; having its own type and table is what marks a
// member as a flag.
struct BooleanField {
    const char *name;
    ChannelArray<std::int32_t> member;
};

struct NumberField {
    const char *name;
    ChannelArray<double> member;
    double minimum, maximum;
};

// Each channel holds three doubles, so (m.*row.member)[c] is itself an array of three. There are
// no limits in the row.
struct VectorField {
    const char *name;
    ChannelArray<double[3]> member;
};

// The member gives the slot that holds the envelope, and the descriptor says which description
// applies to it.
struct EnvelopeField {
    const char *name;
    ChannelArray<velluto::EnvelopeSlot> member;
    int descriptor;  // EnvelopeDescriptorIndex; channelEnv adds the channel
};

inline constexpr IntegerField kIntegerFields[] = {
    {"textureOpacity", &MapperInstance::textureOpacity, 0, 100},
    {"edgeOpacity", &MapperInstance::edgeOpacity, 0, 100},
    {"warpH", &MapperInstance::warpH, -100, 100},
    {"warpV", &MapperInstance::warpV, -100, 100},
    {"fixedValue", &MapperInstance::fixedValue, 0, 100},
};

inline constexpr BooleanField kBooleanFields[] = {
    {"invertEdge", &MapperInstance::invertEdge},
    {"negativeImage", &MapperInstance::negativeImage},
    {"negativeAlpha", &MapperInstance::negativeAlpha},
    {"pixelBlending", &MapperInstance::pixelBlending},
    {"widthRepeat", &MapperInstance::widthRepeat},
    {"heightRepeat", &MapperInstance::heightRepeat},
    {"worldCoords", &MapperInstance::worldCoords},
    {"antialiasing", &MapperInstance::antialiasing},
    {"flipImageH", &MapperInstance::flipImageH},
    {"flipImageV", &MapperInstance::flipImageV},
    {"flipAlphaH", &MapperInstance::flipAlphaH},
    {"flipAlphaV", &MapperInstance::flipAlphaV},
    {"ignoreImage", &MapperInstance::ignoreImage},
    {"alphaSizeEnable", &MapperInstance::alphaSizeEnable},
};

// An infinite limit leaves that side open: edgeThreshold is bounded only below, at 0, and the two
// wraps not at all.
inline constexpr NumberField kNumberFields[] = {
    {"edgeThreshold", &MapperInstance::edgeThreshold, 0.0, HUGE_VAL},
    {"widthWrap", &MapperInstance::widthWrap, -HUGE_VAL, HUGE_VAL},
    {"heightWrap", &MapperInstance::heightWrap, -HUGE_VAL, HUGE_VAL},
};

inline constexpr VectorField kVectorFields[] = {
    {"textureSize", &MapperInstance::textureSize},
    {"textureCenter", &MapperInstance::textureCenter},
    {"textureVelocity", &MapperInstance::textureVelocity},
    {"alphaTextureSize", &MapperInstance::alphaTextureSize},
    {"alphaTextureCenter", &MapperInstance::alphaTextureCenter},
};

// The rows differ in how the descriptor is used: channelEnv's is the first of a run, so channel 2
// takes kColorMorphDescriptor + 2.
inline constexpr EnvelopeField kEnvelopeFields[] = {
    {"opacityEnv", &MapperInstance::opacityEnv, velluto::kTextureOpacityDescriptor},
    {"edgeOpacityEnv", &MapperInstance::edgeOpacityEnv, velluto::kEdgeOpacityDescriptor},
    {"edgeThresholdEnv", &MapperInstance::edgeThresholdEnv, velluto::kEdgeThresholdDescriptor},
    {"velocityEnv", &MapperInstance::velocityEnv, velluto::kTextureVelocityDescriptor},
    {"warpEnv", &MapperInstance::warpEnv, velluto::kImageWarpDescriptor},
    {"channelEnv", &MapperInstance::channelEnv, velluto::kColorMorphDescriptor},
};

}  // namespace tools
