// The look of the edited instance: a small scene rendered through velluto-render's code with
// the instance as the module saved it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "edit_target.h"
#include "plugin_host.h"
#include "scene.h"

namespace edit {

// Presets and streams go on a sphere over a plane; a scene entry is shown on its own object,
// from the scene's camera, at a preview size. The scene is made once; each picture renders it
// with the settings of the moment, so one renderer serves a live preview.
class PreviewRenderer {
  public:
    explicit PreviewRenderer(render::PluginHost &plugin);
    ~PreviewRenderer();
    PreviewRenderer(const PreviewRenderer &) = delete;
    PreviewRenderer &operator=(const PreviewRenderer &) = delete;

    // Builds the scene (presets and streams: hands the preview scene to the host).
    bool prepare(const LoadedTarget &loaded, std::string &error);
    // Renders `stream` into `output` (.png or .exr); answers "" or what went wrong.
    std::string render(const std::vector<char> &stream, const std::filesystem::path &output);

  private:
    class Folder;
    render::PluginHost &plugin_;
    std::unique_ptr<Folder> folder_;
    render::Scene scene_;
};

struct PreviewSize {
    int width = 0;
    int height = 0;
};
// The size of the preview's pictures of this target.
PreviewSize previewSize(const LoadedTarget &loaded);

// The scene a preset or stream is shown in; its sphere's entry names "edited.stream" beside
// the scene file.
const char *previewSceneText();

// A single picture, as --render makes after OK. Answers "" or what went wrong.
std::string renderPreview(const LoadedTarget &loaded, const std::vector<char> &stream,
                          render::PluginHost &plugin, const std::filesystem::path &output);

}  // namespace edit
