// The stand-in "Global Render Memory": named blocks, zero-filled, found again by name.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/global_memory.h"

namespace hostsim {

class GlobalMemory {
  public:
    GlobalMemory();
    ~GlobalMemory();
    GlobalMemory(const GlobalMemory &) = delete;
    GlobalMemory &operator=(const GlobalMemory &) = delete;

    const host::GlobalMemoryService *record() const { return &record_; }

    // The block of that name, or null.
    void *find(const std::string &name) const;
    // A new zero-filled block; a name that already has a block at least that large answers it.
    void *create(const std::string &name, int size);
    std::size_t blockSize(const std::string &name) const;

  private:
    struct Block {
        std::unique_ptr<std::byte[]> bytes;
        std::size_t size = 0;
    };

    static void *findEntry(const char *name);
    static void *createEntry(const char *name, int size);

    static GlobalMemory *active_;
    host::GlobalMemoryService record_{};
    std::map<std::string, Block> blocks_;
    // Blocks replaced by a larger one under the same name stay alive: the plug-in may still hold
    // them.
    std::vector<std::unique_ptr<std::byte[]>> retired_;
};

}  // namespace hostsim
