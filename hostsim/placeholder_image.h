// The picture that stands in for an image file that is not there, so that whatever names the
// file (a preset that travelled without its images) can still be opened and keeps the name.
#pragma once

#include <string>

#include "host/handles.h"
#include "hostsim/image_list.h"

namespace hostsim {

// Appends the placeholder under the file's base name, answering `fileName` as its file name,
// as a load of that file would have; null (see the list's lastError()) when it cannot be had.
host::ImageHandle addPlaceholderImage(ImageList &list, const std::string &fileName);

}  // namespace hostsim
