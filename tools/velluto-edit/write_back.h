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

// Answers "" or a message naming the file; nothing is left behind on failure. Written over
// the file that was opened, it first reads that file again and refuses when it is no longer
// what was opened (a scene may have changed elsewhere, as long as the entry is the same). A
// scene changes only in the settings the user changed; the rest of its text stays as it was.
std::string writeBack(const LoadedTarget &loaded, const std::vector<char> &stream,
                      const std::filesystem::path &output);

// What the written file is, for a chooser that saves it elsewhere.
struct OutputKind {
    std::string name;  // empty: any file
    std::vector<std::string> patterns;
};
OutputKind outputKind(const LoadedTarget &loaded);

}  // namespace edit
