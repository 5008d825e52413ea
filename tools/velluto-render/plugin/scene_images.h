// Images as a scene names them, whoever names them (the scene's "images", inline settings,
// presets, instance streams): relative names are taken from the scene's folder, a file that
// is not a sound image is refused in the tool's own words, and each refusal is kept so that
// the instance that asked can be named with it.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "host/handles.h"
#include "hostsim/host.h"

namespace render {

// Where relative image names are looked up from now on (the scene file's folder).
void setSceneImageFolder(const std::filesystem::path &folder);

// `name` as a file: relative names below the scene image folder.
std::filesystem::path sceneImagePath(const std::string &name);

// Loads `name` into the current host's image list; null with `reason` (naming the file)
// when it cannot be had. `knownSize` (width, height) is what a placeholder for the file
// takes, when the file's size is known; zeros: the placeholder's own.
host::ImageHandle loadSceneImage(const std::string &name, std::string &reason,
                                 std::pair<int, int> knownSize = {0, 0});

// What a load does with a file that does not exist: fail (the default, so that farms fail
// loudly), or stand in the placeholder picture under the file's name, so the name is kept.
enum class MissingImages { refuse, placeholder };
void setMissingImages(MissingImages policy);
MissingImages missingImagesPolicy();

struct MissingImage {
    std::string name;    // as the file or scene names it
    std::string reason;  // why it could not be had
};
// The images placeholders stood in for, in the order asked for, each once.
const std::vector<MissingImage> &missingImages();

// Why the last load of `name` failed; empty when it did not fail.
std::string sceneImageRefusal(const std::string &name);

// The current host's global lookup, except that the "LW Image List" load slot goes through
// loadSceneImage: the lookup the module is given.
void *sceneImageLookup(const char *serviceName, int useType);

}  // namespace render
