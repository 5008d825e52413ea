// The descriptor the host reads from the module file, and the module's server list.
#include "host/module_descriptor.h"

#include "host/shader_handler.h"
#include "module/server_entries.h"
#include "record/record_ownership.h"

namespace {

constexpr const char *kServerName = "Velluto";

// Any non-null value tells the host the module started.
void *startup() {
    return reinterpret_cast<void *>(static_cast<std::uintptr_t>(4));
}

// Instances are gone by now; the blocks no record holds go with the module.
void shutdown() {
    velluto::releaseUnheldBlocks();
}

const host::ServerRecord kServers[] = {
    {host::kShaderHandlerClass, kServerName, velluto::activateShader},
    {host::kShaderInterfaceClass, kServerName, velluto::activateInterface},
    {nullptr, nullptr, nullptr},
};

}  // namespace

extern "C" {
#if defined(_WIN32)
__declspec(dllexport)
#else
__attribute__((visibility("default")))
#endif
    extern const host::ModuleDescriptor _mod_descrip;

const host::ModuleDescriptor _mod_descrip = {
    host::kModuleSynchronisation,
    host::kModuleDescriptorVersion,
    host::kModuleMachine,
    startup,
    shutdown,
    kServers,
};
}
