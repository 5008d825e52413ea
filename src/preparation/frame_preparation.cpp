#include "preparation/frame_preparation.h"

#include <cmath>
#include <cstring>

#include "preparation/channel_plan.h"
#include "preparation/color_tables.h"
#include "preparation/envelope_values.h"
#include "preparation/projection_plan.h"
#include "preparation/spectrum_tables.h"
#include "services/module_state.h"
#include "services/panel_state.h"

namespace velluto {

namespace {

constexpr const char *kSharedBlockName = "Chromavale";
constexpr int kSharedBlockSize = 24;

bool animated(const EnvelopeSlot &slot) {
    return slot.envelope != nullptr;
}

// True when `item` is still one of the scene's objects, so its handle is safe to hand back.
bool isSceneObject(host::ItemHandle item) {
    const host::ItemInfoService &items = *hostServices().itemInfo;
    for (host::ItemHandle it = items.first(host::kItemTypeObject, nullptr); it != nullptr;
         it = items.next(it)) {
        if (it == item) return true;
    }
    return false;
}

host::ItemHandle findObjectNamed(const char *name) {
    const host::ItemInfoService &items = *hostServices().itemInfo;
    for (host::ItemHandle it = items.first(host::kItemTypeObject, nullptr); it != nullptr;
         it = items.next(it)) {
        const char *itemName = items.name(it);
        if (itemName != nullptr && std::strcmp(itemName, name) == 0) return it;
    }
    return nullptr;
}

void findReferenceObject(MapperInstance &m, int c) {
    // The stored name may lack a terminator only if memory was damaged; never read past it.
    char name[kObjectNameSize];
    std::memcpy(name, m.referenceObjectName[c], kObjectNameSize);
    name[kObjectNameSize - 1] = '\0';

    // No object of the host is nameless: a channel without a name has nothing to find, and
    // the walk would cost one step per object for each channel of each instance.
    if (host::ItemHandle found = name[0] == '\0' ? nullptr : findObjectNamed(name)) {
        m.referenceObject[c] = found;
        return;
    }
    // No object carries the name: keep the object chosen earlier only while it is still in
    // the scene, so that a deleted object's handle never reaches the host.
    if (m.referenceObject[c] != nullptr && !isSceneObject(m.referenceObject[c])) {
        m.referenceObject[c] = nullptr;
    }
}

void prepareReferenceTransform(MapperInstance &m, int c, double time) {
    if (m.referenceObject[c] != nullptr) {
        const host::ItemInfoService &items = *hostServices().itemInfo;
        items.parameter(m.referenceObject[c], host::kParameterScaling, time, m.refScale[c]);
        items.parameter(m.referenceObject[c], host::kParameterPosition, time, m.refPosition[c]);
        items.parameter(m.referenceObject[c], host::kParameterRotation, time, m.refRotation[c]);
    } else {
        for (int k = 0; k < 3; ++k) {
            m.refScale[c][k] = 1.0;
            m.refPosition[c][k] = 0.0;
            m.refRotation[c][k] = 0.0;
        }
    }
    prepareReferenceRotation(m, c);
}

void prepareChannelValues(MapperInstance &m, int c, double time) {
    m.curOpacity[c] = animated(m.opacityEnv[c]) ? evaluateEnvelope(m.opacityEnv[c], time).v[0]
                                                : m.textureOpacity[c];
    m.curEdgeOpacity[c] = animated(m.edgeOpacityEnv[c])
                              ? evaluateEnvelope(m.edgeOpacityEnv[c], time).v[0]
                              : m.edgeOpacity[c];
    m.curEdgeThreshold[c] = animated(m.edgeThresholdEnv[c])
                                ? evaluateEnvelope(m.edgeThresholdEnv[c], time).v[0]
                                : m.edgeThreshold[c];

    if (animated(m.velocityEnv[c])) {
        const EnvelopeValues velocity = evaluateEnvelope(m.velocityEnv[c], time);
        for (int k = 0; k < 3; ++k) m.curVelocity[c][k] = velocity.v[k];
    } else {
        for (int k = 0; k < 3; ++k) m.curVelocity[c][k] = m.textureVelocity[c][k];
    }
    for (int k = 0; k < 3; ++k) m.velocityOffset[c][k] += m.curVelocity[c][k];

    if (animated(m.warpEnv[c])) {
        const EnvelopeValues warp = evaluateEnvelope(m.warpEnv[c], time);
        m.curWarpH[c] = warp.v[0];
        m.curWarpV[c] = warp.v[1];
    } else {
        m.curWarpH[c] = m.warpH[c];
        m.curWarpV[c] = m.warpV[c];
    }
}

// Degrees brought into -180..180; 180 and -180 stay as they are.
double wrapHueDegrees(double hue) {
    if (!std::isfinite(hue)) return 0.0;
    if (hue > 180.0) hue -= 360.0 * std::ceil((hue - 180.0) / 360.0);
    if (hue < -180.0) hue += 360.0 * std::ceil((-180.0 - hue) / 360.0);
    return hue;
}

// The colour adjustment envelope drives the Color channel's image tables and the hue,
// lightness and saturation tables; the stored settings stay as they are.
void prepareColorAdjustment(MapperInstance &m, double time) {
    enum { kBrightness, kContrast, kHue, kSaturation, kLightness };
    const EnvelopeValues adjust = evaluateEnvelope(m.colorAdjustEnv, time);
    resetCurrentChannel();
    buildToneTables(m, kColor, kTargetImage, adjust.v[kBrightness], adjust.v[kContrast]);
    buildHlsTables(m, wrapHueDegrees(adjust.v[kHue]), adjust.v[kLightness], adjust.v[kSaturation]);
}

void prepareFixedValues(MapperInstance &m, double time) {
    for (int c = 1; c < kChannelCount; ++c) {
        m.curFixedValue[c] = animated(m.channelEnv[c])
                                 ? evaluateEnvelope(m.channelEnv[c], time).v[0] * kUnitPerPercent
                                 : m.fixedValue[c] * kUnitPerPercent;
    }
}

}  // namespace

void initRender(MapperInstance &m) {
    const HostServices &s = hostServices();

    void *shared = s.globalMemory->find(kSharedBlockName);
    if (shared == nullptr) shared = s.globalMemory->create(kSharedBlockName, kSharedBlockSize);
    m.sharedBlock = shared;

    for (int c = 0; c < kChannelCount; ++c) {
        if (m.textureImage[c] != nullptr) {
            s.imageList->size(m.textureImage[c], &m.textureImageWidth[c], &m.textureImageHeight[c]);
        }
        if (m.alphaImage[c] != nullptr) {
            s.imageList->size(m.alphaImage[c], &m.alphaImageWidth[c], &m.alphaImageHeight[c]);
        }
    }
    for (int c = 0; c < kChannelCount; ++c) {
        if (m.antialiasing[c] != 1) continue;
        if (m.textureImage[c] != nullptr) s.imageList->prepareAntialiasing(m.textureImage[c]);
        if (m.alphaImage[c] != nullptr) s.imageList->prepareAntialiasing(m.alphaImage[c]);
    }
    for (int c = 0; c < kChannelCount; ++c) findReferenceObject(m, c);
    for (int c = 0; c < kChannelCount; ++c) {
        for (int k = 0; k < 3; ++k) m.velocityOffset[c][k] = 0.0;
    }
    // The motion restarts and the image sizes are new: the plans follow them.
    prepareChannelPlans(m);
}

void cleanupRender(MapperInstance & /*instance*/) {}

void prepareFrame(MapperInstance &m, int /*frame*/, double time) {
    for (int c = 0; c < kChannelCount; ++c) prepareReferenceTransform(m, c, time);
    for (int c = 0; c < kChannelCount; ++c) prepareChannelValues(m, c, time);
    if (animated(m.colorAdjustEnv)) prepareColorAdjustment(m, time);
    buildSpectrumTables(m, time);
    morphKeyColor(m, time);
    prepareFixedValues(m, time);
    prepareChannelPlans(m);
}

}  // namespace velluto
