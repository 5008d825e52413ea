// An edited record as changes to a scene's inline settings: the settings that differ from the
// record the entry was opened as, images by the scene's own names where it has one for the
// file.
#pragma once

#include <filesystem>
#include <vector>

#include "json_splice.h"
#include "record/mapper_instance.h"
#include "scene.h"

namespace edit {

// Paths below the settings object ({"channels", "Diffuse", "textureOpacity"}, {"spectra"}):
// a new value for each setting that `edited` changed, none for an envelope it dropped. Image
// files the scene does not name are written relative to `sceneFile`'s folder, which is what
// scene files resolve them against.
std::vector<JsonEdit> settingsEdits(const velluto::MapperInstance &opened,
                                    const velluto::MapperInstance &edited,
                                    const render::Scene &scene,
                                    const std::filesystem::path &sceneFile);

}  // namespace edit
