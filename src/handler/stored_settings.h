// An instance's settings loaded and saved by the module: the object stream and preset files,
// read and written with the host's services, each load settled the one way.
#pragma once

#include <cstddef>
#include <string>

#include "host/io_state.h"
#include "record/mapper_instance.h"

namespace velluto {

// Refreshes the image and reference object names from the handles the record holds, then
// writes the stream.
void saveInstance(MapperInstance &instance, const host::SaveState &state);

// Answers whether the stream was taken; a short or malformed one leaves the settings as they
// were (the host's callback reports nothing either way, the tools do). Settles the record
// either way.
bool loadInstance(MapperInstance &instance, const host::LoadState &state);

// Refreshes the record's image names from its images, then writes the preset file. Answers
// the empty string on success, else a message naming the file.
std::string savePresetFile(MapperInstance &record, const char *path);

// Reads a preset file into the record (persistence/preset_file.h) and settles it. On any fault
// the record is left exactly as it was and the answer names the file and the fault; on
// success the answer is empty.
std::string loadPresetFile(MapperInstance &record, const char *path);

// The same for a preset already in memory; `label` names it in the answer.
std::string loadPresetBytes(MapperInstance &record, const unsigned char *bytes, std::size_t size,
                            const char *label);

}  // namespace velluto
