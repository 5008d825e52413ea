// The one instance being edited, created and loaded through the module's callbacks as the
// host does, and saved through them after OK.
#pragma once

#include <vector>

#include "host/handles.h"
#include "plugin_host.h"

namespace edit {

class EditedInstance {
  public:
    explicit EditedInstance(render::PluginHost &plugin) : plugin_(plugin) {}
    ~EditedInstance();
    EditedInstance(const EditedInstance &) = delete;
    EditedInstance &operator=(const EditedInstance &) = delete;

    // Creates the instance and, unless `stream` is empty (a new file), loads it.
    bool create(const std::vector<char> &stream);
    host::InstanceHandle handle() const { return instance_; }
    // A new instance loaded from `stream` takes this one's place; false (and this one kept)
    // when the module cannot make it.
    bool replace(const std::vector<char> &stream);
    // The instance's stream as the module's save callback writes it.
    std::vector<char> save() const;

  private:
    render::PluginHost &plugin_;
    host::InstanceHandle instance_ = nullptr;
};

}  // namespace edit
