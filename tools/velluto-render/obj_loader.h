// Reads the geometry of a Wavefront OBJ file: vertices, normals and polygon faces.
#pragma once

#include <filesystem>
#include <string>

#include "triangle_mesh.h"

namespace render {

// Fills `mesh` (polygons become triangle fans); on failure answers false with `error`
// naming the file, the line and what was expected.
bool loadObj(const std::filesystem::path &file, MeshData &mesh, std::string &error);

// The same from text already in memory; `name` is used in messages.
bool parseObj(const std::string &text, const std::string &name, MeshData &mesh, std::string &error);

}  // namespace render
