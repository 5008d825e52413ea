/*
 * Adapts the host's callback table to the module's functions on a record. The host receives the
 * record from onCreate as an opaque handle and passes it back to the other callbacks, which cast
 * it and forward the call. Callbacks that answer with text return null in every case, so results
 * of the work behind them do not reach the host this way.
 */
#include "handler/shader_callbacks.h"

#include "handler/stored_settings.h"
#include "preparation/frame_preparation.h"
#include "record/channel_activity.h"
#include "record/instance_lifecycle.h"
#include "shading/shading_pass.h"

namespace velluto {

namespace {

// The cast holds only for handles that came from onCreate; a null one must not get here, as the
// result is a reference.
MapperInstance &record(host::InstanceHandle instance) {
    return *static_cast<MapperInstance *>(instance);
}

host::InstanceHandle onCreate(void * /*context*/) {
    return createInstance();
}

void onDestroy(host::InstanceHandle instance) {
    destroyInstance(static_cast<MapperInstance *>(instance));
}

const char *onCopy(host::InstanceHandle from, host::InstanceHandle to) {
    copyInstance(record(from), record(to));
    return nullptr;
}

const char *onLoad(host::InstanceHandle instance, const host::LoadState *state) {
    loadInstance(record(instance), *state);
    return nullptr;
}

const char *onSave(host::InstanceHandle instance, const host::SaveState *state) {
    saveInstance(record(instance), *state);
    return nullptr;
}

const char *onInit(host::InstanceHandle instance) {
    initRender(record(instance));
    return nullptr;
}

void onCleanup(host::InstanceHandle instance) {
    cleanupRender(record(instance));
}

const char *onNewTime(host::InstanceHandle instance, int frame, double time) {
    prepareFrame(record(instance), frame, time);
    return nullptr;
}

void onEvaluate(host::InstanceHandle instance, host::ShadingRecord *shading) {
    evaluate(record(instance), *shading);
}

unsigned int onFlags(host::InstanceHandle instance) {
    return channelFlags(record(instance));
}

}  // namespace

unsigned int channelFlags(const MapperInstance &instance) {
    // Only the value 1 switches the instance off; another nonzero value still lets the channels be
    // tested.
    if (instance.disabled == 1) return 0;
    unsigned int flags = 0;
    for (int c = 0; c < kChannelCount; ++c) {
        if (changesChannel(instance, c)) {
            // The first channel takes kShadeColorBit and each later one the next bit up, so
            // changes to channels 0 and 2 give bits 1 and 3, the value 10.
            flags |= host::kShadeColorBit << c;
        }
    }
    return flags;
}

// Slots other than these ten keep whatever the caller's table held.
void fillShaderCallbacks(host::ShaderHandler &table) {
    table.create = onCreate;
    table.destroy = onDestroy;
    table.copy = onCopy;
    table.load = onLoad;
    table.save = onSave;
    table.init = onInit;
    table.cleanup = onCleanup;
    table.newTime = onNewTime;
    table.evaluate = onEvaluate;
    table.flags = onFlags;
}

}  // namespace velluto
