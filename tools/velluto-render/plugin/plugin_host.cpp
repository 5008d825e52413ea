// Module loading and server activation, with the reasons spelled out when they fail.
#include "plugin_host.h"

namespace render {

namespace {
// Loads the module and obtains its shader server's callback table. start must succeed before the
// handler is used: it loads, activates, then checks the table, and stops at the first step that
// fails with a message for it. reactivate runs the same entry again into the same table with
// another lookup.
constexpr const char *kServerName = "Velluto";
}

PluginHost::~PluginHost() {
    // Runs before the members are destroyed, so the host object still exists while the module
    // unloads.
    loader_.unload();
}

bool PluginHost::start(const std::string &modulePath, std::string &error,
                       host::GlobalLookup lookup) {
    if (!loader_.load(modulePath)) {
        error = loader_.error();
        return false;
    }
    const auto result = loader_.activate(host::kShaderHandlerClass, kServerName, &handler_,
                                         host::kServerInterfaceVersion, lookup);
    // No value means the server was not found; a value other than kServerOk means it was found and
    // declined.
    if (!result) {
        error = modulePath + ": the module has no \"ShaderHandler\" server named \"Velluto\"";
        return false;
    }
    if (*result != host::kServerOk) {
        error = modulePath + ": the shader server refused to start (result " +
                std::to_string(*result) + ")";
        return false;
    }
    // `cleanup` is not required here, so callers must test it before use.
    if (handler_.create == nullptr || handler_.load == nullptr || handler_.evaluate == nullptr ||
        handler_.init == nullptr || handler_.newTime == nullptr || handler_.destroy == nullptr) {
        error = modulePath + ": the shader server left its callback table incomplete";
        return false;
    }
    return true;
}

std::optional<int> PluginHost::openInterface(host::InstanceHandle instance) {
    return loader_.activate(host::kShaderInterfaceClass, kServerName, instance);
}

int PluginHost::reactivate(host::GlobalLookup lookup) {
    return loader_
        .activate(host::kShaderHandlerClass, kServerName, &handler_, host::kServerInterfaceVersion,
                  lookup)
        .value_or(host::kServerBadService);
}

}  // namespace render
