/*
 * Walks the image list in order and returns the parent folder of the first file name that has one,
 * or the caller's fallback when no image gives a folder.
 */
#include "images_folder.h"

namespace edit {

std::filesystem::path imagesFolder(const hostsim::ImageList &images,
                                   const std::filesystem::path &otherwise) {
    const host::ImageListService *service = images.record();
    for (host::ImageHandle image = images.first(); image != nullptr; image = images.next(image)) {
        const char *fileName = service->fileName(image, 0);
        if (fileName == nullptr) continue;
        const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
        if (!folder.empty()) return folder;
    }
    return otherwise;
}

}  // namespace edit
