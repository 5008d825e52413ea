// A record of the plug-in's own library, for reading and writing files beside the module:
// created with its defaults, released with every spectrum block it came to hold.
#pragma once

#include <vector>

#include "instance/record/mapper_instance.h"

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

  private:
    velluto::MapperInstance *record_ = nullptr;
    velluto::SpectrumBlock *firstBlock_ = nullptr;
};

}  // namespace edit
