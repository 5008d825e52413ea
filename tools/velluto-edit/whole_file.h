// Writes that leave either the complete new file or the old one: the data goes to a
// temporary name beside the target and is renamed into place only when it is whole.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace edit {

// `write` fills the temporary file it is given and answers "" or what went wrong. Answers ""
// or a message naming `target`; on failure the temporary file is removed.
std::string writeWholeFile(const std::filesystem::path &target,
                           const std::function<std::string(const std::string &temporary)> &write);

// The same for bytes in memory.
std::string writeWholeFile(const std::filesystem::path &target, const std::string &bytes);

// A file's bytes; none when there is no such file or it cannot be read.
std::optional<std::string> readWholeFile(const std::filesystem::path &file);

}  // namespace edit
