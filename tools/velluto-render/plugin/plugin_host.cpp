// Module loading and server activation, with the reasons spelled out when they fail.
#include "plugin_host.h"

#include <dlfcn.h>

#include <cstring>

#include "module/server_entries.h"

namespace render {

namespace {
constexpr const char *kServerName = "Velluto";
}

PluginHost::~PluginHost() {
    loader_.unload();
}

bool PluginHost::start(const std::string &modulePath, std::string &error,
                       host::GlobalLookup lookup) {
    // The module stays mapped until the process ends, as with the host's own plug-ins: its
    // spectrum blocks are shared by record copies and never released, and leak reports at
    // exit can still name the code that made them.
    module_ = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (module_ == nullptr) {
        error = modulePath + ": cannot load module: " + dlerror();
        return false;
    }
    if (!loader_.load(modulePath)) {
        error = loader_.error();
        return false;
    }
    const auto result = loader_.activate(host::kShaderHandlerClass, kServerName, &handler_);
    if (!result) {
        error = modulePath + ": the module has no \"ShaderHandler\" server named \"Velluto\"";
        return false;
    }
    if (*result != host::kServerOk) {
        error = modulePath + ": the shader server refused to start (result " +
                std::to_string(*result) + ")";
        return false;
    }
    if (handler_.create == nullptr || handler_.load == nullptr || handler_.evaluate == nullptr ||
        handler_.init == nullptr || handler_.newTime == nullptr || handler_.destroy == nullptr) {
        error = modulePath + ": the shader server left its callback table incomplete";
        return false;
    }
    if (lookup != &hostsim::Host::lookup && reactivate(lookup) != host::kServerOk) {
        error = modulePath + ": the shader server refused the tool's services";
        return false;
    }
    // The static library writes instance streams with envelopes through the same services.
    host::ShaderHandler scratchTable{};
    if (velluto::activateShader(host::kServerInterfaceVersion, lookup, &scratchTable, nullptr) !=
        host::kServerOk) {
        error = "the settings library could not reach the stand-in host's services";
        return false;
    }
    return true;
}

std::optional<int> PluginHost::openInterface(host::InstanceHandle instance) {
    return loader_.activate(host::kShaderInterfaceClass, kServerName, instance);
}

int PluginHost::reactivate(host::GlobalLookup lookup) {
    const auto *descriptor = module_ == nullptr ? nullptr
                                                : static_cast<const host::ModuleDescriptor *>(dlsym(
                                                      module_, host::kModuleDescriptorSymbol));
    if (descriptor == nullptr) return host::kServerBadService;
    for (const host::ServerRecord *s = descriptor->servers; s != nullptr && s->className != nullptr;
         ++s) {
        if (std::strcmp(s->className, host::kShaderHandlerClass) == 0 &&
            std::strcmp(s->serverName, kServerName) == 0 && s->entry != nullptr) {
            return s->entry(host::kServerInterfaceVersion, lookup, &handler_, nullptr);
        }
    }
    return host::kServerBadService;
}

}  // namespace render
