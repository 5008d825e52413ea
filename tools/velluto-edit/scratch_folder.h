// A private folder of the session's own under /tmp (the live preview's pictures, the preset
// saves that actions played again make), removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <string>

namespace edit {

class ScratchFolder {
  public:
    // `stem` begins the folder's name: "velluto-edit-preview".
    explicit ScratchFolder(const std::string &stem);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    // Empty when the folder could not be made.
    const std::filesystem::path &path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace edit
