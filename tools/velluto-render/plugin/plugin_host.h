// The stand-in host with velluto.p loaded and its shader server activated.
#pragma once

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

    // Loads the module, activates its "ShaderHandler" server, and gives the plug-in's own
    // library (used to write settings as instance streams) the same host services.
    bool start(const std::string &modulePath, std::string &error);

    hostsim::Host &host() { return host_; }
    const host::ShaderHandler &handler() const { return handler_; }

  private:
    hostsim::Host host_;
    hostsim::ModuleLoader loader_;
    host::ShaderHandler handler_{};
};

}  // namespace render
