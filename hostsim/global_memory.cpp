// The stand-in "Global Render Memory".
#include "hostsim/global_memory.h"

namespace hostsim {

// Keeps named blocks in a map and serves them through two plain function pointers. Those carry no
// object, so the static entries forward to the instance in active_, the latest constructed, and
// answer null without one. A block's address holds until its instance is destroyed.
GlobalMemory *GlobalMemory::active_ = nullptr;

GlobalMemory::GlobalMemory() {
    record_.find = &GlobalMemory::findEntry;
    record_.create = &GlobalMemory::createEntry;
    active_ = this;
}

GlobalMemory::~GlobalMemory() {
    // Destroying an older instance must not unhook a newer one that has taken over.
    if (active_ == this) active_ = nullptr;
}

void *GlobalMemory::find(const std::string &name) const {
    const auto found = blocks_.find(name);
    return found == blocks_.end() ? nullptr : found->second.bytes.get();
}

void *GlobalMemory::create(const std::string &name, int size) {
    if (size <= 0) return nullptr;
    const auto wanted = static_cast<std::size_t>(size);
    auto found = blocks_.find(name);
    if (found != blocks_.end()) {
        // Asking for 64 bytes where 100 exist returns the 100-byte block with its contents kept,
        // not zeroed again.
        if (found->second.size >= wanted) return found->second.bytes.get();
        retired_.push_back(std::move(found->second.bytes));
        blocks_.erase(found);
    }
    Block block{std::unique_ptr<std::byte[]>(new std::byte[wanted]()), wanted};
    void *bytes = block.bytes.get();
    blocks_.emplace(name, std::move(block));
    return bytes;
}

std::size_t GlobalMemory::blockSize(const std::string &name) const {
    const auto found = blocks_.find(name);
    return found == blocks_.end() ? 0 : found->second.size;
}

void *GlobalMemory::findEntry(const char *name) {
    if (active_ == nullptr || name == nullptr) return nullptr;
    return active_->find(name);
}

void *GlobalMemory::createEntry(const char *name, int size) {
    if (active_ == nullptr || name == nullptr) return nullptr;
    return active_->create(name, size);
}

}  // namespace hostsim
