// An edited record as a scene's inline settings: only what differs from a new instance, and
// images by the scene's own names where it has one for the file.
#pragma once

#include <filesystem>

#include "json_reader.h"
#include "record/mapper_instance.h"
#include "scene.h"

namespace edit {

// Image files the scene does not name are written relative to `sceneFile`'s folder, which is
// what scene files resolve them against.
tools::Json sceneSettings(const velluto::MapperInstance &record, const render::Scene &scene,
                          const std::filesystem::path &sceneFile);

}  // namespace edit
