// The stand-in host with velluto.p loaded and its shader server activated.
#pragma once

#include <optional>
#include <string>

#include "host/shader_handler.h"
#include "hostsim/host.h"
#include "hostsim/module_loader.h"

namespace render {

class PluginHost {
  public:
    PluginHost() = default;
    ~PluginHost();
    PluginHost(const PluginHost &) = delete;
    PluginHost &operator=(const PluginHost &) = delete;

    // Loads the module and activates its "ShaderHandler" server with `lookup`: the one copy
    // of the plug-in the tool runs.
    bool start(const std::string &modulePath, std::string &error,
               host::GlobalLookup lookup = &hostsim::Host::lookup);

    // Runs the module's "ShaderHandler" entry again with another global lookup (the module
    // then keeps the services that lookup gives); answers the entry's result.
    int reactivate(host::GlobalLookup lookup);

    // Runs the module's "ShaderInterface" entry on one of its instances, as the host does when
    // the user opens the instance's settings; nothing when the module has no such server.
    std::optional<int> openInterface(host::InstanceHandle instance);

    hostsim::Host &host() { return host_; }
    const host::ShaderHandler &handler() const { return handler_; }

  private:
    hostsim::Host host_;
    hostsim::ModuleLoader loader_;
    host::ShaderHandler handler_{};
};

}  // namespace render
