// The description of a scene as the scene file gives it, with paths already resolved.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "animation.h"

namespace render {

struct FrameRange {
    int first = 1;
    int last = 1;
    double rate = 24.0;  // frames per second
};

struct ImageSettings {
    int width = 320;
    int height = 240;
    int samples = 1;   // per pixel
    int maxDepth = 4;  // reflection and transparency bounces
};

struct CameraSettings {
    Motion motion;  // scaling unused
    bool hasTarget = false;
    Vec3 target;               // when set, the camera looks at it (rotation keys ignored)
    double fovDegrees = 50.0;  // horizontal field of view
};

enum class LightType { Distant, Point };

struct Light {
    LightType type = LightType::Distant;
    Vec3 direction{0, -1, 1};  // distant: direction the light travels
    Vec3 position;             // point
    Vec3 color{1, 1, 1};
    double intensity = 1.0;
    bool shadows = true;
};

// Sky above, horizon, ground below; seen by rays that leave the scene.
struct Environment {
    Vec3 zenith{0.25, 0.4, 0.8};
    Vec3 horizon{0.8, 0.85, 0.9};
    Vec3 nadir{0.2, 0.18, 0.15};
    Vec3 ambient{0.05, 0.05, 0.05};
};

struct BaseSurface {
    Vec3 color{0.8, 0.8, 0.8};
    double luminosity = 0.0;
    double diffuse = 0.8;
    double specular = 0.0;
    double glossiness = 0.4;
    double reflectivity = 0.0;
    double transparency = 0.0;
};

enum class ShapeType { Sphere, Box, Plane, Cylinder, Mesh };

// Where one Velluto instance's settings come from.
struct InstanceSource {
    enum class Kind { Preset, Stream, Settings } kind = Kind::Settings;
    std::filesystem::path file;  // preset or stream
    nlohmann::json settings;     // inline settings
    std::string place;           // JSON pointer of the source in the scene file
};

struct SceneObject {
    std::string name;
    ShapeType shape = ShapeType::Sphere;
    double radius = 1.0;         // sphere, cylinder
    double height = 1.0;         // cylinder
    Vec3 size{1, 1, 1};          // box; plane uses x and z
    std::filesystem::path mesh;  // OBJ file
    Motion motion;
    BaseSurface surface;
    std::vector<InstanceSource> instances;
};

struct SceneImage {
    std::string name;            // the key used in the scene file
    std::filesystem::path path;  // absolute
    std::string written;         // the path as the scene file gives it
};

struct Scene {
    std::filesystem::path file;  // the scene file, for messages and relative paths
    FrameRange frames;
    ImageSettings image;
    CameraSettings camera;
    Environment environment;
    std::vector<Light> lights;
    std::vector<SceneImage> images;
    Track<6> chromavale;  // the shared block's six values per frame; no keys: not written
    std::vector<SceneObject> objects;
    std::optional<std::uint64_t> memoryBudget;  // bytes for images and for a frame
};

}  // namespace render
