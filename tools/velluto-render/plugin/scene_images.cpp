// The image list's load slot, wrapped; the other slots are the host's own.
#include "scene_images.h"

#include <OpenImageIO/imageio.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>

#include "host/image_list.h"
#include "hostsim/placeholder_image.h"
#include "image_file_check.h"

namespace render {

namespace {

std::filesystem::path imageFolder;
std::map<std::string, std::string> refusals;  // by the name asked for
host::ImageListService wrapped{};
MissingImages missingPolicy = MissingImages::refuse;
std::vector<MissingImage> missing;

// Far larger than a texture's placeholder needs to be, yet small enough to allocate at once.
constexpr int kMaxPlaceholderSide = 4096;

// Only a file that is not there at all gets a placeholder: a damaged one is still refused.
host::ImageHandle standIn(hostsim::Host &host, const std::string &name,
                          const std::filesystem::path &path, const std::string &reason,
                          std::pair<int, int> size) {
    std::error_code ec;
    if (missingPolicy != MissingImages::placeholder || std::filesystem::exists(path, ec) || ec) {
        return nullptr;
    }
    host::ImageHandle image = host.images.find(path.string());
    const bool sized = size.first > 0 && size.second > 0 && size.first <= kMaxPlaceholderSide &&
                       size.second <= kMaxPlaceholderSide;
    if (image == nullptr) {
        image = sized ? hostsim::addPlaceholderImage(host.images, path.string(), size.first,
                                                     size.second)
                      : hostsim::addPlaceholderImage(host.images, path.string());
    }
    if (image == nullptr) return nullptr;
    bool known = false;
    for (const MissingImage &entry : missing) known = known || entry.name == name;
    if (!known) missing.push_back({name, reason});
    return image;
}

// libpng prints its errors itself, beside the reason it hands on to the image library; while
// an image decodes, standard error goes to a scratch file, and what is not libpng's own is
// passed on afterwards.
class LibraryLinesHeld {
  public:
    LibraryLinesHeld() : scratch_(std::tmpfile()), saved_(scratch_ ? ::dup(STDERR_FILENO) : -1) {
        std::fflush(stderr);
        if (saved_ >= 0) ::dup2(::fileno(scratch_), STDERR_FILENO);
    }
    ~LibraryLinesHeld() {
        if (saved_ < 0) {
            if (scratch_ != nullptr) std::fclose(scratch_);
            return;
        }
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        std::rewind(scratch_);
        char line[1024];
        while (std::fgets(line, sizeof line, scratch_) != nullptr) {
            if (std::strncmp(line, "libpng ", 7) != 0) std::fputs(line, stderr);
        }
        std::fclose(scratch_);
    }
    LibraryLinesHeld(const LibraryLinesHeld &) = delete;
    LibraryLinesHeld &operator=(const LibraryLinesHeld &) = delete;

  private:
    std::FILE *scratch_;
    int saved_;
};

host::ImageHandle loadSlot(const char *fileName) {
    if (fileName == nullptr) return nullptr;
    std::string reason;
    return loadSceneImage(fileName, reason);
}

}  // namespace

void setSceneImageFolder(const std::filesystem::path &folder) {
    imageFolder = folder;
}

std::filesystem::path sceneImagePath(const std::string &name) {
    const std::filesystem::path path(name);
    if (path.is_absolute() || imageFolder.empty()) return path.lexically_normal();
    return (imageFolder / path).lexically_normal();
}

host::ImageHandle loadSceneImage(const std::string &name, std::string &reason,
                                 std::pair<int, int> knownSize) {
    hostsim::Host *host = hostsim::Host::current();
    if (host == nullptr || name.empty()) return nullptr;
    const std::filesystem::path path = sceneImagePath(name);
    host::ImageHandle image = host->images.find(path.string());
    reason = image != nullptr ? std::string() : imageFileProblem(path);
    if (image == nullptr && reason.empty()) {
        {
            const LibraryLinesHeld held;
            image = host->images.load(path.string());
        }
        if (image == nullptr) {
            reason = imageLoadProblem(path, host->images.lastError());
            // The library keeps its own copy of the error and prints it at exit unless asked.
            (void)OIIO::geterror();
        }
    }
    if (image == nullptr) image = standIn(*host, name, path, reason, knownSize);
    if (image == nullptr) {
        refusals[name] = reason;
    } else {
        refusals.erase(name);
    }
    return image;
}

void setMissingImages(MissingImages policy) {
    missingPolicy = policy;
}

MissingImages missingImagesPolicy() {
    return missingPolicy;
}

const std::vector<MissingImage> &missingImages() {
    return missing;
}

std::string sceneImageRefusal(const std::string &name) {
    const auto it = refusals.find(name);
    return it == refusals.end() ? std::string() : it->second;
}

void *sceneImageLookup(const char *serviceName, int useType) {
    void *service = hostsim::Host::lookup(serviceName, useType);
    if (service == nullptr || serviceName == nullptr ||
        std::strcmp(serviceName, host::kImageListName) != 0) {
        return service;
    }
    wrapped = *static_cast<const host::ImageListService *>(service);
    wrapped.load = &loadSlot;
    return &wrapped;
}

}  // namespace render
