// Where the image requester starts: the folder of the images the edited settings name, as a
// host starts in its project's images folder.
#pragma once

#include <filesystem>

#include "hostsim/image_list.h"

namespace edit {

// The folder of the first listed image whose file name has one (a placeholder for a missing
// image keeps its name, so it counts); `otherwise` when none has.
std::filesystem::path imagesFolder(const hostsim::ImageList &images,
                                   const std::filesystem::path &otherwise);

}  // namespace edit
