// Procedural textures and a mesh for the built-in demo scene, written into a folder.
#pragma once

#include <filesystem>
#include <string>

namespace render {

// checker.png, marble.png, planet.png, stripes.png, bricks.png, spot_alpha.png, torus.obj.
bool writeDemoAssets(const std::filesystem::path &folder, std::string &error);

}  // namespace render
