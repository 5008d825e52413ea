// Whole-file reading and writing for the preset tool: bounded reads, and writes that leave
// either the complete new file or nothing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace preset_tool {

// Reads the whole file. Answers the empty string, or what is wrong ("cannot be opened", ...).
std::string readWholeFile(const std::string &path, std::size_t maximum,
                          std::vector<unsigned char> &out);

// Writes `bytes` under a temporary name beside `path`, then renames it to `path`; on any
// failure the temporary file is removed and `path` is untouched. Answers as readWholeFile.
std::string writeFileWhole(const std::string &path, const std::vector<unsigned char> &bytes);

}  // namespace preset_tool
