// velluto-render's demo scene set up once for a benchmark: written into a temporary folder,
// loaded, its shapes built, the plug-in started and its instances prepared for one frame; the
// folder goes when the setup does.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "demo_scene.h"
#include "frame_renderer.h"
#include "plugin_host.h"
#include "scene_file.h"
#include "scene_images.h"
#include "scene_publish.h"
#include "velluto_surfaces.h"

struct DemoFrameSetup {
    std::filesystem::path folder;
    render::Scene scene;
    render::SceneShapes shapes;
    render::PluginHost plugin;
    std::unique_ptr<render::VellutoSurfaces> surfaces;  // null when `error` says why
    std::string error;

    // `adjust` may change the loaded scene (its picture size, say) before the instances are
    // built.
    template <class Adjust>
    DemoFrameSetup(const std::string &folderName, const std::string &modulePath, int frame,
                   Adjust &&adjust) {
        folder =
            std::filesystem::temp_directory_path() / (folderName + "-" + std::to_string(getpid()));
        std::filesystem::path sceneFile;
        if (!render::writeDemo(folder, sceneFile, error)) return;
        // The settings name their images relative to the scene, as velluto-render reads them.
        render::setSceneImageFolder(std::filesystem::absolute(sceneFile).parent_path());
        if (!render::loadScene(sceneFile, scene, error) || !shapes.build(scene, error) ||
            !plugin.start(modulePath, error) ||
            !render::publishScene(scene, plugin.host(), error)) {
            return;
        }
        adjust(scene);
        auto built = std::make_unique<render::VellutoSurfaces>(plugin);
        if (!built->build(scene, error)) return;
        surfaces = std::move(built);
        surfaces->beginRender();
        surfaces->prepareFrame(frame, render::frameTime(scene, frame));
    }
    ~DemoFrameSetup() {
        if (surfaces) surfaces->endRender();
        surfaces.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    DemoFrameSetup(const DemoFrameSetup &) = delete;
    DemoFrameSetup &operator=(const DemoFrameSetup &) = delete;
};
