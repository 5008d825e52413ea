// Only the module's callback table touches the instance.
#include "edited_instance.h"

#include "hostsim/io_streams.h"

namespace edit {

EditedInstance::~EditedInstance() {
    if (instance_ != nullptr) plugin_.handler().destroy(instance_);
}

// Overwrites the handle without destroying the one before, which is why replace() keeps the old
// handle itself.
bool EditedInstance::create(const std::vector<char> &stream) {
    instance_ = plugin_.handler().create(nullptr);
    if (instance_ == nullptr) return false;
    if (!stream.empty()) {
        hostsim::MemoryReader reader(stream);
        const host::LoadState state = reader.loadState();
        plugin_.handler().load(instance_, &state);
    }
    return true;
}

// The old instance lives until the new one exists. A failed create() leaves a null handle, so the
// old one is put back.
bool EditedInstance::replace(const std::vector<char> &stream) {
    const host::InstanceHandle old = instance_;
    if (!create(stream)) {
        instance_ = old;
        return false;
    }
    if (old != nullptr) plugin_.handler().destroy(old);
    return true;
}

// A module without a save callback gives an empty stream.
std::vector<char> EditedInstance::save() const {
    hostsim::MemoryWriter writer;
    const host::SaveState state = writer.saveState();
    if (plugin_.handler().save != nullptr) plugin_.handler().save(instance_, &state);
    return writer.bytes();
}

}  // namespace edit
