// Snapshots are written whole or not at all: under a hidden temporary name beside the target,
// renamed into place when complete, so that an interrupted or failed write leaves no partial
// PNG under the snapshot's name.
#pragma once

#include <functional>
#include <string>

namespace hostsim {

// Told the temporary file's name while it is being written, and null afterwards, so that a
// program's signal handler can remove it (the tools' interruption handling registers here).
using PartialFileNotice = void (*)(const char *path);
void setPartialFileNotice(PartialFileNotice notice);

// `write` writes the file it is given; answers whether `target` now holds the whole result.
bool writeWholeFile(const std::string &target,
                    const std::function<bool(const std::string &temporary)> &write);

}  // namespace hostsim
