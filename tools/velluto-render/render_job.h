// A whole render: every frame of the range through the hook, written to numbered files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "scene.h"
#include "scene_world.h"
#include "shade_hook.h"

namespace render {

struct RenderOptions {
    std::filesystem::path output;  // file or pattern (see framePath); empty: write nothing
    int threads = 1;
    bool progress = false;  // draw a progress bar on standard error
};

struct RenderSummary {
    int frames = 0;
    std::uint64_t samples = 0;
    double seconds = 0.0;  // rendering only, files not counted
};

// Answers false with `error` when a frame cannot be written; frames written before stay.
bool renderScene(const Scene &scene, const SceneShapes &shapes, ShadeHook &hook,
                 const RenderOptions &options, RenderSummary &summary, std::string &error);

}  // namespace render
