// Opens a plug-in module file with the platform's own loader (dlopen, or LoadLibrary on
// Windows), checks its descriptor, calls startup and activates one of its servers.
#pragma once

#include <string>

#include "host/global_lookup.h"
#include "host/module_descriptor.h"

namespace crossplatform {

class ModuleFile {
  public:
    ModuleFile() = default;
    ~ModuleFile();
    ModuleFile(const ModuleFile &) = delete;
    ModuleFile &operator=(const ModuleFile &) = delete;

    // False, with error() saying why, when the file cannot be opened, exports no usable
    // descriptor, or its startup answers null.
    bool open(const std::string &path);
    const std::string &error() const { return error_; }

    // The server entry's result, or -1 when the module has no such server.
    int activate(const char *className, const char *serverName, host::GlobalLookup lookup,
                 void *local) const;

  private:
    void *library_ = nullptr;
    const host::ModuleDescriptor *descriptor_ = nullptr;
    std::string error_;
};

}  // namespace crossplatform
