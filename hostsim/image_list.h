// The stand-in "LW Image List". (Placeholder until the image service lands.)
#pragma once

#include <string>

#include "host/image_list.h"

namespace hostsim {

class ImageList {
public:
    ImageList();
    ~ImageList();
    ImageList(const ImageList &) = delete;
    ImageList &operator=(const ImageList &) = delete;

    // Decodes an image file and appends it to the list; null on failure (see lastError()).
    host::ImageHandle load(const std::string &fileName);
    const std::string &lastError() const { return lastError_; }

    const host::ImageListService *record() const;

private:
    std::string lastError_;
};

}  // namespace hostsim
