// State shared by every instance for the life of the module: the host's services, the image
// directory, and the current channel and target that the settings panel and the colour-table
// rebuilds share. The host calls the module from one thread at a time, so nothing is locked.
#pragma once

#include "host/directory_info.h"
#include "host/envelope.h"
#include "host/global_memory.h"
#include "host/image_list.h"
#include "host/item_info.h"
#include "host/messages.h"
#include "host/object_info.h"
#include "host/panel_services.h"
#include "instance/record/constants.h"

namespace velluto {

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

inline constexpr int kPresetNameSize = 80;

struct ModuleState {
    HostServices services;
    char imageDirectory[kImageNameSize] = {};
    int currentChannel = 0;
    int currentTarget = 0;
    int channelClipboard = 0;
    char presetFileName[kPresetNameSize] = "*.vlt";
};

// Constant-initialised, so reaching it from the per-sample path costs no guard.
extern ModuleState theModuleState;

inline ModuleState &moduleState() {
    return theModuleState;
}

inline const HostServices &hostServices() {
    return moduleState().services;
}

// Selects the channel and target whose tone tables the next build fills.
inline void selectChannelTarget(int channel, int target) {
    moduleState().currentChannel = channel;
    moduleState().currentTarget = target;
}

}  // namespace velluto
