// mkdtemp: a fresh name no other program can have taken or prepared.
#include "scratch_folder.h"

#include <stdlib.h>

#include <system_error>

namespace edit {

ScratchFolder::ScratchFolder(const std::string &stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace edit
