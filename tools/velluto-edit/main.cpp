// velluto-edit: opens the plug-in's own settings panel on a preset, an instance stream or a
// scene's instance, in a window or driven by a script, and writes the file back on OK.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "edit_history.h"
#include "edit_target.h"
#include "edited_instance.h"
#include "hostsim/whole_file.h"
#include "image_output.h"
#include "images_folder.h"
#include "interruption.h"
#include "live_preview.h"
#include "main_window_dress.h"
#include "message_text.h"
#include "panel_front.h"
#include "plugin_host.h"
#include "preview_render.h"
#include "preview_server.h"
#include "scene_images.h"
#include "scratch_folder.h"
#include "unsaved_changes.h"
#include "whole_file.h"
#include "window_front.h"
#include "write_back.h"

namespace {

// The exit statuses, as --help and the README give them.
constexpr int kExitWritten = 0;
constexpr int kExitCancelled = 1;
constexpr int kExitBadInput = 2;
constexpr int kExitFailure = 3;  // the module or a file would not do what was asked
constexpr int kPreviewReplyFd = 3;
// Far more instances than any object carries.
constexpr long kMaxInstanceIndex = 1000000;

// The build's module, or once installed, the one installed beside the program.
std::string defaultModule() {
    std::error_code ec;
    if (std::filesystem::exists(VELLUTO_DEFAULT_MODULE, ec)) return VELLUTO_DEFAULT_MODULE;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return VELLUTO_DEFAULT_MODULE;
    return (program.parent_path() / VELLUTO_INSTALLED_MODULE).lexically_normal().string();
}

struct CommandLine {
    std::string file;
    std::string stream;
    std::string object;
    std::string instance = "0";
    std::string output;
    std::string render;
    std::string script;
    std::string snapshots;
    std::string module = defaultModule();
    bool noPreview = false;
    std::string previewServer;  // the live preview's own process: its folder
};

int fail(int status, const std::string &message) {
    tools::printError("velluto-edit", message);
    return status;
}

// What the window's title names: the file, and for a scene the object (and which instance).
std::string subjectOf(const edit::EditTarget &target) {
    std::string subject = target.file.filename().string();
    if (target.kind != edit::EditTarget::Kind::SceneInstance) return subject;
    subject += ": " + target.objectName;
    if (target.instanceIndex > 0) subject += " #" + std::to_string(target.instanceIndex);
    return subject;
}

// The arguments that make the preview process edit the same thing with the same module.
std::vector<std::string> previewArguments(const CommandLine &options) {
    std::vector<std::string> words;
    if (!options.file.empty()) words.push_back(options.file);
    if (!options.stream.empty()) words.insert(words.end(), {"--stream", options.stream});
    if (!options.object.empty()) {
        words.insert(words.end(), {"--object", options.object, "--instance", options.instance});
    }
    words.insert(words.end(), {"--module", options.module});
    return words;
}

// Answers "" or what is wrong with the combination of options.
std::string targetOf(const CommandLine &options, edit::EditTarget &target) {
    if (options.file.empty() == options.stream.empty()) {
        return "expected a preset or scene file, or --stream FILE (one of them)";
    }
    if (!options.stream.empty()) {
        if (!options.object.empty()) return "--object belongs to a scene file, not to --stream";
        target.kind = edit::EditTarget::Kind::Stream;
        target.file = options.stream;
        return {};
    }
    target.file = options.file;
    if (!options.object.empty()) {
        target.kind = edit::EditTarget::Kind::SceneInstance;
        target.objectName = options.object;
        long index = 0;
        if (std::string problem = tools::parseWholeNumber("--instance", options.instance, 0,
                                                          kMaxInstanceIndex, index);
            !problem.empty()) {
            return problem;
        }
        target.instanceIndex = static_cast<int>(index);
        return {};
    }
    if (target.file.extension() == ".json") {
        return options.file + ": a scene file needs --object NAME (and --instance N)";
    }
    target.kind = edit::EditTarget::Kind::Preset;
    return {};
}

// OK's write, and when it fails, what the user chooses instead; answers the exit status,
// or none to open the panel again with the changes.
std::optional<int> saveEdited(const edit::LoadedTarget &loaded, const std::vector<char> &stream,
                              std::filesystem::path output, edit::PanelFront &front,
                              edit::UnsavedChanges &changes) {
    const edit::OutputKind kind = edit::outputKind(loaded);
    for (;;) {
        const std::string problem = edit::writeBack(loaded, stream, output);
        if (problem.empty()) {
            changes.clear();
            std::printf("Wrote %s\n", output.string().c_str());
            return kExitWritten;
        }
        std::fprintf(stderr, "velluto-edit: %s\n", problem.c_str());
        const edit::SaveAnswer answer =
            front.afterFailedWrite({problem, output, kind.name, kind.patterns});
        switch (answer.kind) {
            case edit::SaveAnswer::Kind::none:
                return kExitFailure;
            case edit::SaveAnswer::Kind::keepEditing:
                return std::nullopt;
            case edit::SaveAnswer::Kind::elsewhere:
                output = answer.path;
                break;
        }
    }
}

// Undo or redo: the panel opens again on the settings the history has that way, or when they
// cannot be had, on those it had.
void moveThroughHistory(edit::HistoryMove move, edit::EditHistory &history,
                        render::PluginHost &plugin, edit::EditedInstance &instance,
                        edit::MainWindowDress &dress) {
    const bool undo = move == edit::HistoryMove::undo;
    const std::vector<char> present = instance.save();
    history.know(present);
    std::vector<char> stream;
    std::string problem = undo ? history.undo(plugin, stream) : history.redo(plugin, stream);
    if (problem.empty() && !instance.replace(stream)) {
        problem = "the module could not create an instance";
        // Back to where the panel was; those settings are known.
        undo ? history.redo(plugin, stream) : history.undo(plugin, stream);
    }
    if (!problem.empty()) {
        std::fprintf(stderr, "velluto-edit: cannot %s: %s\n", undo ? "undo" : "redo",
                     problem.c_str());
        dress.reopenOn(present, false);
        return;
    }
    dress.reopenOn(stream, true);
}

void reportMissingImages(const edit::LoadedTarget &loaded, edit::PanelFront &front) {
    if (loaded.missingImages.empty()) return;
    for (const std::string &line : loaded.missingImages) {
        std::fprintf(stderr,
                     "velluto-edit: warning: missing image %s; shown with a placeholder, "
                     "its name kept\n",
                     line.c_str());
    }
    front.showMissingImages(loaded.missingImages);
}

int run(const CommandLine &options) {
    edit::EditTarget target;
    if (const std::string problem = targetOf(options, target); !problem.empty()) {
        return fail(kExitBadInput, problem);
    }
    // Refused before anything is edited or written.
    if (const std::string problem = render::outputNameProblem(options.render);
        !options.render.empty() && !problem.empty()) {
        return fail(kExitBadInput, "--render: " + problem);
    }
    if (options.script.empty() != options.snapshots.empty()) {
        return fail(kExitBadInput, "--script and --snapshots go together");
    }
    const bool serving = !options.previewServer.empty();
    edit::FrontEndChoice choice;
    choice.script = options.script;
    choice.snapshots = options.snapshots;
    if (serving) {
        // The preview process shows nothing; its panels are played by scripts.
    } else if (choice.script.empty()) {
        if (const std::string problem = edit::openDisplay(); !problem.empty()) {
            return fail(kExitBadInput, problem + "; without one, give --script and --snapshots");
        }
    } else {
        std::error_code ec;
        if (!std::filesystem::is_directory(choice.snapshots, ec)) {
            return fail(kExitBadInput,
                        options.snapshots + ": expected an existing folder for the snapshots");
        }
    }

    // A scene's instances name their images relative to the scene's folder, as the renderer
    // finds them.
    if (target.kind == edit::EditTarget::Kind::SceneInstance) {
        render::setSceneImageFolder(std::filesystem::absolute(target.file).parent_path());
    }
    render::PluginHost plugin;
    std::string error;
    if (!plugin.start(options.module, error, &render::sceneImageLookup)) {
        return fail(kExitFailure, error);
    }
    // A file that travelled without its images opens with placeholders that keep their names;
    // images the user loads in the panel must be there.
    render::setMissingImages(render::MissingImages::placeholder);
    edit::LoadedTarget loaded;
    if (!edit::loadTarget(target, plugin, loaded, error)) return fail(kExitBadInput, error);
    // The image requester starts where the file's images are, else beside the file; the
    // shader reads the host's images folder as it starts.
    std::error_code besideError;
    plugin.host().setImagesDirectory(
        edit::imagesFolder(plugin.host().images,
                           std::filesystem::absolute(target.file, besideError).parent_path())
            .string());
    if (plugin.reactivate(&render::sceneImageLookup) != host::kServerOk) {
        return fail(kExitFailure, "the module's shader could not be started again");
    }
    loaded.opened = edit::readWholeFile(edit::defaultOutput(loaded));
    edit::EditedInstance instance(plugin);
    if (!instance.create(loaded.stream)) {
        return fail(kExitFailure, "the module could not create an instance");
    }
    if (serving) {
        // Pictures of a file without its images show the placeholders the panel shows.
        return edit::servePreviews(plugin, instance, loaded, options.previewServer,
                                   kPreviewReplyFd);
    }
    render::setMissingImages(render::MissingImages::refuse);

    std::unique_ptr<edit::LivePreview> preview;
    if (choice.script.empty() && !options.noPreview) {
        preview = std::make_unique<edit::LivePreview>();
        const edit::PreviewSize size = edit::previewSize(loaded);
        if (const std::string problem =
                preview->start(previewArguments(options), size.width, size.height);
            !problem.empty()) {
            std::fprintf(stderr, "velluto-edit: no live preview: %s\n", problem.c_str());
            preview.reset();
        }
    }
    edit::UnsavedChanges changes;
    edit::EditHistory history(loaded.stream);
    edit::MainWindowDress dress(subjectOf(target), preview.get(), changes, history);
    choice.dress = &dress;
    // A preset saved again, by the preview process or an undo, must not write the user's file.
    std::optional<edit::ScratchFolder> scratch;
    if (choice.script.empty()) {
        scratch.emplace("velluto-edit");
        choice.discardedSaves = (scratch->path() / "discarded-save.vlt").string();
    }
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(target.file, ec).parent_path();
    const std::unique_ptr<edit::PanelFront> front =
        edit::makePanelFront(choice, plugin.host(), changes, folder, error);
    if (!front) return fail(kExitBadInput, error);
    reportMissingImages(loaded, *front);
    const std::filesystem::path output = options.output.empty()
                                             ? edit::defaultOutput(loaded)
                                             : std::filesystem::path(options.output);
    for (;;) {
        const edit::PanelOutcome outcome = front->runPanels(plugin, instance.handle());
        if (!outcome.error.empty()) return fail(kExitBadInput, outcome.error);
        if (outcome.move) {
            moveThroughHistory(*outcome.move, history, plugin, instance, dress);
            continue;
        }
        if (!outcome.ok) {
            std::printf("Cancelled: nothing written\n");
            return kExitCancelled;
        }
        const std::vector<char> stream = instance.save();
        history.know(stream);
        const std::optional<int> status = saveEdited(loaded, stream, output, *front, changes);
        if (!status) {
            // Back to the panel, which opens on the edited instance.
            dress.reopenOn(stream, false);
            continue;
        }
        if (*status != 0 || options.render.empty()) return *status;
        const std::string problem = edit::renderPreview(loaded, stream, plugin, options.render);
        if (!problem.empty()) return fail(kExitFailure, "preview: " + problem);
        std::printf("Rendered %s\n", options.render.c_str());
        return kExitWritten;
    }
}

}  // namespace

int main(int argc, char **argv) {
    // The edit is what counts: a preview process or output reader that has gone (a closed
    // pipe) must not end the tool with the work unsaved.
    std::signal(SIGPIPE, SIG_IGN);
    CommandLine options;
    CLI::App app{
        "Edits a Velluto instance in the plug-in's own settings panel.\n"
        "Exit status: 0 written after OK, 1 cancelled (nothing written), 2 bad input,\n"
        "3 the module could not be loaded or the file could not be written."};
    app.set_version_flag("--version", "velluto-edit " VELLUTO_VERSION);
    app.add_option("file", options.file,
                   "Preset file (.vlt; a new name starts a new preset) or "
                   "scene file (JSON, with --object)");
    app.add_option("--stream", options.stream,
                   "Instance stream file instead (a new name starts a new instance)");
    app.add_option("--object", options.object, "The scene object whose instance is edited");
    app.add_option("--instance", options.instance,
                   "Which of the object's Velluto instances (0 for the first)");
    app.add_option("-o,--output", options.output, "Write here on OK instead of over the input");
    app.add_option("--render", options.render,
                   "After OK, render a preview with the edited instance (.png or .exr)");
    app.add_option("--script", options.script,
                   "Run without a display: a JSON script of the user's actions");
    app.add_option("--snapshots", options.snapshots,
                   "With --script: the folder for a PNG of each panel state");
    app.add_flag("--no-preview", options.noPreview, "No live preview beside the panel");
    app.add_option("--module", options.module, "The plug-in module file")->capture_default_str();
    // Started by velluto-edit itself for the live preview; not for people.
    app.add_option("--preview-server", options.previewServer)->group("");
    // --help and --version: 0; a mistake: 2, in one line.
    if (const std::optional<int> status =
            tools::parseCommandLine(app, "velluto-edit", argc, argv)) {
        return *status;
    }
    // A signal removes a snapshot being written under its temporary name.
    hostsim::setPartialFileNotice(&tools::setPartialFile);
    tools::installInterruptionHandlers(tools::OnInterrupt::Stop);
    return run(options);
}
