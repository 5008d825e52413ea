// The picture that stands in for an image file that is not there, so that whatever names the
// file (a preset that travelled without its images) can still be opened and keeps the name.
#pragma once

#include <string>

#include "host/handles.h"
#include "hostsim/image_list.h"

namespace hostsim {

// The side of a placeholder whose file's size is not known.
inline constexpr int kPlaceholderSide = 64;

// Appends the placeholder under the file's base name, answering `fileName` as its file name,
// as a load of that file would have; null (see the list's lastError()) when it cannot be had.
// `width` and `height` are the size the file is known to have, so that what reads the size
// finds it unchanged.
host::ImageHandle addPlaceholderImage(ImageList &list, const std::string &fileName,
                                      int width = kPlaceholderSide, int height = kPlaceholderSide);

}  // namespace hostsim
