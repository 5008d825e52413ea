// The frame loop: init once, newTime per frame, the frame's samples, cleanup at the end; each
// finished frame goes to the writer while the next one renders.
#include "render_job.h"

#include <chrono>
#include <optional>

#include "frame_renderer.h"
#include "frame_writer.h"
#include "image_output.h"
#include "interruption.h"

namespace render {

// Range and output name are checked before hook.beginRender, so a refused job never starts the
// hook, and past that point each way out of the loop reaches endRender. Each pass prepares the
// hook, renders, then hands the encoded image to the writer. `summary` is added to, not reset.
bool renderScene(const Scene &scene, const SceneShapes &shapes, ShadeHook &hook,
                 const RenderOptions &options, RenderSummary &summary, std::string &error) {
    if (scene.frames.last < scene.frames.first) {
        error = "expected a last frame not before the first";
        return false;
    }
    const bool sequence = scene.frames.last > scene.frames.first;
    // Wide, so that no range of ints can overflow the count.
    const long long frameCount = static_cast<long long>(scene.frames.last) - scene.frames.first + 1;
    OutputFormat format = OutputFormat::Png;
    const bool writing = !options.output.empty();
    if (writing && !outputFormatOf(options.output, format)) {
        error = options.output.string() + ": expected an output name ending in .png or .exr";
        return false;
    }
    // Stays empty when there is no output; each later use is guarded by `writing`.
    std::optional<FrameWriter> writer;
    if (writing) writer.emplace();
    hook.beginRender();
    bool ok = true;
    long long index = 0;
    // The range test is the break at the bottom, before ++frame, so a last frame equal to the
    // largest int does not overflow.
    for (int frame = scene.frames.first; ok; ++frame) {
        ++index;
        // The rate is a double, so frame 12 at 24 frames per second gives 0.5 seconds.
        hook.prepareFrame(frame, frame / scene.frames.rate);
        const std::string label = "frame " + std::to_string(frame) + " (" + std::to_string(index) +
                                  "/" + std::to_string(frameCount) + ")";
        ProgressBar bar(label, options.progress);
        FrameStats stats;
        const auto start = std::chrono::steady_clock::now();
        FrameImage image = renderFrame(scene, shapes, hook, frame, options.threads, &bar, &stats);
        summary.seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bar.finish();
        // The interrupted image is dropped before it is counted or written, though its time is
        // already in summary.seconds.
        if (tools::interruptionSignal() != 0) {
            error = "interrupted; frames written before stay";
            ok = false;
            break;
        }
        summary.samples += stats.samples;
        ++summary.frames;
        if (writing) {
            ok = writer->write(encodeFrame(std::move(image), format),
                               framePath(options.output, frame, sequence), error);
        }
        if (frame == scene.frames.last) break;
    }
    // Skipped after a failure, so `error` keeps the message that stopped the loop.
    if (writing && ok) ok = writer->finish(error);
    hook.endRender();
    return ok;
}

}  // namespace render
