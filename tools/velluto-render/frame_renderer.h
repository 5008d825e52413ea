// One frame of a scene: camera, placed objects, samples per pixel, traced through the hook.
#pragma once

#include <cstdint>

#include "scene.h"
#include "scene_world.h"
#include "shade_hook.h"
#include "tile_renderer.h"

namespace render {

struct FrameStats {
    std::uint64_t samples = 0;  // camera samples taken
};

FrameImage renderFrame(const Scene &scene, const SceneShapes &shapes, ShadeHook &hook, int frame,
                       int threads, ProgressBar *progress, FrameStats *stats);

// Position of sample `index` of `count` inside pixel (x, y), each coordinate in 0..1. One
// sample lies at the centre; more follow a low-discrepancy pattern with a per-pixel offset,
// so renders repeat exactly.
void samplePosition(int x, int y, int index, int count, double &u, double &v);

}  // namespace render
