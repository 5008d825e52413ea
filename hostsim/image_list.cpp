#include "hostsim/image_list.h"

namespace hostsim {

ImageList::ImageList() = default;
ImageList::~ImageList() = default;

host::ImageHandle ImageList::load(const std::string &fileName) {
    lastError_ = fileName + ": image loading is not available yet";
    return nullptr;
}

const host::ImageListService *ImageList::record() const { return nullptr; }

}  // namespace hostsim
