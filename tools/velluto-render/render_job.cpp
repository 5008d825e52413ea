// The frame loop: init once, newTime per frame, the frame's samples, cleanup at the end.
#include "render_job.h"

#include <chrono>

#include "frame_renderer.h"
#include "image_output.h"

namespace render {

bool renderScene(const Scene &scene, const SceneShapes &shapes, ShadeHook &hook,
                 const RenderOptions &options, RenderSummary &summary, std::string &error) {
    const bool sequence = scene.frames.last > scene.frames.first;
    const int frameCount = scene.frames.last - scene.frames.first + 1;
    hook.beginRender();
    bool ok = true;
    for (int frame = scene.frames.first; frame <= scene.frames.last && ok; ++frame) {
        hook.prepareFrame(frame, frame / scene.frames.rate);
        const std::string label = "frame " + std::to_string(frame) + " (" +
                                  std::to_string(frame - scene.frames.first + 1) + "/" +
                                  std::to_string(frameCount) + ")";
        ProgressBar bar(label, options.progress);
        FrameStats stats;
        const auto start = std::chrono::steady_clock::now();
        const FrameImage image =
            renderFrame(scene, shapes, hook, frame, options.threads, &bar, &stats);
        summary.seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bar.finish();
        summary.samples += stats.samples;
        ++summary.frames;
        if (!options.output.empty()) {
            ok = writeImage(image, framePath(options.output, frame, sequence), error);
        }
    }
    hook.endRender();
    return ok;
}

}  // namespace render
