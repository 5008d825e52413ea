// The host's services, looked up when the servers are activated and shared by every instance
// for the life of the module (the settings panel's own state is in panel_state.h). The host
// calls the module from one thread at a time, so nothing is locked.
#pragma once

#include "host/directory_info.h"
#include "host/envelope.h"
#include "host/global_memory.h"
#include "host/image_list.h"
#include "host/item_info.h"
#include "host/messages.h"
#include "host/object_info.h"
#include "host/panel_services.h"

namespace velluto {

// The shader entry answers "bad service" unless it finds the six services of rendering
// (image list to envelopes), and the host calls no instance callback of a server that did not
// start; so frame preparation and the shading pass use them without testing for them. Only
// code that runs outside a render (loads, saves, presets, the tools) tests them.
struct HostServices {
    const host::ImageListService *imageList = nullptr;
    const host::GlobalMemoryService *globalMemory = nullptr;
    host::DirectoryInfoFunction directoryInfo = nullptr;
    const host::ItemInfoService *itemInfo = nullptr;
    const host::ObjectInfoService *objectInfo = nullptr;
    const host::EnvelopeService *envelopes = nullptr;
    // Looked up by the settings panel.
    const host::MessageService *messages = nullptr;
    host::FileRequestFunction fileRequest = nullptr;
    host::PanelServices *panels = nullptr;
};

struct ModuleState {
    HostServices services;
};

// Constant-initialised, so reaching it from the per-sample path costs no guard.
extern ModuleState theModuleState;

inline ModuleState &moduleState() {
    return theModuleState;
}

inline const HostServices &hostServices() {
    return moduleState().services;
}

}  // namespace velluto
