// A whole render: the frames asked for through the hook, written to numbered files. Every
// frame of the sequence up to the last one rendered is prepared, in order, whether it is
// rendered or not, so that a frame is the same whichever frames a run renders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "frame_selection.h"
#include "scene.h"
#include "scene_world.h"
#include "shade_hook.h"

namespace render {

struct RenderOptions {
    std::filesystem::path output;  // file or pattern (see framePath); empty: write nothing
    int threads = 1;
    bool progress = false;  // draw a progress bar on standard error
    bool log = false;       // a line per finished or skipped frame on standard output
    std::optional<FrameSelection> frames;  // none: every frame of the scene's range
    bool skipExisting = false;  // a frame whose file exists is prepared, not rendered again
};

struct RenderSummary {
    int frames = 0;   // rendered
    int skipped = 0;  // their files existed
    std::uint64_t samples = 0;
    double seconds = 0.0;  // rendering only, files not counted
};

// Answers false with `error` when a frame cannot be written; frames written before stay.
bool renderScene(const Scene &scene, const SceneShapes &shapes, ShadeHook &hook,
                 const RenderOptions &options, RenderSummary &summary, std::string &error);

}  // namespace render
