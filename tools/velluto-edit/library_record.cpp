// The tool's records are never copied, so unlike the module it releases their spectrum
// blocks: those held at the end and the one the record was created with.
#include "library_record.h"

#include <algorithm>
#include <set>

#include "hostsim/io_streams.h"
#include "instance/persistence/object_stream.h"
#include "instance/record/instance_lifecycle.h"

namespace edit {

LibraryRecord::LibraryRecord() : record_(velluto::createInstance()) {
    if (record_ != nullptr) firstBlock_ = record_->spectra[0];
}

LibraryRecord::~LibraryRecord() {
    if (record_ == nullptr) return;
    std::set<velluto::SpectrumBlock *> blocks{firstBlock_};
    const int count = std::clamp(record_->spectrumCount, 1, velluto::kSpectrumCapacity);
    for (int b = 0; b < count; ++b) blocks.insert(record_->spectra[b]);
    for (velluto::SpectrumBlock *block : blocks) delete block;
    velluto::destroyInstance(record_);
}

bool LibraryRecord::load(const std::vector<char> &stream) {
    hostsim::MemoryReader reader(stream);
    const host::LoadState state = reader.loadState();
    return velluto::loadInstance(*record_, state);
}

}  // namespace edit
