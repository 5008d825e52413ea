// What OK writes: the edited instance's stream (from the module's save callback) as the
// file it came from, a preset, a stream, or the scene entry in the form it had.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "edit_target.h"

namespace edit {

// The file written without -o: the target, or for a scene entry that names a preset or a
// stream, that file; inline settings rewrite the scene.
std::filesystem::path defaultOutput(const LoadedTarget &loaded);

// Answers "" or a message naming the file; nothing is left behind on failure.
std::string writeBack(const LoadedTarget &loaded, const std::vector<char> &stream,
                      const std::filesystem::path &output);

}  // namespace edit
