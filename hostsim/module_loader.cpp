// Loads a plug-in module file with the platform's dynamic loader.
#include "hostsim/module_loader.h"

#include <dlfcn.h>

#include <sstream>

#include "hostsim/host.h"

namespace hostsim {

namespace {

// A descriptor's server list is ended by a record without a class name; a file that never ends
// it is not trusted beyond this many records.
constexpr int kMaxServers = 256;

std::string hexWord(std::uint32_t word) {
    std::ostringstream text;
    text << "0x" << std::hex << word;
    return text.str();
}

std::string lastLoaderError() {
    // dlerror also clears the pending message, so a second call in a row would yield only the
    // fallback text.
    const char *message = dlerror();
    return message == nullptr ? "unknown loader error" : message;
}

}  // namespace

std::string descriptorProblem(const host::ModuleDescriptor &descriptor) {
    if (descriptor.synchronisation != host::kModuleSynchronisation) {
        return "bad synchronisation word " + hexWord(descriptor.synchronisation) + ", expected " +
               hexWord(host::kModuleSynchronisation);
    }
    if (descriptor.version != host::kModuleDescriptorVersion) {
        return "descriptor version " + std::to_string(descriptor.version) + ", expected " +
               std::to_string(host::kModuleDescriptorVersion);
    }
    if (descriptor.startup == nullptr) return "the descriptor has no startup function";
    return {};
}

ModuleLoader::~ModuleLoader() {
    unload();
}

// Shared exit for every failed step of load. It closes the library without calling shutdown, since
// startup has either not run or answered null. Callers build the message first, so dlclose cannot
// disturb the loader's error text.
bool ModuleLoader::fail(const std::string &message) {
    error_ = path_ + ": " + message;
    if (library_ != nullptr) dlclose(library_);
    library_ = nullptr;
    descriptor_ = nullptr;
    startupResult_ = nullptr;
    return false;
}

bool ModuleLoader::load(const std::string &path) {
    // The previous module goes first, so even a failed load leaves it unloaded.
    unload();
    path_ = path;
    error_.clear();
    // The code stays mapped after unload, so that memory reports made at exit (leak checks)
    // can still name the module's functions; shutdown and dlclose still run as the host does.
    library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (library_ == nullptr) return fail("cannot load module: " + lastLoaderError());

    // Drops any stale loader error, so that a message fetched after dlsym belongs to this lookup.
    dlerror();
    void *symbol = dlsym(library_, host::kModuleDescriptorSymbol);
    if (symbol == nullptr) {
        return fail(std::string("no module descriptor ") + host::kModuleDescriptorSymbol + ": " +
                    lastLoaderError());
    }
    // Points into the module's own data, so it is reset whenever the library is closed.
    descriptor_ = static_cast<const host::ModuleDescriptor *>(symbol);
    const std::string problem = descriptorProblem(*descriptor_);
    if (!problem.empty()) return fail(problem);
    // Runs only after descriptorProblem has found a matching synchronisation word and version and
    // a startup function that is not null.
    startupResult_ = descriptor_->startup();
    if (startupResult_ == nullptr) return fail("startup answered null");
    return true;
}

void ModuleLoader::unload() {
    if (library_ == nullptr) return;
    // shutdown is module code, so it is called while the library is still open.
    if (descriptor_ != nullptr && descriptor_->shutdown != nullptr) descriptor_->shutdown();
    dlclose(library_);
    // A null handle turns a later unload, such as the destructor's, into a no-op.
    library_ = nullptr;
    descriptor_ = nullptr;
    startupResult_ = nullptr;
}

std::vector<ServerName> ModuleLoader::servers() const {
    std::vector<ServerName> names;
    if (descriptor_ == nullptr || descriptor_->servers == nullptr) return names;
    // The limit is tested before the record is read, so record 256 is never touched.
    for (int k = 0; k < kMaxServers && descriptor_->servers[k].className != nullptr; ++k) {
        const host::ServerRecord &server = descriptor_->servers[k];
        // A record without a server name is listed with an empty one, though activate skips it.
        names.push_back({server.className, server.serverName == nullptr ? "" : server.serverName});
    }
    return names;
}

std::optional<int> ModuleLoader::activate(const std::string &className,
                                          const std::string &serverName, void *local, int version,
                                          host::GlobalLookup lookup) {
    // An empty optional means no entry was called, which keeps it apart from any number an entry
    // may return, 0 included.
    if (descriptor_ == nullptr || descriptor_->servers == nullptr) return std::nullopt;
    for (int k = 0; k < kMaxServers && descriptor_->servers[k].className != nullptr; ++k) {
        const host::ServerRecord &server = descriptor_->servers[k];
        // The null tests come before the comparison because a std::string cannot be compared with
        // a null pointer. A matching record without an entry is passed over and the search goes
        // on.
        if (className != server.className || server.serverName == nullptr ||
            serverName != server.serverName || server.entry == nullptr) {
            continue;
        }
        return server.entry(version, lookup != nullptr ? lookup : Host::globalLookup(), local,
                            nullptr);
    }
    return std::nullopt;
}

}  // namespace hostsim
