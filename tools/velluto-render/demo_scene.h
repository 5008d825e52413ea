// The built-in demo: the plug-in's projections, composite modes, an alpha image, edge
// opacity, an alpha spectrum and a key-colour morph, over procedural textures.
#pragma once

#include <filesystem>
#include <string>

namespace render {

// The demo's scene file text; its image and mesh paths are relative to its folder.
const std::string &demoSceneText();

// Writes the textures, the mesh and "demo.json" into `folder`; answers the scene file.
bool writeDemo(const std::filesystem::path &folder, std::filesystem::path &sceneFile,
               std::string &error);

}  // namespace render
