// The module descriptor a plug-in file exports, its server list and the entry signature.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/global_lookup.h"

namespace host {

inline constexpr std::uint32_t kModuleSynchronisation = 0x04121994;
inline constexpr std::uint32_t kModuleDescriptorVersion = 2;
inline constexpr std::uint32_t kModuleMachine = 0x300;

inline constexpr const char *kModuleDescriptorSymbol = "_mod_descrip";

// Results of a server entry.
inline constexpr int kServerOk = 0;
inline constexpr int kServerBadVersion = 1;
inline constexpr int kServerBadService = 2;

inline constexpr int kServerInterfaceVersion = 1;

// version, global lookup, the server's local data (callback table or instance), server data.
using ServerEntry = int (*)(int version, GlobalLookup lookup, void *local, void *serverData);

struct ServerRecord {
    const char *className;  // null ends the list
    const char *serverName;
    ServerEntry entry;
};

struct ModuleDescriptor {
    std::uint32_t synchronisation;
    std::uint32_t version;
    std::uint32_t machine;
    void *(*startup)();
    void (*shutdown)();
    const ServerRecord *servers;
};

static_assert(offsetof(ModuleDescriptor, startup) % sizeof(void *) == 0);
static_assert(offsetof(ServerRecord, entry) == 2 * sizeof(void *));

}  // namespace host

// On the host's own 32-bit platform the descriptor is six 32-bit words.
static_assert(sizeof(void *) != 4 || sizeof(host::ModuleDescriptor) == 24);
