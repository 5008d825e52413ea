/*
 * Connects the module to the host. Each entry turns down an interface version other than the
 * expected one, looks services up by name into the shared HostServices, and answers with a
 * bad-service code when one it needs is missing. The shader entry then stores the image directory
 * and fills the host's callback table, while the interface entry runs the main panel on the
 * instance it is handed. The two fetch different services, so neither stands in for the other.
 */
#include "module/server_entries.h"

#include <cstring>

#include "handler/shader_callbacks.h"
#include "host/module_descriptor.h"
#include "host/shader_handler.h"
#include "panel/settings_panel.h"
#include "services/module_state.h"
#include "services/panel_state.h"

namespace velluto {

namespace {

// The lookup returns an untyped pointer, so Service has to match the name asked for; nothing here
// checks that.
template <typename Service>
Service *find(host::GlobalLookup lookup, const char *name) {
    return static_cast<Service *>(lookup(name, host::kServiceUseTransient));
}

// Copies the host's text into a fixed buffer, cutting what does not fit.
void copyBounded(char *buffer, int size, const char *text) {
    if (text == nullptr) text = "";
    std::strncpy(buffer, text, static_cast<std::size_t>(size - 1));
    // strncpy writes no terminator when the text fills all size - 1 bytes, so the last byte is set
    // here. The size must be at least 1.
    buffer[size - 1] = '\0';
}

}  // namespace

int activateShader(int version, host::GlobalLookup lookup, void *local, void * /*serverData*/) {
    if (version != host::kServerInterfaceVersion) return host::kServerBadVersion;
    panelState().currentChannel = 0;
    HostServices &s = moduleState().services;
    s.imageList = find<const host::ImageListService>(lookup, host::kImageListName);
    s.globalMemory = find<const host::GlobalMemoryService>(lookup, host::kGlobalMemoryName);
    s.directoryInfo = reinterpret_cast<host::DirectoryInfoFunction>(
        lookup(host::kDirectoryInfoName, host::kServiceUseTransient));
    s.itemInfo = find<const host::ItemInfoService>(lookup, host::kItemInfoName);
    s.objectInfo = find<const host::ObjectInfoService>(lookup, host::kObjectInfoName);
    s.envelopes = find<const host::EnvelopeService>(lookup, host::kEnvelopeHandlerName);
    if (s.imageList == nullptr || s.globalMemory == nullptr || s.directoryInfo == nullptr ||
        s.itemInfo == nullptr || s.objectInfo == nullptr || s.envelopes == nullptr) {
        return host::kServerBadService;
    }

    // Calls one of the services just looked up, so it has to stay below the null check.
    copyBounded(panelState().imageDirectory, kImageNameSize,
                s.directoryInfo(host::kImagesDirectory));
    // Filled last, so a failed lookup leaves the host's table untouched.
    fillShaderCallbacks(*static_cast<host::ShaderHandler *>(local));
    return host::kServerOk;
}

int activateInterface(int version, host::GlobalLookup lookup, void *local, void * /*serverData*/) {
    if (version != host::kServerInterfaceVersion) return host::kServerBadVersion;
    HostServices &s = moduleState().services;
    s.messages = find<const host::MessageService>(lookup, host::kMessagesName);
    s.fileRequest = reinterpret_cast<host::FileRequestFunction>(
        lookup(host::kFileRequestName, host::kServiceUseTransient));
    if (s.messages == nullptr || s.fileRequest == nullptr) return host::kServerBadService;

    // Looked up after the message service, because its absence is reported through that service.
    s.panels = find<host::PanelServices>(lookup, host::kPanelServicesName);
    if (s.panels == nullptr) {
        s.messages->error("Unable to activate global LWPanelServices",
                          "please add plugin lwpanels.p");
        return host::kServerBadService;
    }
    // The panel's result is OK or Cancel, which the host is not told: either is success.
    if (local != nullptr) runMainPanel(lookup, *static_cast<MapperInstance *>(local));
    return host::kServerOk;
}

}  // namespace velluto
