// "Directory Info": a single function naming one of the host's directories.
#pragma once

namespace host {

inline constexpr const char *kDirectoryInfoName = "Directory Info";
inline constexpr const char *kImagesDirectory = "Images";

// The lookup answers this function itself, not a record.
using DirectoryInfoFunction = const char *(*)(const char *kind);

}  // namespace host
