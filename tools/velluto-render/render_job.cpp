// The frame loop: init once, newTime for every frame of the sequence up to the one to render,
// the frame's samples, cleanup at the end; each finished frame goes to the writer while the
// next one renders, and is logged once its file is in place.
#include "render_job.h"

#include <chrono>
#include <optional>
#include <system_error>
#include <vector>

#include "frame_log.h"
#include "frame_renderer.h"
#include "frame_writer.h"
#include "image_output.h"
#include "interruption.h"
#include "job_console.h"
#include "progress_bar.h"
#include "sequence_cursor.h"

namespace render {

namespace {

constexpr const char *kInterrupted = "interrupted; frames written before stay";
// Preparing this many frames unshaded takes long enough (about 5 microseconds a frame and
// instance) to be worth a word on the terminal.
constexpr long long kLongPreparation = 10000;

// Frames whose final file is there already; a file still being written has another name.
std::vector<bool> existingFrames(const FrameSelection &selection, const RenderOptions &options) {
    std::vector<bool> exists(selection.frames.size(), false);
    if (!options.skipExisting || options.output.empty()) return exists;
    for (std::size_t i = 0; i < exists.size(); ++i) {
        std::error_code ignored;
        exists[i] = std::filesystem::exists(
            framePath(options.output, selection.frames[i], selection.numbered), ignored);
    }
    return exists;
}

}  // namespace

bool renderScene(const Scene &scene, const SceneShapes &shapes, ShadeHook &hook,
                 const RenderOptions &options, RenderSummary &summary, std::string &error) {
    if (scene.frames.last < scene.frames.first) {
        error = "expected a last frame not before the first";
        return false;
    }
    const FrameSelection selection = options.frames ? *options.frames : wholeRange(scene.frames);
    OutputFormat format = OutputFormat::Png;
    const bool writing = !options.output.empty();
    if (writing && !outputFormatOf(options.output, format)) {
        error = options.output.string() + ": expected an output name ending in .png or .exr";
        return false;
    }
    const std::vector<bool> skipped = existingFrames(selection, options);
    long long toRender = 0;
    for (bool skip : skipped) toRender += skip ? 0 : 1;

    JobConsole console(options.progress);  // before the writer, whose thread logs through it
    if (options.log && selection.frames.empty()) console.log(noFramesLine(selection.askedCount));
    std::optional<FrameWriter> writer;
    if (writing) writer.emplace();
    hook.beginRender();
    SequenceCursor sequence(hook, selection.sequenceStart, scene.frames.rate);
    bool ok = true;
    long long index = 0;
    for (std::size_t i = 0; ok && i < selection.frames.size(); ++i) {
        const int frame = selection.frames[i];
        if (frame - sequence.next() >= kLongPreparation) {
            console.setStatus("frame " + std::to_string(frame) + ": preparing frames " +
                              std::to_string(sequence.next()) + " to " + std::to_string(frame - 1) +
                              " first (no shading)");
        }
        if (!sequence.advanceTo(frame)) {
            error = kInterrupted;
            ok = false;
            break;
        }
        const std::filesystem::path file =
            writing ? framePath(options.output, frame, selection.numbered)
                    : std::filesystem::path{};
        if (skipped[i]) {
            ++summary.skipped;
            if (options.log) console.log(frameSkippedLine(frame, file));
            continue;
        }
        ++index;
        const std::string label = "frame " + std::to_string(frame) + " (" + std::to_string(index) +
                                  "/" + std::to_string(toRender) + ")";
        const JobPace pace{toRender - index, index > 1 ? summary.seconds / (index - 1) : 0.0};
        ProgressBar bar(label, &console, pace);
        FrameStats stats;
        const auto start = std::chrono::steady_clock::now();
        FrameImage image = renderFrame(scene, shapes, hook, frame, options.threads, &bar, &stats);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        summary.seconds += seconds;
        bar.finish();
        if (tools::interruptionSignal() != 0) {
            error = kInterrupted;
            ok = false;
            break;
        }
        summary.samples += stats.samples;
        ++summary.frames;
        const std::string line = frameDoneLine(frame, index, toRender, file, seconds);
        if (writing) {
            std::function<void()> logLine;
            if (options.log) logLine = [&console, line] { console.log(line); };
            ok = writer->write(encodeFrame(std::move(image), format), file, error,
                               std::move(logLine));
        } else if (options.log) {
            console.log(line);
        }
    }
    if (writing && ok) ok = writer->finish(error);
    hook.endRender();
    return ok;
}

}  // namespace render
