// Reading a scene file (JSON) into a scene description, with precise messages for bad input.
#pragma once

#include <filesystem>
#include <string>

#include "scene.h"

namespace render {

// On failure answers false and sets `error` to "<file>: <place>: <what was expected>", the
// place being a JSON pointer or, for a syntax error, a line and column.
bool loadScene(const std::filesystem::path &file, Scene &scene, std::string &error);

// The same from text; relative paths are resolved against `file`'s folder.
bool parseScene(const std::string &text, const std::filesystem::path &file, Scene &scene,
                std::string &error);

}  // namespace render
