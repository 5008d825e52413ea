// The edited stream is handed to the renderer as a stream file in a private folder, so the
// renderer builds its instance exactly as it builds a scene's.
#include "preview_render.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "image_output.h"
#include "render_job.h"
#include "scene_file.h"
#include "scene_publish.h"
#include "scene_world.h"
#include "tile_renderer.h"
#include "velluto_surfaces.h"

namespace edit {

namespace {

// Scene entries wider than this are scaled down to it, while presets and streams get this width
// and the height below as they are. kPreviewScene repeats both numbers in its "image" entry, so
// they must change together or previewSize() would report another size than the one rendered.
constexpr int kPreviewWidth = 320;
constexpr int kPreviewSceneHeight = 240;  // the preview scene's, below
// An upper limit for scene entries: a scene with 16 samples is previewed with 4, one with 2 keeps
// its 2.
constexpr int kPreviewSamples = 4;
// kPreviewScene spells the same name in its "velluto" entry, so renaming one without the other
// would cut the sphere off from the stream.
constexpr const char *kStreamFileName = "edited.stream";

// A sphere on a floor, lit from the upper left; the instance goes on the sphere.
constexpr const char *kPreviewScene = R"({
  "frames": {"first": 1, "last": 1, "rate": 30},
  "image": {"width": 320, "height": 240, "samples": 4},
  "camera": {"position": [0, 1.6, -4.2], "target": [0, 0.8, 0], "fov": 45},
  "lights": [{"type": "distant", "direction": [0.5, -1, 0.8]},
             {"type": "point", "position": [-3, 4, -3], "intensity": 8}],
  "objects": [
    {"name": "Preview Floor", "shape": "plane", "size": [12, 12],
     "surface": {"color": [0.55, 0.55, 0.55]}},
    {"name": "Preview Sphere", "shape": "sphere", "radius": 0.8, "position": [0, 0.8, 0],
     "surface": {"specular": 0.3}, "velluto": [{"stream": "edited.stream"}]}
  ]
})";

// Works on a copy of the loaded scene, keeping its camera and lights but only the target's object.
// Of that object's instances just the edited one is switched to the stream file; the others keep
// their own sources.
bool previewOfScene(const LoadedTarget &loaded, const std::filesystem::path &streamFile,
                    render::Scene &scene, std::string &error) {
    scene = loaded.scene;
    std::erase_if(scene.objects, [&](const render::SceneObject &object) {
        return object.name != loaded.target.objectName;
    });
    // Exactly one object may be left, because objects[0] is taken as the target from here on.
    if (scene.objects.size() != 1) {
        error = "the object \"" + loaded.target.objectName + "\" is not in the scene";
        return false;
    }
    render::InstanceSource &source =
        scene.objects[0].instances[static_cast<std::size_t>(loaded.target.instanceIndex)];
    source.kind = render::InstanceSource::Kind::Stream;
    source.file = streamFile;
    // A preview is a single picture, so the frame range shrinks to the scene's first frame.
    scene.frames.last = scene.frames.first;
    const PreviewSize size = previewSize(loaded);
    scene.image.width = size.width;
    scene.image.height = size.height;
    scene.image.samples = std::min(scene.image.samples, kPreviewSamples);
    return true;
}

}  // namespace

// A folder of this process's own for the stream file the scene names.
class PreviewRenderer::Folder {
  public:
    Folder()
        : path_(std::filesystem::temp_directory_path() /
                ("velluto-edit-" + std::to_string(static_cast<long>(::getpid())))) {
        // With an error code a failure is kept for ok() instead of thrown, and a folder that
        // already exists counts as success.
        std::filesystem::create_directories(path_, ec_);
    }
    ~Folder() {
        std::error_code ignored;
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    bool ok() const { return !ec_; }
    const std::filesystem::path &path() const { return path_; }

  private:
    std::filesystem::path path_;
    std::error_code ec_;
};

PreviewRenderer::PreviewRenderer(render::PluginHost &plugin) : plugin_(plugin) {}

// Defaulted here and not in the header, because unique_ptr needs the complete Folder to delete it.
PreviewRenderer::~PreviewRenderer() = default;

// Must succeed before render() is called, which uses the folder and scene set up here.
bool PreviewRenderer::prepare(const LoadedTarget &loaded, std::string &error) {
    folder_ = std::make_unique<Folder>();
    if (!folder_->ok()) {
        error = "cannot make a folder for the preview's files";
        return false;
    }
    const std::filesystem::path streamFile = folder_->path() / kStreamFileName;
    // The scene names the stream file, which must be there when the scene is read.
    std::ofstream(streamFile, std::ios::binary | std::ios::trunc).flush();
    if (loaded.target.kind == EditTarget::Kind::SceneInstance) {
        return previewOfScene(loaded, streamFile, scene_, error);
    }
    // The text is parsed from memory; the path places the scene in the folder, beside the stream
    // file it names. Publishing runs only after a successful parse.
    return render::parseScene(kPreviewScene, folder_->path() / "preview.json", scene_, error) &&
           render::publishScene(scene_, plugin_.host(), error);
}

// The scene stays the same between calls and only the stream file's content changes, so the
// surfaces are built anew for each picture.
std::string PreviewRenderer::render(const std::vector<char> &stream,
                                    const std::filesystem::path &output) {
    render::OutputFormat format;
    if (!render::outputFormatOf(output, format)) {
        return output.string() + ": expected a preview name ending in .png or .exr";
    }
    const std::filesystem::path streamFile = folder_->path() / kStreamFileName;
    {
        // The inner scope closes the file, which flushes it before the surfaces are built from the
        // scene that names it.
        std::ofstream file(streamFile, std::ios::binary | std::ios::trunc);
        file.write(stream.data(), static_cast<std::streamsize>(stream.size()));
        if (!file) return streamFile.string() + ": cannot be written";
    }
    std::string error;
    render::SceneShapes shapes;
    if (!shapes.build(scene_, error)) return error;
    render::VellutoSurfaces surfaces(plugin_);
    if (!surfaces.build(scene_, error)) return error;
    render::RenderOptions options;
    options.output = output;
    options.threads = render::hardwareThreads();
    render::RenderSummary summary;
    if (!render::renderScene(scene_, shapes, surfaces, options, summary, error)) return error;
    return {};
}

PreviewSize previewSize(const LoadedTarget &loaded) {
    if (loaded.target.kind != EditTarget::Kind::SceneInstance) {
        return {kPreviewWidth, kPreviewSceneHeight};
    }
    const render::Scene &scene = loaded.scene;
    if (scene.image.width <= kPreviewWidth) return {scene.image.width, scene.image.height};
    // Multiplying before dividing keeps the proportions in whole numbers: 1920x1080 gives 1080 *
    // 320 / 1920 = 180. A very flat image such as 4000x5 would come to 0, so the height is held at
    // 1 or more.
    return {kPreviewWidth, std::max(1, scene.image.height * kPreviewWidth / scene.image.width)};
}

const char *previewSceneText() {
    return kPreviewScene;
}

std::string renderPreview(const LoadedTarget &loaded, const std::vector<char> &stream,
                          render::PluginHost &plugin, const std::filesystem::path &output) {
    // Checked before prepare() so that a wrong name costs no folder or scene.
    render::OutputFormat format;
    if (!render::outputFormatOf(output, format)) {
        return output.string() + ": expected a preview name ending in .png or .exr";
    }
    PreviewRenderer renderer(plugin);
    std::string error;
    if (!renderer.prepare(loaded, error)) return error;
    return renderer.render(stream, output);
}

}  // namespace edit
