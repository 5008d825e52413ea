// The stand-in host's global lookup and settings.
#include "hostsim/host.h"

#include <cstring>

#include "host/directory_info.h"
#include "host/envelope.h"
#include "host/global_memory.h"
#include "host/image_list.h"
#include "host/item_info.h"
#include "host/messages.h"
#include "host/object_info.h"
#include "host/panel_services.h"

namespace hostsim {

namespace {

// Resolves a service name to an untyped pointer. The static lookup forwards to the current Host,
// which compares the name with the known ones and answers with either a record held by one of its
// members or a function. The caller must cast the result back to the type that belongs to the
// name, and may use a record only while that Host lives.
template <typename Record>
void *asService(const Record *record) {
    return const_cast<Record *>(record);
}

// "Directory Info" and "File Request" are answered as functions, not records.
template <typename Function>
void *asFunctionService(Function function) {
    return reinterpret_cast<void *>(function);
}

}  // namespace

Host *Host::current_ = nullptr;

Host::Host() {
    current_ = this;
}

Host::~Host() {
    // A newer Host may have become current; destroying this one must leave it in place.
    if (current_ == this) current_ = nullptr;
}

void *Host::lookup(const char *serviceName, int /*useType*/) {
    if (current_ == nullptr || serviceName == nullptr) return nullptr;
    return current_->service(serviceName);
}

void *Host::service(const std::string &name) {
    // Tested before the names, so a withheld service looks just like an unknown one.
    if (withheld_.count(name) != 0) return nullptr;
    if (name == host::kImageListName) return asService(images.record());
    if (name == host::kGlobalMemoryName) return asService(memory_.record());
    if (name == host::kDirectoryInfoName) return asFunctionService(&Host::directoryInfo);
    if (name == host::kItemInfoName) return asService(scene_.record());
    if (name == host::kObjectInfoName) return asService(scene_.objectInfo());
    if (name == host::kEnvelopeHandlerName) return asService(envelopes_.record());
    if (name == host::kMessagesName) return asService(messages_.record());
    if (name == host::kFileRequestName) return asFunctionService(Messages::fileRequestFunction());
    if (name == host::kPanelServicesName) return panels_.record();
    return nullptr;
}

const char *Host::directoryInfo(const char *kind) {
    if (current_ == nullptr || kind == nullptr) return nullptr;
    if (std::strcmp(kind, host::kImagesDirectory) != 0) return nullptr;
    // Points into the Host's own string, so a later setImagesDirectory can invalidate it.
    return current_->imagesDirectory_.c_str();
}

}  // namespace hostsim
