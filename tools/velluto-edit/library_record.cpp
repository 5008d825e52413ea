// A record of the plug-in's own library; destroying it hands its spectrum blocks back to the
// library's pool, which releases those no other record holds.
#include "library_record.h"

#include "hostsim/host.h"
#include "hostsim/io_streams.h"
#include "persistence/object_stream.h"
#include "record/instance_lifecycle.h"

namespace edit {

LibraryRecord::LibraryRecord() : record_(velluto::createInstance()) {}

LibraryRecord::~LibraryRecord() {
    if (record_ != nullptr) velluto::destroyInstance(record_);
}

bool LibraryRecord::load(const std::vector<char> &stream) {
    hostsim::MemoryReader reader(stream);
    return load(reader);
}

bool LibraryRecord::load(hostsim::MemoryReader &reader) {
    const host::LoadState state = reader.loadState();
    // The envelopes the stream carries are made in the stand-in host's service, as the module
    // makes its own.
    hostsim::Host *host = hostsim::Host::current();
    return velluto::readInstanceStream(*record_, state,
                                       host != nullptr ? host->envelopes().record() : nullptr);
}

}  // namespace edit
