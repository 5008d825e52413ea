// The module loader of the driver: the platform's dynamic loader and the descriptor checks.
#include "module_file.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace crossplatform {

namespace {

// A server list that is never ended is not trusted beyond this many records.
constexpr int kMaxServers = 64;

#ifdef _WIN32
// Takes the path by value because the separators are rewritten in place; "a/b.p" is loaded as
// "a\b.p" and the caller's string stays as it was.
void *openLibrary(std::string path) {
    for (char &c : path) {
        if (c == '/') c = '\\';  // the loader wants the platform's separators
    }
    return reinterpret_cast<void *>(LoadLibraryA(path.c_str()));
}
void *findSymbol(void *library, const char *name) {
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(library), name));
}
void closeLibrary(void *library) {
    FreeLibrary(static_cast<HMODULE>(library));
}
#else
void *openLibrary(const std::string &path) {
    // RTLD_NOW resolves undefined functions here, so a module lacking one fails to open instead of
    // failing at a later call. RTLD_LOCAL keeps its symbols from satisfying libraries loaded
    // afterwards.
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}
void *findSymbol(void *library, const char *name) {
    return dlsym(library, name);
}
void closeLibrary(void *library) {
    dlclose(library);
}
#endif

}  // namespace

// The shutdown code lives inside the library, so it has to run before the library is closed. A
// descriptor that open() rejected is null by now and is not called.
ModuleFile::~ModuleFile() {
    if (library_ == nullptr) return;
    if (descriptor_ != nullptr && descriptor_->shutdown != nullptr) descriptor_->shutdown();
    closeLibrary(library_);
}

bool ModuleFile::open(const std::string &path) {
    library_ = openLibrary(path);
    if (library_ == nullptr) {
        error_ = path + ": cannot be loaded";
        return false;
    }
    // The descriptor is data inside the module, not a copy, so the pointer is good only while
    // library_ stays loaded.
    descriptor_ = static_cast<const host::ModuleDescriptor *>(
        findSymbol(library_, host::kModuleDescriptorSymbol));
    if (descriptor_ == nullptr) {
        error_ = path + ": exports no " + host::kModuleDescriptorSymbol;
        return false;
    }
    if (descriptor_->synchronisation != host::kModuleSynchronisation ||
        descriptor_->version != host::kModuleDescriptorVersion || descriptor_->startup == nullptr) {
        error_ = path + ": the descriptor has the wrong synchronisation word or version";
        // Clearing the pointer keeps the destructor and activate() from calling through a table
        // whose layout was not recognised. The library itself stays loaded until destruction.
        descriptor_ = nullptr;
        return false;
    }
    if (descriptor_->startup() == nullptr) {
        error_ = path + ": startup answered null";
        return false;
    }
    return true;
}

// Searches the server list in order, and the first record with both names and an entry wins.
// Without a descriptor or a list the answer is -1, as for an unknown server.
int ModuleFile::activate(const char *className, const char *serverName, host::GlobalLookup lookup,
                         void *local) const {
    if (descriptor_ == nullptr || descriptor_->servers == nullptr) return -1;
    // The bound is tested before the record is read, so index 64 is never touched; a null class
    // name ends the list earlier.
    for (int k = 0; k < kMaxServers && descriptor_->servers[k].className != nullptr; ++k) {
        const host::ServerRecord &server = descriptor_->servers[k];
        if (std::strcmp(server.className, className) != 0 || server.serverName == nullptr ||
            std::strcmp(server.serverName, serverName) != 0 || server.entry == nullptr) {
            continue;
        }
        return server.entry(host::kServerInterfaceVersion, lookup, local, nullptr);
    }
    return -1;
}

}  // namespace crossplatform
