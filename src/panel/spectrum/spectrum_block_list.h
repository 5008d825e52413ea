// Inserting and deleting spectrum blocks in a record's list, as the editor's "Add Key" and
// "Del Key" do: contents shift through the blocks in place, and the list grows or shrinks at
// its end.
#pragma once

#include "record/mapper_instance.h"

namespace velluto {

enum class AddBlockResult { Added, ListFull, NoMemory };

using BlockAllocator = SpectrumBlock *(*)();

// Appends a new block and shifts the contents from `current` on up by one, so that block
// current + 1 is a copy of block current. A full list or a failed allocation changes nothing.
AddBlockResult insertBlockCopy(MapperInstance &record, int current,
                               BlockAllocator allocate = allocateSpectrumBlock);

// Shifts the contents after `current` down by one and drops the last block from the list;
// answers the dropped block, or null when the list holds a single block and nothing changed.
SpectrumBlock *deleteBlock(MapperInstance &record, int current);

}  // namespace velluto
