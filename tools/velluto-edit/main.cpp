// velluto-edit: opens the plug-in's own settings panel on a preset, an instance stream or a
// scene's instance, in a window or driven by a script, and writes the file back on OK.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "edit_target.h"
#include "edited_instance.h"
#include "panel_front.h"
#include "plugin_host.h"
#include "preview_render.h"
#include "scene_images.h"
#include "unsaved_changes.h"
#include "whole_file.h"
#include "window_front.h"
#include "write_back.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitBadInput = 2;

struct CommandLine {
    std::string file;
    std::string stream;
    std::string object;
    int instance = 0;
    std::string output;
    std::string render;
    std::string script;
    std::string snapshots;
    std::string module = VELLUTO_DEFAULT_MODULE;
};

int fail(int status, const std::string &message) {
    std::fprintf(stderr, "velluto-edit: %s\n", message.c_str());
    return status;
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
        target.instanceIndex = options.instance;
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
            return 0;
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
    if (options.script.empty() != options.snapshots.empty()) {
        return fail(kExitBadInput, "--script and --snapshots go together");
    }
    edit::FrontEndChoice choice{options.script, options.snapshots};
    if (choice.script.empty()) {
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

    render::PluginHost plugin;
    std::string error;
    // Images are found as velluto-render finds them: a scene's relative names from its folder.
    if (target.kind == edit::EditTarget::Kind::SceneInstance) {
        std::error_code ec;
        render::setSceneImageFolder(std::filesystem::absolute(target.file, ec).parent_path());
    }
    if (!plugin.start(options.module, error, &render::sceneImageLookup)) {
        return fail(kExitFailure, error);
    }
    // A file that travelled without its images opens with placeholders that keep their names;
    // images the user loads in the panel must be there.
    render::setMissingImages(render::MissingImages::placeholder);
    edit::LoadedTarget loaded;
    if (!edit::loadTarget(target, plugin, loaded, error)) return fail(kExitBadInput, error);
    loaded.opened = edit::readWholeFile(edit::defaultOutput(loaded));
    edit::EditedInstance instance(plugin);
    if (!instance.create(loaded.stream)) {
        return fail(kExitFailure, "the module could not create an instance");
    }
    render::setMissingImages(render::MissingImages::refuse);

    edit::UnsavedChanges changes;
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
        if (!outcome.ok) {
            std::printf("Cancelled: nothing written\n");
            return 0;
        }
        const std::vector<char> stream = instance.save();
        const std::optional<int> status = saveEdited(loaded, stream, output, *front, changes);
        if (!status) continue;  // back to the panel, which opens on the edited instance
        if (*status != 0 || options.render.empty()) return *status;
        const std::string problem = edit::renderPreview(loaded, stream, plugin, options.render);
        if (!problem.empty()) return fail(kExitFailure, "preview: " + problem);
        std::printf("Rendered %s\n", options.render.c_str());
        return 0;
    }
}

}  // namespace

int main(int argc, char **argv) {
    CommandLine options;
    CLI::App app{"Edits a Velluto instance in the plug-in's own settings panel."};
    app.add_option("file", options.file,
                   "Preset file (.vlt; a new name starts a new preset) or "
                   "scene file (JSON, with --object)");
    app.add_option("--stream", options.stream,
                   "Instance stream file instead (a new name starts a new instance)");
    app.add_option("--object", options.object, "The scene object whose instance is edited");
    app.add_option("--instance", options.instance,
                   "Which of the object's Velluto instances (0 for the first)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("-o,--output", options.output, "Write here on OK instead of over the input");
    app.add_option("--render", options.render,
                   "After OK, render a preview with the edited instance (.png or .exr)");
    app.add_option("--script", options.script,
                   "Run without a display: a JSON script of the user's actions");
    app.add_option("--snapshots", options.snapshots,
                   "With --script: the folder for a PNG of each panel state");
    app.add_option("--module", options.module, "The plug-in module file")->capture_default_str();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        const int status = app.exit(e);
        return status == 0 ? 0 : kExitBadInput;
    }
    return run(options);
}
