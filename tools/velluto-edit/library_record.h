// A record of the plug-in's own library, for reading and writing files beside the module:
// created with its defaults, destroyed with the blocks it came to hold.
#pragma once

#include <vector>

#include "hostsim/io_streams.h"
#include "record/mapper_instance.h"

namespace edit {

class LibraryRecord {
  public:
    LibraryRecord();
    ~LibraryRecord();
    LibraryRecord(const LibraryRecord &) = delete;
    LibraryRecord &operator=(const LibraryRecord &) = delete;

    bool valid() const { return record_ != nullptr; }
    velluto::MapperInstance &operator*() { return *record_; }
    velluto::MapperInstance *operator->() { return record_; }

    // Takes an instance stream through the library's reader; false when it was not taken.
    bool load(const std::vector<char> &stream);
    // The same from a reader, which is left after what the stream took.
    bool load(hostsim::MemoryReader &reader);

  private:
    velluto::MapperInstance *record_ = nullptr;
};

}  // namespace edit
