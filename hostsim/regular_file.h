// Files read whole: only regular files within a reader's cap. A pipe, a device or a folder
// under a file's name is refused before anything waits on it or reads it without end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace hostsim {

// "" when `path` names a regular file (symbolic links followed) of at most `maxBytes`; else
// what it is instead: "not found", "is a folder", "is not a regular file", "is larger than
// ...". Opening is part of the check, so that a pipe is never waited on.
std::string regularFileProblem(const std::filesystem::path &path, std::uintmax_t maxBytes);

// Reads the whole file into `bytes` under the same checks; a file that grows past the cap
// while it is read is refused as well. Answers "" or what is wrong (not naming the file).
std::string readRegularFile(const std::filesystem::path &path, std::uintmax_t maxBytes,
                            std::string &bytes);

// Opens for reading with the same checks (the cap aside); answers the descriptor, or -1 with
// `problem` set. The caller closes it.
int openRegularFile(const std::filesystem::path &path, std::string &problem);

// "1.5 MiB", "800 bytes": for the messages above.
std::string byteCountText(std::uintmax_t bytes);

}  // namespace hostsim
