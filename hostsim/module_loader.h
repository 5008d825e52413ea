// Loads a plug-in module file as the host does: descriptor, startup, servers, activation.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/module_descriptor.h"

namespace hostsim {

struct ServerName {
    std::string className;
    std::string serverName;
};

// What makes a descriptor unusable (synchronisation word, version, startup), or empty when
// it can be used.
std::string descriptorProblem(const host::ModuleDescriptor &descriptor);

class ModuleLoader {
  public:
    ModuleLoader() = default;
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader &) = delete;
    ModuleLoader &operator=(const ModuleLoader &) = delete;

    // Opens the file, checks its descriptor and calls startup; false (see error()) on failure,
    // which leaves nothing loaded.
    bool load(const std::string &path);
    // Calls shutdown and closes the file; nothing when no module is loaded.
    void unload();

    bool isLoaded() const { return library_ != nullptr; }
    const std::string &error() const { return error_; }
    void *startupResult() const { return startupResult_; }
    std::vector<ServerName> servers() const;

    // Calls the server's entry with `version`, `lookup` (null: the current Host's), `local` and
    // no server data, and answers its result; nothing when the module has no such server.
    std::optional<int> activate(const std::string &className, const std::string &serverName,
                                void *local, int version = host::kServerInterfaceVersion,
                                host::GlobalLookup lookup = nullptr);

  private:
    bool fail(const std::string &message);

    void *library_ = nullptr;
    const host::ModuleDescriptor *descriptor_ = nullptr;
    void *startupResult_ = nullptr;
    std::string path_;
    std::string error_;
};

}  // namespace hostsim
