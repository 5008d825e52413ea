// velluto-render: renders a scene file (or the built-in demo) through velluto.p on the
// stand-in host and writes PNG or OpenEXR frames.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "command_line.h"
#include "command_line_values.h"
#include "demo_scene.h"
#include "frame_selection.h"
#include "hostsim/usable_cpus.h"
#include "image_output.h"
#include "image_service_timer.h"
#include "interruption.h"
#include "message_text.h"
#include "plugin_host.h"
#include "render_job.h"
#include "scene_file.h"
#include "scene_images.h"
#include "scene_publish.h"
#include "scene_world.h"
#include "tile_renderer.h"
#include "velluto_surfaces.h"

namespace {

constexpr int kExitFailure = tools::kExitFailure;
constexpr int kExitBadInput = tools::kExitBadInput;
constexpr int kExitInterrupted = 130;  // as a shell reports a run ended by Ctrl-C
constexpr std::size_t kMaxFileNameBytes = 255;
constexpr std::size_t kPartialNameExtra = 9;  // "." and ".partial" around the frame's name

// Thread count, budget, frames and chunk stay text here and are parsed in run(), which reports a
// bad value through fail() like any other bad input. The three `...Given` flags are set after
// parsing, from how often the option occurred.
struct CommandLine {
    std::string scene;
    std::string output;
    std::string frames;
    std::string module = VELLUTO_DEFAULT_MODULE;
    std::string writeDemo;
    std::string threads = "0";
    std::string memoryBudget;
    std::string chunk;
    bool framesGiven = false;  // even as an empty value, which is refused
    bool outputGiven = false;  // likewise
    bool chunkGiven = false;
    bool skipExisting = false;
    bool demo = false;
    bool noPlugin = false;
    bool profile = false;
    std::string missingImages = "error";  // or "warn": a placeholder and a warning
};

// Hands `status` back, so that a caller can report and leave in one statement: `return fail(...)`.
int fail(int status, const std::string &message) {
    tools::printError("velluto-render", message);
    return status;
}

// The budget the option gives, else the scene's, else the image list's default.
bool memoryBudgetOf(const CommandLine &options, const render::Scene &scene, std::uint64_t &budget,
                    std::string &error) {
    // `budget` holds the scene's value or the default before the option is looked at, so the early
    // return below already has its answer. An empty --memory-budget counts as not given, unlike an
    // empty --frames.
    budget = scene.memoryBudget.value_or(hostsim::ImageList::kDefaultMemoryBudget);
    if (options.memoryBudget.empty()) return true;
    error = render::parseByteSize(options.memoryBudget, budget);
    if (!error.empty()) error = "--memory-budget: " + error;
    return error.empty();
}

// The output folder must exist, and no folder may stand where a frame's file would go (the
// first frame's name stands for the rest).
bool outputPlaceUsable(const std::filesystem::path &output, const render::FrameSelection &frames,
                       std::string &error) {
    const std::filesystem::path folder = output.parent_path();
    std::error_code ec;
    // A bare name such as "a.png" has no parent path and goes to the current folder, so there is
    // nothing to check. The overload with `ec` answers false on an error instead of throwing, and
    // the path is then refused here.
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        error = output.string() + ": expected an existing output folder, \"" + folder.string() +
                "\" is not one";
        return false;
    }
    // For example "render_0001.png", 15 bytes, is first written as ".render_0001.partial.png", 24
    // bytes. The final name may therefore have at most 255 - 9 = 246 bytes.
    const std::filesystem::path firstFile =
        render::framePath(output, frames.firstAsked, frames.numbered);
    // The temporary name adds a dot and ".partial"; longer names no file system takes.
    if (firstFile.filename().string().size() + kPartialNameExtra > kMaxFileNameBytes) {
        error = firstFile.string() + ": expected a file name of at most " +
                std::to_string(kMaxFileNameBytes - kPartialNameExtra) + " bytes";
        return false;
    }
    // A name that does not exist yet passes, and so does an existing regular file; only a folder
    // is refused.
    if (std::filesystem::is_directory(firstFile, ec)) {
        error = firstFile.string() + ": is a folder, not an image file name";
        return false;
    }
    return true;
}

// Refuses a frame larger than the budget before any of it is allocated.
bool frameFitsBudget(const render::Scene &scene, render::OutputFormat format, std::uint64_t budget,
                     std::string &error) {
    const std::uint64_t perPixel = render::frameBytesPerPixel(format);
    // The cast comes first so that the whole product is computed in 64 bits. A 1920 x 1080 frame
    // takes 16 + 3 = 19 bytes per pixel as PNG, 39,398,400 bytes in all, and 16 + 16 = 32 per
    // pixel as OpenEXR, 66,355,200 bytes. A need equal to the budget still fits.
    const std::uint64_t need =
        static_cast<std::uint64_t>(scene.image.width) * scene.image.height * perPixel;
    if (need <= budget) return true;
    error = "a frame of " + std::to_string(scene.image.width) + " x " +
            std::to_string(scene.image.height) + " needs " + render::byteSizeText(need) + " (" +
            std::to_string(perPixel) +
            " bytes per pixel: the frame being rendered and the one being written), more than "
            "the memory budget of " +
            render::byteSizeText(budget) +
            "; raise it with --memory-budget or the scene's \"memoryBudget\"";
    return false;
}

// The demo's files live in a private folder for the length of the run.
class TemporaryFolder {
  public:
    // Only forms the path; writeDemo is what fills the folder. The process number keeps two demos
    // running at the same time apart.
    TemporaryFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("velluto-demo-" + std::to_string(getpid()))) {}
    ~TemporaryFolder() {
        // The error code keeps remove_all from throwing out of a destructor; a folder that cannot
        // be removed is left without a message.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path &path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Gives the process's exit status, with kExitBadInput for what the user can correct in the options
// or the scene and kExitFailure for the rest. Each early return destroys the locals, which is how
// the demo folder is removed on errors too.
int run(const CommandLine &options) {
    if (!options.writeDemo.empty()) {
        std::filesystem::path sceneFile;
        std::string error;
        if (!render::writeDemo(options.writeDemo, sceneFile, error))
            return fail(kExitFailure, error);
        std::printf("Wrote %s and its images\n", sceneFile.string().c_str());
        return 0;
    }
    // True when both or neither are given: with --demo and a scene it compares true with true,
    // with neither false with false.
    if (options.demo == !options.scene.empty()) {
        return fail(kExitBadInput, "expected a scene file or --demo (one of them)");
    }

    int threads = 1;
    std::string error =
        render::parseThreadCount(options.threads, hostsim::usableCpuCount(), threads);
    if (!error.empty()) return fail(kExitBadInput, error);
    // Declared ahead of the scene, the plug-in and the surfaces, so it is destroyed after them and
    // the demo's images stay on disk as long as any of those exist.
    std::unique_ptr<TemporaryFolder> demoFolder;
    std::filesystem::path sceneFile = options.scene;
    if (options.demo) {
        demoFolder = std::make_unique<TemporaryFolder>();
        if (!render::writeDemo(demoFolder->path(), sceneFile, error))
            return fail(kExitFailure, error);
    }
    render::Scene scene;
    // One option drives two settings that must agree: what stands in for a missing image, and
    // whether loadScene accepts a scene that names one.
    const bool warnMissing = options.missingImages == "warn";
    if (warnMissing) render::setMissingImages(render::MissingImages::placeholder);
    if (!render::loadScene(sceneFile, scene, error,
                           warnMissing ? render::SceneImageFiles::mayBeMissing
                                       : render::SceneImageFiles::mustExist)) {
        return fail(kExitBadInput, error);
    }
    render::FrameSelection frames;
    // `nullopt` means the option was absent; an empty string means it was given without a value,
    // and selectFrames has to tell the two apart.
    error = render::selectFrames(
        scene.frames, options.framesGiven ? std::optional(options.frames) : std::nullopt,
        options.chunkGiven ? std::optional(options.chunk) : std::nullopt, frames);
    if (!error.empty()) return fail(kExitBadInput, error);
    std::uint64_t memoryBudget = 0;
    if (!memoryBudgetOf(options, scene, memoryBudget, error)) return fail(kExitBadInput, error);
    std::filesystem::path output = options.output;
    // Tests `outputGiven` rather than an empty string, so that an explicit empty -o reaches
    // outputNameProblem and is refused instead of getting the default name. With the default
    // pattern, frame 7 becomes "render_0007.png".
    if (!options.outputGiven) output = options.demo ? "velluto-demo_####.png" : "render_####.png";
    if (const std::string problem = render::outputNameProblem(output); !problem.empty()) {
        return fail(kExitBadInput, "-o: " + problem);
    }
    render::OutputFormat format;
    // The result can be ignored because outputNameProblem has already refused any extension this
    // call would not know; `format` is set from here on.
    render::outputFormatOf(output, format);
    if (!outputPlaceUsable(output, frames, error)) return fail(kExitBadInput, error);
    if (!frameFitsBudget(scene, format, memoryBudget, error)) return fail(kExitBadInput, error);
    render::SceneShapes shapes;
    if (!shapes.build(scene, error)) return fail(kExitBadInput, error);

    render::RenderOptions renderOptions;
    renderOptions.output = output;
    renderOptions.threads = threads;
    renderOptions.progress = render::ProgressBar::stderrIsTerminal();
    renderOptions.log = true;
    // `frames` is emptied here, so outputPlaceUsable, which reads it, has to come earlier.
    renderOptions.frames = std::move(frames);
    renderOptions.skipExisting = options.skipExisting;
    render::RenderSummary summary;

    // `surfaces` is built on `*plugin` and declared after it, so it is destroyed first. `hook`
    // owns nothing: it points at `plain` or at `surfaces`, and both outlive the render.
    std::unique_ptr<render::PluginHost> plugin;
    std::unique_ptr<render::VellutoSurfaces> surfaces;
    render::NoShadeHook plain;
    render::ShadeHook *hook = &plain;
    if (!options.noPlugin) {
        plugin = std::make_unique<render::PluginHost>();
        // Images named anywhere (presets and streams too) are found as the scene's own are.
        render::setSceneImageFolder(std::filesystem::absolute(sceneFile).parent_path());
        const host::GlobalLookup lookup =
            options.profile ? &render::timedImageLookup : &render::sceneImageLookup;
        if (!plugin->start(options.module, error, lookup)) return fail(kExitFailure, error);
        // The same number that limited the frame size above now limits the image list as well; the
        // two are not added together.
        plugin->host().images.setMemoryBudget(memoryBudget);
        if (!render::publishScene(scene, plugin->host(), error)) return fail(kExitBadInput, error);
        surfaces = std::make_unique<render::VellutoSurfaces>(*plugin);
        if (!surfaces->build(scene, error)) return fail(kExitBadInput, error);
        surfaces->setProfiling(options.profile);
        hook = surfaces.get();
        // Listed once the surfaces are built and before rendering starts, so the warnings stand
        // ahead of the frames' log lines.
        for (const render::MissingImage &missing : render::missingImages()) {
            std::fprintf(stderr,
                         "velluto-render: warning: missing image %s; rendered with a "
                         "placeholder\n",
                         missing.reason.c_str());
        }
    }
    const bool ok = render::renderScene(scene, shapes, *hook, renderOptions, summary, error);
    // An interrupted render also comes back as not ok, so the signal is asked about first;
    // otherwise Ctrl-C would end with the status of an ordinary failure.
    if (!ok && tools::interruptionSignal() != 0) return fail(kExitInterrupted, error);
    if (!ok) return fail(kExitFailure, error);

    const double rate = summary.seconds > 0.0 ? summary.samples / summary.seconds : 0.0;
    std::printf(
        "Rendered %d frame%s of %d x %d, %d samples per pixel, on %d thread%s in %.2f s: "
        "%.0f samples per second\n",
        summary.frames, summary.frames == 1 ? "" : "s", scene.image.width, scene.image.height,
        scene.image.samples, renderOptions.threads, renderOptions.threads == 1 ? "" : "s",
        summary.seconds, rate);
    // With --no-plugin there are no surfaces, and --profile then prints nothing.
    if (options.profile && surfaces != nullptr) {
        std::printf(
            "evaluate: %llu calls, %.2f s of thread time (%.1f %% of all render threads' "
            "time)\n",
            static_cast<unsigned long long>(surfaces->evaluateCalls()), surfaces->evaluateSeconds(),
            summary.seconds > 0.0
                ? 100.0 * surfaces->evaluateSeconds() / (summary.seconds * renderOptions.threads)
                : 0.0);
        const render::ImageServiceTime images = render::imageServiceTime();
        std::printf("image service: %llu sampling calls, %.2f s of thread time (%.1f %%)\n",
                    static_cast<unsigned long long>(images.calls), images.seconds,
                    summary.seconds > 0.0
                        ? 100.0 * images.seconds / (summary.seconds * renderOptions.threads)
                        : 0.0);
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    CommandLine options;
    CLI::App app{"Renders a scene through the Velluto shader on the stand-in host."};
    app.add_option("scene", options.scene, "Scene file (JSON; see tools/velluto-render/SCENE.md)");
    // `app` owns the option; the pointer is kept to ask after parsing whether it occurred, which
    // the string alone cannot tell when its value is empty.
    const CLI::Option *output =
        app.add_option("-o,--output", options.output,
                       "Output file, .png (8-bit) or .exr (float); '#'s become the frame number");
    app.add_flag("--demo", options.demo, "Render the built-in demo scene");
    app.add_option("--write-demo", options.writeDemo,
                   "Write the demo scene and its images into a folder, and stop");
    app.add_option("--threads", options.threads,
                   "Render threads (0: one per usable CPU; at most " +
                       std::to_string(render::kThreadsPerCpu) + " per usable CPU)");
    app.add_option("--memory-budget", options.memoryBudget,
                   "Memory for images, and for a frame, e.g. 4G (default: the scene's "
                   "\"memoryBudget\", else 2G)");
    const CLI::Option *frames = app.add_option(
        "--frames", options.frames,
        "Frames instead of the scene's: N, A-B, A-BxS (every S-th) or a comma list of them");
    const CLI::Option *chunk = app.add_option(
        "--chunk", options.chunk, "Render only the K-th of N equal slices of the frames (K/N)");
    app.add_flag("--skip-existing", options.skipExisting,
                 "Leave out frames whose output file exists (a re-run resumes)");
    app.footer(render::kFrameSelectionHelp);
    app.add_option("--module", options.module, "The plug-in module file")->capture_default_str();
    app.add_flag("--no-plugin", options.noPlugin, "Render the base surfaces only");
    app.add_option("--missing-images", options.missingImages,
                   "An image file that is not there: 'error' (the default) stops, 'warn' "
                   "renders a placeholder in its place and says so")
        ->check(CLI::IsMember({"error", "warn"}))
        ->capture_default_str();
    app.add_flag("--profile", options.profile,
                 "Count and time the shader's evaluate calls and its image lookups");
    // A status here means the program ends at once, before any signal handler is installed or any
    // work done.
    if (const std::optional<int> status =
            tools::parseCommandLine(app, "velluto-render", argc, argv)) {
        return *status;
    }
    options.framesGiven = frames->count() > 0;
    options.outputGiven = output->count() > 0;
    options.chunkGiven = chunk->count() > 0;
    // Ctrl-C stops the render between tiles; the run then cleans up as after an error.
    tools::installInterruptionHandlers(tools::OnInterrupt::AskToStop);
    // The frames are what counts: a log reader that goes away (a closed pipe) must not end the
    // render; the log lines are then lost.
    std::signal(SIGPIPE, SIG_IGN);
    int status = kExitFailure;
    try {
        status = run(options);
    } catch (const std::bad_alloc &) {
        status = fail(kExitFailure, "out of memory");
    } catch (const std::exception &e) {
        status = fail(kExitFailure, e.what());
    }
    // Comes after run() has returned or thrown, so its locals, the demo folder among them, are
    // already cleaned up by then.
    tools::endByInterruption();
    return status;
}
