// Reading a scene file (JSON) into a scene description, with precise messages for bad input.
#pragma once

#include <filesystem>
#include <string>

#include "scene.h"

namespace render {

// Whether an image file of the scene's "images" may be missing (a placeholder stands in for
// it later); every other file the scene names must exist.
enum class SceneImageFiles { mustExist, mayBeMissing };

// On failure answers false and sets `error` to "<file>: <place>: <what was expected>", the
// place being a JSON pointer or, for a syntax error, a line and column.
bool loadScene(const std::filesystem::path &file, Scene &scene, std::string &error,
               SceneImageFiles images = SceneImageFiles::mustExist);

// The same from text; relative paths are resolved against `file`'s folder.
bool parseScene(const std::string &text, const std::filesystem::path &file, Scene &scene,
                std::string &error, SceneImageFiles images = SceneImageFiles::mustExist);

}  // namespace render
